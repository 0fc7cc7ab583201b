/*
 * Turns a --harvest command line into a download run followed by an archive update. The
 * constructor refuses options that do not fit and fills the settings; run hands harvestAll to
 * reportingErrors. harvestAll reads the lists, lays out the archive, harvests while a
 * HarvestRecord is open on it, passes the resulting files to addToArchive, links them and prints
 * the totals. The steps share the archive only by its path, and the objects opened on it here live
 * in scopes of their own, so each is gone before the next step begins.
 */
#include "CliMode.h"

#include "CheckRun.h"
#include "DatabaseOutput.h"
#include "Error.h"
#include "FileSystem.h"
#include "Harvest.h"
#include "HarvestPhrases.h"
#include "HarvestRecord.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>

#ifndef ESITI_VERSION
// A build that defines no version announces itself to servers as "esiti-report/unknown".
#define ESITI_VERSION "unknown"
#endif

namespace esiti {

namespace {

// "12,3": megabytes with one decimal, as both languages write them.
std::string megabytes(std::uint64_t bytes)
{
    char text[32];
    // 12345678 bytes give 12.345678, printed as "12.3" and returned as "12,3". The largest 64-bit
    // count needs 16 characters here, so 32 are enough.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / 1e6);
    std::string result = text;
    // Only a point is changed, so a C locale that already writes a comma gives the same text.
    for (char& c : result)
        c = c == '.' ? ',' : c;
    return result;
}

// The switch has no default: a value without a case of its own falls through to the words for an
// invalid address, so a new Outcome needs its case here.
const PhraseOf<0>& outcomeWords(Outcome outcome)
{
    using namespace phrases;
    switch (outcome) {
    case Outcome::Ok:
        return OutcomeOk;
    case Outcome::NotModified:
        return OutcomeNotModified;
    case Outcome::NotFound:
        return OutcomeNotFound;
    case Outcome::HttpError:
        return OutcomeHttpError;
    case Outcome::Timeout:
        return OutcomeTimeout;
    case Outcome::NetworkError:
        return OutcomeNetworkError;
    case Outcome::TlsError:
        return OutcomeTlsError;
    case Outcome::HtmlPage:
        return OutcomeHtmlPage;
    case Outcome::NotXml:
        return OutcomeNotXml;
    case Outcome::TooLarge:
        return OutcomeTooLarge;
    case Outcome::InvalidAddress:
        break;
    }
    return OutcomeInvalidAddress;
}

// The folder beside the archive named after it: "archivio.sqlite" keeps its
// files in "archivio-file".
std::string filesBeside(const std::string& archive)
{
    const std::filesystem::path path = fileSystemPath(archive);
    const std::string folder = folderOf(archive);
    // Only the last extension goes: "a.b.sqlite" keeps its files in "a.b-file". The UTF-8 bytes
    // are copied one by one because a u8string does not convert to std::string.
    const std::u8string stem = path.stem().u8string();
    return folder + std::string(stem.begin(), stem.end()) + "-file";
}

// esiti-report --harvest LIST... -o ARCHIVE.sqlite [--files DIR]: the addresses
// of the lists fetched, each index's datasets too, the files kept under DIR and
// added to the archive as --export sqlite adds them, every address's fate in the
// table scaricamento.
class HarvestMode : public CliMode {
public:
    explicit HarvestMode(const CommandLine& line)
        : m_lists(line.inputs)
        , m_output(line.output.value_or(""))
    {
        // Options of the other modes are refused rather than ignored, so that a mistaken command
        // line stops before anything is fetched.
        if (line.directory || line.format || line.html || line.check || line.exportFormat
            || line.stylesheetView || line.datasets)
            throw UsageError{"--harvest goes with -o, --files and the options of fetching"};
        // Standard output cannot serve as the archive, which is opened again by its path at
        // several steps of the run.
        if (m_output.empty() || m_output == "-")
            throw UsageError{"--harvest needs -o ARCHIVE.sqlite"};
        m_settings.folder = line.files.value_or(filesBeside(m_output));
        m_schema = line.schema.value_or(SchemaChoice::FromMetadata);
        HttpOptions& http = m_settings.http;
        http.userAgent = std::string("esiti-report/") + ESITI_VERSION;
        if (line.contact)
            http.userAgent += " (" + *line.contact + ")";
        http.caFile = line.cacert.value_or("");
        http.insecure = line.insecure;
        // An option left out keeps the value HttpOptions already has; the same pattern serves the
        // other limits and the two parallelism settings.
        http.totalTimeout = line.timeout.value_or(http.totalTimeout);
        http.stallTimeout = line.stallTimeout.value_or(http.stallTimeout);
        http.connectTimeout = line.connectTimeout.value_or(http.connectTimeout);
        http.maxSize = line.maxSize.value_or(http.maxSize);
        m_settings.parallel = line.parallel.value_or(m_settings.parallel);
        m_settings.perHost = line.perHost.value_or(m_settings.perHost);
        // The option counts seconds and the setting milliseconds: 2 becomes 2000, and the cast
        // drops whatever is below one millisecond.
        if (line.pause)
            m_settings.pause = std::chrono::milliseconds(static_cast<long>(*line.pause * 1000));
        m_settings.retryFailed = line.retryFailed;
    }

    std::vector<std::string> outputs() const override { return {m_output}; }

    int run(std::ostream& out, std::ostream& err, bool showProgress) const override
    {
        return reportingErrors(err, [&] { harvestAll(out, err, showProgress); });
    }

private:
    std::vector<ListedAddress> addresses() const
    {
        // The lists are joined in command line order; an address found in two of them is in the
        // result twice.
        std::vector<ListedAddress> all;
        for (const std::string& list : m_lists) {
            std::vector<ListedAddress> read;
            if (list == "-") {
                read = readHarvestList(std::cin, list);
            } else {
                std::ifstream in(fileSystemPath(list), std::ios::binary);
                // One unreadable list ends the whole run. As harvestAll reads the lists first,
                // neither the archive nor the folder has been touched by then.
                if (!in)
                    throw Error(say(phrases::HarvestListCannotRead, list));
                read = readHarvestList(in, list);
            }
            all.insert(all.end(), read.begin(), read.end());
        }
        return all;
    }

    void harvestAll(std::ostream& out, std::ostream& err, bool showProgress) const
    {
        const std::vector<ListedAddress> listed = addresses();
        {
            // The archive's layout, made or found right before the record is added.
            DatabaseOutput archive(m_output);
        }
        makeFolders(m_settings.folder, false);
        // Declared outside the block because the totals and the files to archive are needed after
        // the record is closed.
        HarvestResult result;
        {
            HarvestRecord record(m_output);
            // Its destructor blanks the progress line at the end of this block, before the summary
            // is written.
            TerminalProgress progress(err);
            // The clock's zero point stands for "nothing shown yet", so the first count does not
            // normally have to wait.
            auto shown = std::chrono::steady_clock::time_point{};
            const HarvestProgress tell = [&](const HarvestCounts& counts) {
                const auto now = std::chrono::steady_clock::now();
                // At most one line every 100 ms. A count that comes sooner is dropped, not
                // delayed, so the last line shown may lag behind; the final figures come from the
                // summary.
                if (!showProgress || now - shown < std::chrono::milliseconds(100))
                    return;
                shown = now;
                progress.show(say(phrases::HarvestProgress, std::to_string(counts.done),
                    std::to_string(counts.addresses), std::to_string(counts.files),
                    megabytes(counts.bytes), std::to_string(counts.failures)));
            };
            result = harvest(listed, m_settings, record, tell);
        }
        // With no file to add, the archive step is skipped and a message says so; linking and the
        // summary still follow.
        if (!result.toArchive.empty()) {
            CheckRequest request;
            request.inputs = result.toArchive;
            request.options.schema = m_schema;
            addToArchive(request, m_output, out, err, showProgress);
        } else {
            out << say(phrases::HarvestNothingToArchive) << '\n';
        }
        {
            // A second record, opened only after addToArchive, so that linkFiles works on an
            // archive that already holds the files just added.
            HarvestRecord record(m_output);
            record.linkFiles();
        }
        const HarvestCounts& counts = result.counts;
        out << say(phrases::HarvestSummary, m_settings.folder, std::to_string(counts.done),
            std::to_string(counts.files), megabytes(counts.bytes))
            << '\n';
        // The value of an Outcome is its index in the counts, so the enumeration must run from 0
        // to outcomeCount - 1 without gaps. Outcomes that never occurred get no line.
        for (std::size_t i = 0; i < outcomeCount; ++i) {
            if (counts.outcomes[i] == 0)
                continue;
            const auto outcome = static_cast<Outcome>(i);
            out << say(phrases::HarvestOutcomeLine, std::string(outcomeCode(outcome)),
                say(outcomeWords(outcome)), std::to_string(counts.outcomes[i]))
                << '\n';
        }
        out.flush();
    }

    std::vector<std::string> m_lists;
    std::string m_output;
    HarvestSettings m_settings;
    SchemaChoice m_schema = SchemaChoice::FromMetadata;
};

} // namespace

// A UsageError from the constructor comes out of this call, before run and its error reporting are
// reached.
std::unique_ptr<CliMode> makeHarvestMode(const CommandLine& line)
{
    return std::make_unique<HarvestMode>(line);
}

} // namespace esiti
