#include "CheckCommand.h"

#include "Amount.h"
#include "AtomicFile.h"
#include "CheckPage.h"
#include "Error.h"
#include "FindingKinds.h"
#include "ParallelInOrder.h"
#include "Publication.h"
#include "PublicationPage.h"
#include "TerminalProgress.h"
#include "Verdict.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <thread>
#include <utility>

namespace esiti {

namespace {

// Whether any of the eight bytes of `word` is a control character (below 0x20,
// or 0x7F): bytes with their high bit set are never one.
constexpr bool anyControl(std::uint64_t word)
{
    constexpr std::uint64_t Ones = 0x0101'0101'0101'0101;
    constexpr std::uint64_t Highs = 0x8080'8080'8080'8080;
    const std::uint64_t below = (word - Ones * 0x20) & ~word & Highs;
    const std::uint64_t del = word ^ (Ones * 0x7F);
    return ((below | ((del - Ones) & ~del)) & Highs) != 0;
}

// "FILE:LINE: SEVERITY CODE: lotto N (CIG X): message", one line each, as found.
// A finding stays one line: line breaks and other control characters inside its
// values are written escaped (\n, \r, \t, \xHH).
void appendOnOneLine(std::string& line, std::string_view text)
{
    constexpr char hex[] = "0123456789ABCDEF";
    auto plain = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte != 0x7F;
    };
    for (std::size_t at = 0; at < text.size();) {
        // The plain bytes in one go, eight at a time: most texts are nothing else.
        const std::size_t start = at;
        for (std::uint64_t word; at + sizeof word <= text.size(); at += sizeof word) {
            std::memcpy(&word, text.data() + at, sizeof word);
            if (anyControl(word))
                break;
        }
        while (at < text.size() && plain(text[at]))
            ++at;
        line.append(text, start, at - start);
        if (at == text.size())
            break;
        const char c = text[at++];
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else {
            const auto byte = static_cast<unsigned char>(c);
            line += "\\x";
            line += hex[byte >> 4];
            line += hex[byte & 0xF];
        }
    }
}

// A count in decimal digits, without a string of its own.
void appendNumber(std::string& text, std::size_t number)
{
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    text.append(digits, end);
}

class FindingLines : public FindingSink {
public:
    FindingLines(std::ostream& out, const std::string& file)
        : m_out(out)
        , m_file(file)
    {
    }

    void add(const Finding& finding) override
    {
        m_line = m_file;
        m_line += ':';
        if (finding.line) {
            appendNumber(m_line, finding.line);
            m_line += ':';
        }
        m_line += ' ';
        m_line += severityName(finding.severity());
        m_line += ' ';
        m_line += finding.code();
        m_line += ": ";
        if (finding.lot) {
            m_line += "lotto ";
            appendNumber(m_line, finding.lot);
            if (finding.cig) {
                m_line += " (CIG ";
                appendOnOneLine(m_line, *finding.cig);
                m_line += ')';
            }
            m_line += ": ";
        }
        appendOnOneLine(m_line, finding.message);
        m_line += '\n';
        m_out << m_line;
    }

private:
    std::ostream& m_out;
    const std::string& m_file;
    std::string m_line;
};

void appendJsonString(std::string& json, std::string_view text)
{
    json += '"';
    for (char c : text) {
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                json += escaped;
            } else {
                json += c;
            }
        }
    }
    json += '"';
}

// A finding as a JSON object; `file` first when it is told apart from its file's.
void appendJsonFinding(std::string& json, const Finding& finding, const std::string* file = nullptr)
{
    json += '{';
    if (file) {
        json += "\"file\":";
        appendJsonString(json, *file);
        json += ',';
    }
    json += "\"severity\":\"";
    json += severityName(finding.severity());
    json += "\",\"code\":\"";
    json += finding.code();
    json += "\",\"line\":";
    json += finding.line ? std::to_string(finding.line) : "null";
    json += ",\"lot\":";
    json += finding.lot ? std::to_string(finding.lot) : "null";
    json += ",\"cig\":";
    if (finding.cig)
        appendJsonString(json, *finding.cig);
    else
        json += "null";
    json += ",\"element\":";
    appendJsonString(json, finding.element);
    json += ",\"value\":";
    appendJsonString(json, finding.value);
    json += ",\"message\":";
    appendJsonString(json, finding.message);
    json += ",\"suggestion\":";
    if (finding.suggestion)
        appendJsonString(json, *finding.suggestion);
    else
        json += "null";
    json += ",\"alsoInLots\":[";
    for (std::size_t i = 0; i < finding.alsoInLots.size(); ++i) {
        if (i > 0)
            json += ',';
        json += std::to_string(finding.alsoInLots[i]);
    }
    json += "]}";
}

// The figures of a summary as JSON members, from "lots" to "notes".
std::string summaryJson(const CheckSummary& summary)
{
    std::string json = "\"lots\":" + std::to_string(summary.lots) + ",\"participants\":"
        + std::to_string(summary.participants) + ",\"winners\":" + std::to_string(summary.winners)
        + ",\"groupings\":" + std::to_string(summary.groupings) + ",\"datasets\":"
        + std::to_string(summary.datasets) + ",\"awarded\":\"" + summary.awarded.decimalText()
        + "\",\"paid\":\"" + summary.paid.decimalText() + "\",\"procedures\":{";
    bool first = true;
    for (const auto& [label, lots] : summary.procedures) {
        if (!first)
            json += ',';
        first = false;
        appendJsonString(json, label);
        json += ':' + std::to_string(lots);
    }
    json += "},\"errors\":" + std::to_string(summary.errors) + ",\"warnings\":"
        + std::to_string(summary.warnings) + ",\"notes\":" + std::to_string(summary.notes);
    return json;
}

// The file's JSON object, written as the check goes: its findings as they are
// found (a file full of faults has more of them than memory should hold), then
// its version, verdict and summary.
class JsonFindings : public FindingSink {
public:
    JsonFindings(std::ostream& out, const std::string& file)
        : m_out(out)
        , m_file(file)
    {
    }

    void add(const Finding& finding) override
    {
        m_item.clear();
        begin();
        if (m_count++ > 0)
            m_item += ',';
        appendJsonFinding(m_item, finding);
        m_out << m_item;
    }

    void finish(const CheckSummary& summary)
    {
        m_item.clear();
        begin();
        m_out << m_item << closing(summary);
        m_finished = true;
    }

    // A check that failed half-way still leaves one whole object on its line.
    void abandon()
    {
        if (m_begun && !m_finished)
            m_out << "]}\n";
    }
    bool begun() const { return m_begun; }

private:
    void begin()
    {
        if (m_begun)
            return;
        m_begun = true;
        m_item += "{\"file\":";
        appendJsonString(m_item, m_file);
        m_item += ",\"findings\":[";
    }

    static std::string closing(const CheckSummary& summary)
    {
        std::string json = "],\"version\":";
        if (summary.version.empty())
            json += "null";
        else
            appendJsonString(json, summary.version);
        json += std::string(",\"schemaValid\":") + (summary.schemaValid ? "true" : "false");
        json += ",\"summary\":{" + summaryJson(summary) + "}}\n";
        return json;
    }

    std::ostream& m_out;
    const std::string& m_file;
    std::string m_item;
    bool m_begun = false;
    bool m_finished = false;
    std::size_t m_count = 0;
};

// The figures of a dataset (or of all of them), one a line.
std::string datasetFigureLines(const CheckSummary& summary)
{
    std::string text = "  lotti: " + italianNumber(summary.lots) + "\n";
    text += "  partecipanti: " + italianNumber(summary.participants) + "\n";
    text += "  aggiudicatari: " + italianNumber(summary.winners) + "\n";
    text += "  raggruppamenti: " + italianNumber(summary.groupings) + "\n";
    text += "  importo aggiudicato: " + summary.awarded.italianText() + " \u20ac\n";
    text += "  somme liquidate: " + summary.paid.italianText() + " \u20ac\n";
    if (!summary.procedures.empty())
        text += "  lotti per procedura:\n";
    for (const auto& [label, lots] : summary.procedures)
        text += "    " + (label.empty() ? std::string("(vuota)") : label) + ": "
            + italianNumber(lots) + "\n";
    return text;
}

// "2 errori, 0 avvisi, 1 nota"
std::string faultCounts(const CheckSummary& summary)
{
    return italianNumber(summary.errors) + (summary.errors == 1 ? " errore, " : " errori, ")
        + italianNumber(summary.warnings) + (summary.warnings == 1 ? " avviso, " : " avvisi, ")
        + italianNumber(summary.notes) + (summary.notes == 1 ? " nota" : " note");
}

std::string summaryLines(const std::string& file, const CheckSummary& summary)
{
    std::string text = file + ": riepilogo\n";
    for (const std::string& line : verdictLines(summary))
        text += "  " + line + "\n";
    if (summary.version.empty()) {
        text += "  il file non è XML ben formato\n";
    } else {
        const bool index = summary.version == "indice";
        text += std::string("  ") + (index ? "file indice" : "versione " + summary.version) + ", "
            + (summary.schemaValid ? "valido" : "NON valido") + " secondo lo schema ANAC"
            + (index ? " degli indici\n" : "\n");
        if (index)
            text += "  dataset elencati: " + italianNumber(summary.datasets) + "\n";
        else
            text += datasetFigureLines(summary);
    }
    text += "  esito: " + faultCounts(summary) + "\n";
    return text;
}

FileFacts checkWithProgress(const std::string& file, FindingSink& sink, std::ostream& err,
    bool showProgress, const CheckOptions& options)
{
    if (showProgress) {
        TerminalProgress progress(err);
        return checkFileFacts(file, sink, progress, options);
    }
    NoProgress progress;
    return checkFileFacts(file, sink, progress, options);
}

// One file's check, as told: its facts for the checks across files, and for a
// page of several files what its own page would show.
struct CheckedFile {
    FileFacts facts;
    std::optional<CheckPageFindings> page;
    int status = 0;
};

// Checks one file and tells it to `out` and `err` as the command asks. With
// `pageLater` the page is not written but kept in the result, for the page of a
// publication; so is the page of an index, which becomes that of its publication.
// A file checked `alone` has its findings told by a thread beside its reading.
CheckedFile checkOne(const std::string& file, const CheckCommand& command, std::ostream& out,
    std::ostream& err, bool showProgress, bool pageLater, bool alone)
{
    CheckedFile checked;
    checked.facts.path = file;
    JsonFindings json(out, file);
    try {
        FindingLines lines(out, file);
        CheckPageFindings page;
        FindingSink& sink = command.html ? static_cast<FindingSink&>(page)
            : command.json               ? static_cast<FindingSink&>(json)
                                         : lines;
        // The core that files checked together would take.
        CheckOptions options = command.options;
        options.sinkAside = alone;
        checked.facts = checkWithProgress(file, sink, err, showProgress, options);
        const CheckSummary& summary = checked.facts.summary;
        if (command.html && (pageLater || checked.facts.isIndex()))
            checked.page = std::move(page);
        else if (command.html)
            writeFileAtomically(*command.html, checkPage(file, summary, page));
        if (command.json) {
            json.finish(summary);
        } else {
            out << summaryLines(file, summary);
        }
        if (summary.errors > 0)
            checked.status = 1;
    } catch (const Error& error) {
        checked.facts = unreadableFacts(file);
        // A file the system would not open is a finding too, with the reason.
        if (!error.reason().empty() && !json.begun() && (command.json || command.html)) {
            const Finding unreadable = unreadableFinding(error.reason());
            if (command.json) {
                json.add(unreadable);
                json.finish(checked.facts.summary);
            }
            if (command.html) {
                CheckPageFindings page;
                page.add(unreadable);
                if (pageLater)
                    checked.page = std::move(page);
                else
                    writeFileAtomically(
                        *command.html, checkPage(file, checked.facts.summary, page));
            }
        }
        json.abandon();
        // The files before it are told before it, where both go to one console.
        out.flush();
        err << "esiti-report: " << withReason(error) << '\n';
        checked.status = 1;
    } catch (const std::bad_alloc&) {
        checked.facts = unreadableFacts(file);
        json.abandon();
        out.flush();
        err << "esiti-report: Not enough memory to check " << file << '\n';
        checked.status = 1;
    }
    return checked;
}

// The findings across files, as lines or in the publication's JSON object, then
// its summary.
void tellPublication(
    const CheckCommand& command, const PublicationResult& result, std::ostream& out)
{
    if (command.json) {
        std::string json = "{\"publication\":[";
        for (std::size_t i = 0; i < command.files.size(); ++i) {
            if (i > 0)
                json += ',';
            appendJsonString(json, command.files[i]);
        }
        json += "],\"findings\":[";
        for (std::size_t i = 0; i < result.findings.size(); ++i) {
            if (i > 0)
                json += ',';
            appendJsonFinding(json, result.findings[i].finding, &result.findings[i].file);
        }
        json += std::string("],\"schemaValid\":") + (result.totals.schemaValid ? "true" : "false")
            + ",\"summary\":{\"files\":" + std::to_string(result.files.size())
            + ",\"indexes\":" + std::to_string(result.indexes) + ",\"datasetFiles\":"
            + std::to_string(result.datasets) + ",\"missing\":" + std::to_string(result.missing)
            + ",\"unreadable\":" + std::to_string(result.unreadable) + ","
            + summaryJson(result.totals) + "}}\n";
        out << json;
        return;
    }
    // With a page they are told there, as a file's findings are.
    for (const PublicationFinding& told : result.findings) {
        if (command.html)
            break;
        FindingLines lines(out, told.file);
        lines.add(told.finding);
    }
    CheckSummary across;
    for (const PublicationFinding& told : result.findings)
        ++(told.finding.severity() == Severity::Errore        ? across.errors
                : told.finding.severity() == Severity::Avviso ? across.warnings
                                                              : across.notes);
    std::string text = "pubblicazione: riepilogo\n";
    for (const std::string& line : publicationVerdict(result))
        text += "  " + line + "\n";
    text += "  file verificati: " + italianNumber(result.files.size()) + " (indici: "
        + italianNumber(result.indexes) + ", dataset: " + italianNumber(result.datasets)
        + ", non leggibili: " + italianNumber(result.unreadable) + ")\n";
    if (result.indexes > 0)
        text += "  dataset elencati negli indici: " + italianNumber(result.totals.datasets)
            + ", non trovati: " + italianNumber(result.missing) + "\n";
    text += datasetFigureLines(result.totals);
    text += "  controlli tra i file: " + faultCounts(across) + "\n";
    text += "  esito: " + faultCounts(result.totals) + "\n";
    out << text;
}

// A file's output, held while the files before it are still being told, then
// written straight through: a file full of findings is held only while it waits.
class OrderedOutput : public std::streambuf {
public:
    explicit OrderedOutput(std::ostream& target)
        : m_target(target)
    {
    }

    // What was held goes out, and from now on every write.
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_target << m_held;
        m_held = std::string();
        m_direct = true;
    }

protected:
    std::streamsize xsputn(const char* text, std::streamsize size) override
    {
        const std::lock_guard lock(m_mutex);
        if (m_direct)
            m_target.write(text, size);
        else
            m_held.append(text, static_cast<std::size_t>(size));
        return size;
    }
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const char character = traits_type::to_char_type(c);
            xsputn(&character, 1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override
    {
        const std::lock_guard lock(m_mutex);
        if (m_direct)
            m_target.flush();
        return 0;
    }

private:
    std::ostream& m_target;
    std::mutex m_mutex;
    std::string m_held;
    bool m_direct = false;
};

// A file's two outputs in their order.
struct FileOutput {
    FileOutput(std::ostream& outTarget, std::ostream& errTarget)
        : outBuffer(outTarget)
        , errBuffer(errTarget)
        , out(&outBuffer)
        , err(&errBuffer)
    {
    }
    void release()
    {
        outBuffer.release();
        out.flush();
        errBuffer.release();
    }
    OrderedOutput outBuffer;
    OrderedOutput errBuffer;
    std::ostream out;
    std::ostream err;
};

} // namespace

int runCheck(const CheckCommand& command, std::ostream& out, std::ostream& err, bool showProgress)
{
    int status = 0;
    const bool folderGiven = std::any_of(command.files.begin(), command.files.end(),
        [](const std::string& file) { return isFolder(file); });
    std::vector<std::optional<CheckPageFindings>> pages;
    bool secondRound = false;
    // Each round's files are checked on every core, and told in their order.
    const CheckRound round = [&](const std::vector<std::string>& files) {
        const bool pageLater = folderGiven || secondRound;
        secondRound = true;
        std::vector<FileFacts> facts(files.size());
        std::vector<CheckedFile> checked(files.size());
        const bool alone = files.size() == 1;
        std::vector<std::unique_ptr<FileOutput>> outputs(files.size());
        if (!alone) {
            for (auto& output : outputs)
                output = std::make_unique<FileOutput>(out, err);
        }
        runInOrder(
            files.size(), std::thread::hardware_concurrency(),
            [&](std::size_t i) {
                // One file alone is told as it is checked, with its progress.
                checked[i] = alone
                    ? checkOne(files[i], command, out, err, showProgress, pageLater, true)
                    : checkOne(files[i], command, outputs[i]->out, outputs[i]->err, false,
                        pageLater, false);
            },
            [&](std::size_t i) {
                if (outputs[i])
                    outputs[i]->release();
            },
            [&](std::size_t i) {
                if (outputs[i]) {
                    outputs[i]->out.flush();
                    outputs[i].reset();
                }
                status = std::max(status, checked[i].status);
                facts[i] = std::move(checked[i].facts);
                pages.push_back(std::move(checked[i].page));
            });
        return facts;
    };
    try {
        const PublicationResult result
            = checkPublication(command.files, command.datasets.value_or(std::string()), round);
        if (result.whole) {
            tellPublication(command, result, out);
            if (result.totals.errors > 0)
                status = 1;
            if (command.html)
                writeFileAtomically(*command.html, publicationPage(result, pages));
        }
    } catch (const Error& error) {
        out.flush();
        err << "esiti-report: " << withReason(error) << '\n';
        status = 1;
    }
    out.flush();
    return status;
}

} // namespace esiti
