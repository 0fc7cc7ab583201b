#include "CliMode.h"

#include "Amount.h"
#include "ArchivePhrases.h"
#include "AtomicFile.h"
#include "BrowseQueries.h"
#include "ByteSource.h"
#include "CheckRun.h"
#include "Database.h"
#include "DatabaseOutput.h"
#include "Error.h"
#include "FileSystem.h"
#include "OneLine.h"
#include "SpreadsheetExport.h"
#include "TablesOfFiles.h"
#include "Wording.h"
#include "WorkbookOutput.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>

namespace esiti {

namespace {

// libxlsxwriter writes its file by name and seeks in it: for standard output,
// a device or a pipe the workbook is made in the temporary folder first.
void writeWorkbookTo(
    const std::string& output, std::ostream& out, const std::function<void(ReplacingFile&)>& write)
{
    const OutputKind kind = outputKind(output);
    if (kind == OutputKind::File) {
        ReplacingFile file(output);
        write(file);
        file.commit();
        return;
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        throw unableToCreate(output);
    // Never committed: the workbook made there is removed once copied.
    ReplacingFile scratch((folder / "esiti-report.xlsx").string());
    write(scratch);
    const std::string bytes = readWholeFile(scratch.newPath());
    const std::string_view workbook(bytes);
    writeOutput(std::span(&workbook, 1), output, kind, out);
}

// The CSV goes out as it is made: to standard output, in place into a device or a
// pipe, else into a new file that replaces the output once complete.
void writeCsvTo(const std::string& output, std::ostream& out,
    const std::function<void(const CsvWriter::Output&)>& write)
{
    switch (outputKind(output)) {
    case OutputKind::StandardOutput:
        write([&](std::string_view bytes) { writeToStandardOutput(out, bytes); });
        finishStandardOutput(out);
        break;
    case OutputKind::DeviceOrPipe: {
        DeviceFile device(output);
        write([&](std::string_view bytes) { device.write(bytes); });
        device.close();
        break;
    }
    case OutputKind::File: {
        ReplacingFile file(output);
        write([&](std::string_view bytes) { file.write(bytes); });
        file.commit();
        break;
    }
    }
}

// esiti-report --export xlsx|csv|csv-lotti FILE.xml [-o OUT]: the file's tables
// for a spreadsheet; a workbook needs a named output.
class ExportMode : public CliMode {
public:
    explicit ExportMode(const CommandLine& line)
        : m_input(oneInput(line))
        , m_format(*line.exportFormat)
        , m_output(line.output.value_or("-"))
    {
        if (line.directory)
            throw UsageError{"-d goes with --stylesheet-view"};
        if (m_format == ExportFormat::Xlsx && !line.output)
            throw UsageError{"--export xlsx needs -o OUT.xlsx"};
    }

    std::vector<std::string> outputs() const override
    {
        if (m_output == "-")
            return {};
        return {m_output};
    }

    int run(std::ostream& out, std::ostream& err, bool showProgress) const override
    {
        return reportingErrors(err, [&] {
            withProgress(err, showProgress, [&](ReportProgress& progress) {
                switch (m_format) {
                case ExportFormat::Xlsx:
                    exportWorkbook(out, progress);
                    break;
                case ExportFormat::Csv:
                    exportCsv(CsvTable::Parties, out, progress);
                    break;
                case ExportFormat::CsvLots:
                    exportCsv(CsvTable::Lots, out, progress);
                    break;
                case ExportFormat::CsvData:
                case ExportFormat::CsvLotsData:
                    break; // tables of many files
                case ExportFormat::Sqlite:
                    break;
                }
            });
        });
    }

private:
    void exportWorkbook(std::ostream& out, ReportProgress& progress) const
    {
        writeWorkbookTo(
            m_output, out, [&](ReplacingFile& file) { writeWorkbook(m_input, file, progress); });
    }

    void exportCsv(CsvTable table, std::ostream& out, ReportProgress& progress) const
    {
        writeCsvTo(m_output, out,
            [&](const CsvWriter::Output& output) { writeCsv(m_input, table, output, progress); });
    }

    std::string m_input;
    ExportFormat m_format;
    std::string m_output;
};

// esiti-report --export FORMAT FILE.xml|DIR... [-o OUT]: the tables of every file,
// folders walked and an index's datasets found as --check finds them, one file
// at a time into one workbook or CSV; and the tables for programs, of one file too.
class ExportOfFilesMode : public CliMode {
public:
    explicit ExportOfFilesMode(const CommandLine& line)
        : m_format(*line.exportFormat)
        , m_output(line.output.value_or("-"))
    {
        if (line.directory)
            throw UsageError{"-d goes with --stylesheet-view"};
        if (line.format || line.html)
            throw UsageError{"--format and --html go with --check"};
        if (m_format == ExportFormat::Xlsx && !line.output)
            throw UsageError{"--export xlsx needs -o OUT.xlsx"};
        m_request.inputs = line.inputs;
        m_request.datasetsFolder = line.datasets.value_or(std::string());
        m_request.options.schema = line.schema.value_or(SchemaChoice::FromMetadata);
        m_request.threads = 1; // each file's rows go out as it is read
    }

    std::vector<std::string> outputs() const override
    {
        if (m_output == "-")
            return {};
        return {m_output};
    }

    int run(std::ostream& out, std::ostream& err, bool showProgress) const override
    {
        std::size_t notWhole = 0;
        const int status = reportingErrors(err, [&] {
            CheckRequest request = m_request;
            if (showProgress)
                request.progress = [&err] { return std::make_unique<TerminalProgress>(err); };
            auto run = [&](TablesOfFiles& tables) {
                CheckOutput* outputs[] = {&tables};
                runCheck(request, outputs, out, err);
                notWhole = tables.notWhole();
            };
            if (m_format == ExportFormat::Xlsx) {
                writeWorkbookTo(m_output, out, [&](ReplacingFile& file) {
                    WorkbookOfFiles workbook(file);
                    run(workbook);
                });
                return;
            }
            const bool lots
                = m_format == ExportFormat::CsvLots || m_format == ExportFormat::CsvLotsData;
            const bool data
                = m_format == ExportFormat::CsvData || m_format == ExportFormat::CsvLotsData;
            writeCsvTo(m_output, out, [&](const CsvWriter::Output& output) {
                CsvOfFiles csv(m_output, lots ? CsvTable::Lots : CsvTable::Parties,
                    data ? CsvDialect::Data : CsvDialect::Spreadsheet, output);
                run(csv);
            });
        });
        return status != 0 || notWhole > 0 ? 1 : 0;
    }

private:
    ExportFormat m_format;
    std::string m_output;
    CheckRequest m_request;
};

// The archive as an output of the run like the others: opened once the files of
// the first round are known, and refused, untouched, when one of them is the
// archive itself, which a folder walked would otherwise bring in as an input
// each run.
class ArchiveOutput : public CheckOutput {
public:
    ArchiveOutput(std::string path, std::string datasetsFolder)
        : m_path(std::move(path))
        , m_datasetsFolder(std::move(datasetsFolder))
    {
    }

    void round(const std::vector<FileToCheck>& files) override
    {
        for (const FileToCheck& file : files) {
            if (!file.refused && isSameFile(m_path, file.path))
                throw Error("the output \"" + m_path + "\" is the input \"" + file.path
                        + "\": nothing was written",
                    Told{say(phrases::OutputIsInput, m_path, file.path)});
        }
        open().round(files);
    }

    std::unique_ptr<FileOutput> file(
        const std::string& path, std::ostream& out, std::ostream& err) override
    {
        return open().file(path, out, err);
    }

    void finish(const PublicationResult& result, std::ostream& out) override
    {
        open().finish(result, out);
    }

    ArchiveCounts counts() const { return m_archive ? m_archive->counts() : ArchiveCounts{}; }

private:
    DatabaseOutput& open()
    {
        if (!m_archive)
            m_archive.emplace(m_path, m_datasetsFolder);
        return *m_archive;
    }

    std::string m_path;
    std::string m_datasetsFolder;
    std::optional<DatabaseOutput> m_archive;
};

// The archive's search index, written anew once the run's files are in, so
// that --serve only reads.
void refreshSearchIndexOf(const std::string& path)
{
    DatabaseWords words;
    words.busy = say(phrases::ArchiveBusy, path);
    words.notDatabase = say(phrases::ArchiveCannotWrite, path);
    words.failed = say(phrases::ArchiveCannotWrite, path);
    words.tooLong = words.failed;
    Database archive(path, Database::Access::ReadWrite, words);
    refreshSearchIndex(archive);
}

// esiti-report --export sqlite FILE.xml|DIR... -o ARCHIVE.sqlite: the files,
// folders walked and an index's datasets found as --check finds them, into one
// database, added to when it exists.
class ArchiveMode : public CliMode {
public:
    explicit ArchiveMode(const CommandLine& line)
        : m_output(line.output.value_or(""))
    {
        if (line.directory)
            throw UsageError{"-d goes with --stylesheet-view"};
        if (line.format || line.html)
            throw UsageError{"--format and --html go with --check"};
        if (m_output.empty() || m_output == "-")
            throw UsageError{"--export sqlite needs -o ARCHIVE.sqlite"};
        m_request.inputs = line.inputs;
        m_request.datasetsFolder = line.datasets.value_or(std::string());
        m_request.options.schema = line.schema.value_or(SchemaChoice::FromMetadata);
    }

    std::vector<std::string> outputs() const override { return {m_output}; }

    int run(std::ostream& out, std::ostream& err, bool showProgress) const override
    {
        bool readWhole = true;
        const int status = reportingErrors(
            err, [&] { readWhole = addToArchive(m_request, m_output, out, err, showProgress); });
        return status != 0 || !readWhole ? 1 : 0;
    }

private:
    std::string m_output;
    CheckRequest m_request;
};

} // namespace

bool addToArchive(CheckRequest request, const std::string& output, std::ostream& out,
    std::ostream& err, bool showProgress)
{
    refuseArchiveNotAFile(output);
    // A path that names nothing would stay in the archive for good as a file not
    // read: refused before the archive is opened.
    refuseMissingInputs(request.inputs);
    if (showProgress)
        request.progress = [&err] { return std::make_unique<TerminalProgress>(err); };
    ArchiveCounts counts;
    {
        ArchiveOutput archive(output, request.datasetsFolder);
        CheckOutput* outputs[] = {&archive};
        runCheck(request, outputs, out, err);
        counts = archive.counts();
    }
    // Once the run has let the archive go.
    refreshSearchIndexOf(output);
    using namespace phrases;
    // One line, its name shown as text, never obeyed by the terminal.
    std::string line
        = say(ArchiveAdded, output, counted(counts.added, FilesAddedOne, FilesAddedMany),
            counted(counts.replaced, FilesReplacedOne, FilesReplacedMany),
            counted(counts.unchanged, FilesUnchangedOne, FilesUnchangedMany));
    if (counts.kept)
        line += counted(counts.kept, FilesKeptOne, FilesKeptMany);
    out << onOneLine(line) << ".\n";
    if (counts.unreadable)
        out << say(ArchiveNotReadWhole, italianNumber(counts.unreadable)) << '\n';
    out.flush();
    // A file or folder not read, as for the other exports, fails the run.
    return counts.unreadable == 0 && counts.kept == 0;
}

std::unique_ptr<CliMode> makeExportMode(const CommandLine& line)
{
    if (line.exportFormat == ExportFormat::Sqlite)
        return std::make_unique<ArchiveMode>(line);
    // One file named keeps the tables it has always had.
    const bool forPrograms = line.exportFormat == ExportFormat::CsvData
        || line.exportFormat == ExportFormat::CsvLotsData;
    if (forPrograms || line.inputs.size() > 1 || isFolder(line.inputs.front()))
        return std::make_unique<ExportOfFilesMode>(line);
    return std::make_unique<ExportMode>(line);
}

} // namespace esiti
