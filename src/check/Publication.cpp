#include "Publication.h"

#include "Amount.h"
#include "AsciiCase.h"
#include "Error.h"
#include "FilePhrases.h"
#include "FileSystem.h"
#include "FindingKinds.h"
#include "FindingReport.h"
#include "Names.h"
#include "NodeText.h"
#include "StreamingReader.h"
#include "SystemPhrases.h"
#include "SystemReason.h"
#include "XsdValues.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>
#include <unordered_map>

namespace esiti {

namespace {

namespace fs = std::filesystem;
namespace names = format::names;

std::string utf8Of(const std::u8string& text)
{
    return std::string(text.begin(), text.end());
}

// Whether `code` can be a body's codice fiscale: eleven digits, not all the same.
bool isBodyCode(std::string_view code)
{
    return code.size() == 11
        && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })
        && code.find_first_not_of(code.front()) != std::string_view::npos;
}

// Gathers a file's facts while the check reads it.
class FactsGatherer : public DocumentVisitor {
public:
    explicit FactsGatherer(FileFacts& facts)
        : m_facts(facts)
    {
    }

    void metadata(const Node& metadata) override
    {
        if (const Node* year = format::metadataField(metadata, format::metadata::ReferenceYear)) {
            m_facts.year = trimBlanks(format::textOf(*year));
            m_facts.yearLine = year->line();
        }
        if (const Node* publisher = format::metadataField(metadata, format::metadata::Publisher)) {
            m_facts.publisher = trimBlanks(format::textOf(*publisher));
            m_facts.publisherLine = publisher->line();
        }
        if (const Node* updated = format::metadataField(metadata, format::metadata::Updated))
            m_facts.updated = trimBlanks(format::textOf(*updated));
    }

    void beginData(const Node&, std::size_t childCount) override
    {
        m_inIndex = false;
        // Grown once: moving tens of thousands of CIGs at every doubling, into
        // memory never touched before, showed in the check's time.
        m_facts.cigs.reserve(m_facts.cigs.size() + childCount);
    }

    void lot(std::size_t, const Node& lot) override
    {
        if (lot.kind() != NodeKind::Element || format::localName(lot) != names::Lot)
            return;
        ++m_lots;
        if (!isBodyCode(m_facts.bodyCode)) {
            const Node* body = format::childNamed(lot, names::Body);
            if (const Node* code = body ? format::childNamed(*body, names::BodyCode) : nullptr)
                m_facts.bodyCode = trimBlanks(format::textOf(*code));
        }
        const Node* cig = format::childNamed(lot, names::Cig);
        if (!cig)
            return;
        std::string text(trimBlanks(format::textOf(*cig, m_buffer)));
        if (!text.empty() && text != "0000000000")
            m_facts.cigs.push_back({std::move(text), m_lots, cig->line()});
    }

    void otherRootChild(const Node& child) override
    {
        m_inIndex
            = child.kind() == NodeKind::Element && format::localName(child) == names::IndexList;
    }

    void otherContent(std::size_t, const Node& node) override
    {
        if (!m_inIndex || node.kind() != NodeKind::Element
            || format::localName(node) != names::Dataset)
            return;
        ListedDataset listed;
        listed.line = node.line();
        for (const Attribute& attribute : node.attributes()) {
            if (attribute.localName == "id" && attribute.namespaceUri.empty())
                listed.id = attribute.value;
        }
        if (const Node* link = format::childNamed(node, names::DatasetLink)) {
            listed.link = trimBlanks(format::textOf(*link));
            listed.line = link->line();
        }
        if (const Node* updated = format::childNamed(node, names::DatasetUpdated)) {
            listed.updated = trimBlanks(format::textOf(*updated));
            listed.updatedLine = updated->line();
        }
        m_facts.listed.push_back(std::move(listed));
    }

private:
    FileFacts& m_facts;
    bool m_inIndex = false;
    std::size_t m_lots = 0;
    std::string m_buffer;
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool isWindowsDeviceName(std::string_view name)
{
    const std::string stem(name.substr(0, name.find('.')));
    std::string upper = asciiUpper(stem);
    while (!upper.empty() && upper.back() == ' ')
        upper.pop_back();
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (upper == device)
            return true;
    }
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT"))
        && upper[3] >= '0' && upper[3] <= '9';
}

std::string withSeparator(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/'
#ifdef _WIN32
        || folder.back() == '\\'
#endif
    )
        return folder;
    return folder + "/";
}

std::string nameOf(const std::string& path)
{
    return path.substr(folderOf(path).size());
}

bool isRegularFile(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(fileSystemPath(path), error);
}

class CrossChecks {
public:
    explicit CrossChecks(PublicationResult& result)
        : m_result(result)
    {
    }

    void add(const FindingKind& kind, const std::string& file, std::uint32_t line,
        std::string_view element, std::string_view value, std::string message,
        const LotCig* lot = nullptr)
    {
        PublicationFinding told;
        told.file = file;
        told.finding.kind = &kind;
        told.finding.line = line;
        told.finding.element = element;
        told.finding.value = value;
        told.finding.message = std::move(message);
        if (lot) {
            told.finding.lot = lot->lot;
            told.finding.cig = lot->cig;
        }
        m_result.findings.push_back(std::move(told));
    }

    // The datasets of one index, found and checked, in the index's order.
    void index(const FileFacts& index,
        const std::vector<std::pair<const ListedDataset*, const FileFacts*>>& found)
    {
        const FileFacts* first = nullptr;
        std::unordered_map<std::string_view, std::pair<const FileFacts*, const LotCig*>> cigs;
        for (const auto& [listed, dataset] : found) {
            if (dataset->readable && dataset->isIndex())
                add(kinds::IndexListedAsDataset, index.path, listed->line, "linkDataset",
                    listed->link, say(phrases::IndexInIndex, check::quoted(nameOf(dataset->path))));
            if (!dataset->readable || !dataset->isDataset())
                continue;
            const std::string name = nameOf(dataset->path);
            if (dataset->size > format::DatasetSplitSize)
                add(kinds::ListedDatasetOver5MB, index.path, listed->line, "linkDataset",
                    listed->link,
                    say(phrases::ListedDatasetOver5MB, check::quoted(name),
                        italianNumber(dataset->size)));
            const auto listedDate = parseDate(listed->updated);
            const auto ownDate = parseDate(dataset->updated);
            if (listedDate && ownDate && dayNumber(*ownDate) > dayNumber(*listedDate))
                add(kinds::DatasetUpdatedAfterIndex, index.path, listed->updatedLine,
                    "dataUltimoAggiornamento", listed->updated,
                    say(phrases::UpdatedAfterIndex, check::quoted(name),
                        check::shownDate(dataset->updated), check::shownDate(listed->updated)));
            // A value of the metadata that differs from the first dataset's. The
            // binding is copied by name: Debian's clang, which builds the fuzz
            // programs, cannot capture a structured binding otherwise.
            const auto differs
                = [&, dataset = dataset](const FindingKind& kind, const std::string& value,
                      const std::string& firstValue, std::uint32_t line, std::string_view element,
                      const PhraseOf<3>& message) {
                      if (value != firstValue)
                          add(kind, dataset->path, line, element, value,
                              say(message, check::quoted(value), check::quoted(nameOf(first->path)),
                                  check::quoted(firstValue)));
                  };
            if (!first) {
                first = dataset;
            } else {
                differs(kinds::PublicationYearDiffers, dataset->year, first->year,
                    dataset->yearLine, "annoRiferimento", phrases::YearDiffers);
                differs(kinds::PublicationPublisherDiffers, dataset->publisher, first->publisher,
                    dataset->publisherLine, "entePubblicatore", phrases::PublisherDiffers);
            }
            // A copy is told once as a copy, not lot by lot.
            for (const LotCig& lot : dataset->cigs) {
                if (dataset->copyOf)
                    break;
                const auto [place, added] = cigs.emplace(lot.cig, std::pair(dataset, &lot));
                if (added || place->second.first == dataset)
                    continue;
                told(dataset, lot, place->second);
                add(kinds::PublicationCigRepeated, dataset->path, lot.line, "cig", lot.cig,
                    say(phrases::CigAlsoInIndex, check::quoted(lot.cig),
                        std::to_string(place->second.second->lot),
                        check::quoted(nameOf(place->second.first->path))),
                    &lot);
            }
        }
    }

    // The datasets of one publisher for one year, listed by an index or not: a
    // lot in two of them is published twice. The same CIG in another year is not
    // a fault: a lot is told again every year while its contract runs.
    void samePublisherAndYear(const std::vector<FileFacts>& files)
    {
        using Key = std::pair<std::string, std::string>; // the publisher, the year
        std::map<Key,
            std::unordered_map<std::string_view, std::pair<const FileFacts*, const LotCig*>>>
            byPublication;
        for (const FileFacts& dataset : files) {
            if (!dataset.readable || !dataset.isDataset() || dataset.year.empty() || dataset.copyOf)
                continue;
            // The proposing body's code names the publisher whatever the spelling
            // of its name; the name, in one case, where no lot gives a code that
            // can be a body's (not "ND", not one digit repeated).
            Key key{isBodyCode(dataset.bodyCode) ? dataset.bodyCode : asciiUpper(dataset.publisher),
                dataset.year};
            if (key.first.empty())
                continue;
            auto& cigs = byPublication[std::move(key)];
            for (const LotCig& lot : dataset.cigs) {
                const auto [place, added] = cigs.emplace(lot.cig, std::pair(&dataset, &lot));
                if (added || place->second.first == &dataset || !told(&dataset, lot, place->second))
                    continue;
                add(kinds::PublicationCigRepeated, dataset.path, lot.line, "cig", lot.cig,
                    say(phrases::CigAlsoSamePublisher, check::quoted(lot.cig),
                        std::to_string(place->second.second->lot),
                        check::quoted(place->second.first->path), dataset.year),
                    &lot);
            }
        }
    }

private:
    using Place = std::pair<const FileFacts*, std::size_t>; // a dataset, a lot of it
    // Whether a lot and an earlier one with its CIG are told for the first time.
    bool told(const FileFacts* dataset, const LotCig& lot,
        const std::pair<const FileFacts*, const LotCig*>& earlier)
    {
        const Place one{dataset, lot.lot};
        const Place other{earlier.first, earlier.second->lot};
        return m_cigsTold.emplace(std::min(one, other), std::max(one, other)).second;
    }

    PublicationResult& m_result;
    // The pairs of lots told to share a CIG, each told once.
    std::set<std::pair<Place, Place>> m_cigsTold;
};

void total(PublicationResult& result)
{
    CheckSummary& totals = result.totals;
    totals.schemaValid = true;
    for (const FileFacts& file : result.files) {
        const CheckSummary& summary = file.summary;
        totals.errors += summary.errors;
        totals.warnings += summary.warnings;
        totals.notes += summary.notes;
        if (!file.readable || !summary.version)
            ++result.unreadable;
        if (!summary.schemaValid)
            ++result.rejected;
        totals.schemaValid = totals.schemaValid && summary.schemaValid;
        if (file.isIndex()) {
            ++result.indexes;
            totals.datasets += summary.datasets;
        }
        if (!file.isDataset())
            continue;
        ++result.datasets;
        // A copy's lots are those of the file it copies: counted once.
        if (file.copyOf) {
            ++result.copies;
            continue;
        }
        totals.lots += summary.lots;
        totals.participants += summary.participants;
        totals.winners += summary.winners;
        totals.groupings += summary.groupings;
        totals.awarded.add(summary.awarded);
        totals.paid.add(summary.paid);
        for (const auto& [label, lots] : summary.procedures)
            totals.procedures[label] += lots;
    }
    for (const PublicationFinding& told : result.findings)
        totals.count(told.finding.severity());
}

// Marks each dataset whose bytes are those of an earlier one (the same SHA-256,
// taken as the check read it) as its copy, and tells it once: a folder with a
// year saved twice, a file copied beside the original.
void findCopies(PublicationResult& result, CrossChecks& cross)
{
    std::map<std::string, std::size_t> originals; // by digest
    for (std::size_t i = 0; i < result.files.size(); ++i) {
        FileFacts& file = result.files[i];
        if (!file.readable || !file.isDataset() || file.summary.digest.empty())
            continue;
        const auto [original, first] = originals.emplace(file.summary.digest, i);
        if (first)
            continue;
        file.copyOf = original->second;
        cross.add(kinds::FileCopy, file.path, 0, "", "",
            say(phrases::FileCopy, check::quoted(result.files[original->second].path)));
    }
}

} // namespace

std::string identityOf(const std::string& path)
{
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(fileSystemPath(path), error);
    return utf8Of((error ? fileSystemPath(path).lexically_normal() : canonical).generic_u8string());
}

std::optional<std::string> listedDatasetPath(
    const std::string& indexPath, const std::string& datasetsFolder, const ListedDataset& listed)
{
    const std::optional<std::string> name = datasetFileName(listed.link);
    if (!name)
        return std::nullopt;
    return (datasetsFolder.empty() ? folderOf(indexPath) : withSeparator(datasetsFolder)) + *name;
}

FileFacts checkFileFacts(const std::string& path, FindingSink& sink, ReportProgress& progress,
    const CheckOptions& options, DocumentVisitor* alongside)
{
    FileFacts facts;
    facts.path = path;
    FactsGatherer gatherer(facts);
    if (alongside) {
        BothVisitors both(gatherer, *alongside);
        facts.summary = checkFile(path, sink, progress, options, &both);
    } else {
        facts.summary = checkFile(path, sink, progress, options, &gatherer);
    }
    std::error_code error;
    facts.size = fs::file_size(fileSystemPath(path), error);
    if (error)
        facts.size = 0;
    return facts;
}

FileFacts unreadableFacts(const std::string& path)
{
    FileFacts facts;
    facts.path = path;
    facts.readable = false;
    facts.summary.readable = false;
    facts.summary.errors = 1;
    return facts;
}

Finding unreadableFinding(const std::string& reason, bool folder)
{
    Finding unreadable;
    unreadable.kind = &kinds::Unreadable;
    unreadable.message = say(folder ? phrases::FolderUnreadable : phrases::FileUnreadable, reason);
    return unreadable;
}

std::optional<std::string> datasetFileName(std::string_view link)
{
    link = link.substr(0, link.find_first_of("?#"));
    const std::size_t slash = link.find_last_of('/');
    const std::string_view segment
        = slash == std::string_view::npos ? link : link.substr(slash + 1);
    std::string name;
    for (std::size_t at = 0; at < segment.size(); ++at) {
        const bool escape = segment[at] == '%' && at + 2 < segment.size();
        const int high = escape ? hexDigit(segment[at + 1]) : -1;
        const int low = escape ? hexDigit(segment[at + 2]) : -1;
        if (high >= 0 && low >= 0) {
            name += static_cast<char>(high * 16 + low);
            at += 2;
        } else {
            name += segment[at];
        }
    }
    const bool control = std::any_of(name.begin(), name.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    if (name.empty() || name == "." || name == ".." || control
        || name.find_first_of("/\\:") != std::string::npos || isWindowsDeviceName(name))
        return std::nullopt;
    return name;
}

bool isFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(fileSystemPath(path), error);
}

namespace {

Error unableToOpenFolder(const std::string& folder, const std::error_code& error)
{
    return Error("Unable to open folder \"" + folder + "\"",
        Told{say(phrases::UnableToOpenFolder, folder)}, reasonOf(error));
}

// Walks `folder` (named `name`) into `files`: its ".xml" files and the folders
// below it that cannot be opened, each with its reason.
void walk(const fs::path& folder, const std::string& name, std::vector<FileToCheck>& files)
{
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        files.push_back({name, false, unableToOpenFolder(name, error)});
        return;
    }
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        const std::string path
            = withSeparator(name) + utf8Of(entry.path().filename().generic_u8string());
        std::error_code statError;
        // Links to folders are not followed, so that no walk loops.
        if (entry.is_directory(statError) && !entry.is_symlink(statError)) {
            walk(entry.path(), path, files);
            continue;
        }
        std::u8string extension = entry.path().extension().u8string();
        for (char8_t& c : extension)
            c = c >= u8'A' && c <= u8'Z' ? static_cast<char8_t>(c - u8'A' + u8'a') : c;
        if (extension == u8".xml" && entry.is_regular_file(statError))
            files.push_back({path, false, std::nullopt});
    }
    if (error)
        files.push_back({name, false, unableToOpenFolder(name, error)});
}

} // namespace

std::vector<FileToCheck> xmlFilesIn(const std::string& folder)
{
    std::vector<FileToCheck> files;
    walk(fileSystemPath(folder), folder, files);
    std::sort(files.begin(), files.end(),
        [](const FileToCheck& a, const FileToCheck& b) { return a.path < b.path; });
    return files;
}

PublicationResult checkPublication(const std::vector<std::string>& inputs,
    const std::string& datasetsFolder, const CheckRound& round)
{
    // A folder for the datasets that cannot be read would leave every one of them
    // "not found": said at once instead.
    if (!datasetsFolder.empty()) {
        std::error_code error;
        const fs::directory_iterator opened(fileSystemPath(datasetsFolder), error);
        if (error)
            throw unableToOpenFolder(datasetsFolder, error);
    }
    PublicationResult result;
    std::vector<FileToCheck> files;
    // A file named twice, or named and in a folder given, or reached through a
    // link, is read once, where it comes first, and never compared with itself.
    std::set<std::string> named;
    for (const std::string& input : inputs) {
        if (isFolder(input)) {
            result.whole = true;
            for (FileToCheck& file : xmlFilesIn(input)) {
                if (named.insert(identityOf(file.path)).second)
                    files.push_back(std::move(file));
            }
        } else if (named.insert(identityOf(input)).second) {
            files.push_back({input, true, std::nullopt});
        }
    }
    result.files = round(files);

    // Each index's datasets, by where they are found; those not checked yet make
    // a second round.
    CrossChecks cross(result);
    std::map<std::string, std::size_t> checked; // by identity, to its place in files
    for (std::size_t i = 0; i < result.files.size(); ++i)
        checked.emplace(identityOf(result.files[i].path), i);
    struct Entry {
        std::size_t index;
        const ListedDataset* listed;
        std::string identity;
    };
    std::vector<Entry> entries;
    std::vector<FileToCheck> more;
    const std::size_t firstRound = result.files.size();
    for (std::size_t i = 0; i < firstRound; ++i) {
        const FileFacts& index = result.files[i];
        if (!index.readable || !index.isIndex())
            continue;
        result.whole = true;
        const std::string folder
            = datasetsFolder.empty() ? folderOf(index.path) : withSeparator(datasetsFolder);
        for (const ListedDataset& listed : index.listed) {
            const std::optional<std::string> name = datasetFileName(listed.link);
            if (!name) {
                cross.add(kinds::LinkWithoutFileName, index.path, listed.line, "linkDataset",
                    listed.link, say(phrases::LinkWithoutFileName, check::quoted(listed.link)));
                continue;
            }
            const std::string path = folder + *name;
            if (!isRegularFile(path)) {
                ++result.missing;
                cross.add(kinds::ListedDatasetNotFound, index.path, listed.line, "linkDataset",
                    listed.link,
                    folder.empty() ? say(phrases::ListedDatasetNotFound, check::quoted(*name))
                                   : say(phrases::ListedDatasetNotInFolder, check::quoted(*name),
                                       check::quoted(folder)));
                continue;
            }
            std::string identity = identityOf(path);
            if (checked.emplace(identity, firstRound + more.size()).second)
                more.push_back({path, false, std::nullopt});
            entries.push_back({i, &listed, std::move(identity)});
        }
    }
    if (!more.empty()) {
        std::vector<FileFacts> second = round(more);
        for (FileFacts& facts : second)
            result.files.push_back(std::move(facts));
    }

    // Copies first, so that no check across the files compares them lot by lot.
    const std::size_t beforeCopies = result.findings.size();
    findCopies(result, cross);
    result.whole = result.whole || result.findings.size() > beforeCopies;

    // The checks across the datasets of each index, and the datasets no index lists.
    std::set<std::size_t> listed;
    for (std::size_t e = 0; e < entries.size();) {
        const std::size_t index = entries[e].index;
        std::vector<std::pair<const ListedDataset*, const FileFacts*>> found;
        std::set<std::size_t> seen;
        for (; e < entries.size() && entries[e].index == index; ++e) {
            const std::size_t place = checked.at(entries[e].identity);
            listed.insert(place);
            if (seen.insert(place).second)
                found.emplace_back(entries[e].listed, &result.files[place]);
        }
        cross.index(result.files[index], found);
    }
    // Several datasets given or found: those of one publisher and year are one
    // publication, whether an index lists them or not; what is found across them
    // makes the files one publication to tell.
    if (result.files.size() > 1) {
        const std::size_t before = result.findings.size();
        cross.samePublisherAndYear(result.files);
        result.whole = result.whole || result.findings.size() > before;
    }
    // A dataset no index lists is told only where an index of its publisher is
    // among the files: a folder of a region holds other bodies' indexes too. Its
    // publisher is the index's by name, or by the body's code of a dataset that
    // index lists.
    std::set<std::string> indexPublishers;
    std::set<std::string> indexBodies;
    for (const FileFacts& file : result.files) {
        if (file.readable && file.isIndex() && !file.publisher.empty())
            indexPublishers.insert(asciiUpper(file.publisher));
    }
    for (const Entry& entry : entries) {
        const FileFacts& dataset = result.files[checked.at(entry.identity)];
        if (isBodyCode(dataset.bodyCode))
            indexBodies.insert(dataset.bodyCode);
    }
    if (result.whole) {
        for (std::size_t i = 0; i < firstRound; ++i) {
            const FileFacts& file = result.files[i];
            const bool ownIndex = indexPublishers.count(asciiUpper(file.publisher))
                || (isBodyCode(file.bodyCode) && indexBodies.count(file.bodyCode));
            if (file.isDataset() && !listed.count(i) && ownIndex)
                cross.add(
                    kinds::DatasetNotListed, file.path, 0, "", "", say(phrases::DatasetNotListed));
        }
    }
    // Told file by file in the order checked, each file's by line.
    std::map<std::string_view, std::size_t> order;
    for (std::size_t i = 0; i < result.files.size(); ++i)
        order.emplace(result.files[i].path, i);
    std::stable_sort(result.findings.begin(), result.findings.end(),
        [&](const PublicationFinding& a, const PublicationFinding& b) {
            return std::pair(order[a.file], a.finding.line)
                < std::pair(order[b.file], b.finding.line);
        });
    total(result);
    return result;
}

} // namespace esiti
