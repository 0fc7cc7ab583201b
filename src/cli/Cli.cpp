#include "Cli.h"

#include "AtomicFile.h"
#include "ByteSource.h"
#include "CheckCommand.h"
#include "Error.h"
#include "FileSystem.h"
#include "ReportAssembly.h"
#include "ReportBanner.h"
#include "SpreadsheetExport.h"
#include "StylesheetView.h"
#include "TerminalProgress.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#ifndef ESITI_VERSION
#define ESITI_VERSION "unknown"
#endif

namespace esiti {

namespace {

constexpr const char* usage
    = "Usage: esiti-report FILE.xml [-o OUT.html]\n"
      "       esiti-report --check [--format text|json] [--schema 1.0|1.1] [--datasets DIR]\n"
      "                    FILE.xml|DIR...\n"
      "       esiti-report --check [--schema 1.0|1.1] FILE.xml|DIR --html OUT.html\n"
      "       esiti-report --export xlsx FILE.xml -o OUT.xlsx\n"
      "       esiti-report --export csv|csv-lotti FILE.xml [-o OUT.csv]\n"
      "       esiti-report --stylesheet-view esiti|indice FILE.xml -d DIR\n";

constexpr const char* help
    = "Writes the table report of an ANAC esiti XML file (law 190 procurement dataset)\n"
      "as HTML: the same bytes that esiti-viewer writes as esitiX.html.\n"
      "\n"
      "  -o, --output OUT.html    write the report to OUT.html (replaced whole, only\n"
      "                           once complete) instead of standard output, and\n"
      "                           beside it the banner picture esitix.jpg that the\n"
      "                           report shows; '-' is standard output, and a device\n"
      "                           or a pipe is written in place (without the picture)\n"
      "  --stylesheet-view MODE   instead of the report, write the older view's files\n"
      "                           into DIR: a copy of FILE.xml that names a stylesheet,\n"
      "                           and the stylesheet (esiti.xml and esiti.xsl, or\n"
      "                           indice.xml and indice.xsl for an index file)\n"
      "  -d, --directory DIR      the folder for --stylesheet-view\n"
      "  --check                  instead of the report, check each file against the\n"
      "                           format's rules (ANAC's schema for its version, then\n"
      "                           the data: CIGs, tax codes, dates, amounts, parties):\n"
      "                           one line per finding, FILE:LINE: SEVERITY CODE:\n"
      "                           lotto N (CIG X): message, then the file's summary;\n"
      "                           the exit status is 1 when a file has an error. A\n"
      "                           folder is checked whole, every .xml file in it and\n"
      "                           below it; an index is checked with the datasets it\n"
      "                           lists that are found by the last part of their\n"
      "                           address, and a publication (an index or a folder)\n"
      "                           ends with the checks across its files and its summary\n"
      "  --datasets DIR           with --check: look for the datasets an index lists in\n"
      "                           DIR instead of the index's folder\n"
      "  --format text|json       with --check: lines (the default), or one JSON object\n"
      "                           per file on one line, then one for a publication\n"
      "  --schema 1.0|1.1         with --check: hold datasets to that version's schema\n"
      "                           instead of the one their metadata's spelling names\n"
      "  --html OUT.html          with --check and one file or folder: write the check\n"
      "                           page, a self-contained HTML page (of the whole\n"
      "                           publication for an index or a folder), and print\n"
      "                           the summary\n"
      "  --export FORMAT          instead of the report, write the file's tables for a\n"
      "                           spreadsheet, replaced whole like the report: 'xlsx'\n"
      "                           a workbook with the sheets Lotti (one row per lot),\n"
      "                           Soggetti (one row per party), Riepilogo and Problemi\n"
      "                           (the check's findings), to the file -o names; 'csv'\n"
      "                           the Soggetti table and 'csv-lotti' the Lotti table\n"
      "                           as CSV for Italian spreadsheets (UTF-8, ';' between\n"
      "                           fields, decimal comma), to OUT.csv or standard output\n"
      "  -h, --help               show this help and exit\n"
      "      --version            show the version and exit\n"
      "\n"
      "Errors are written to standard error; the exit status is 1 for an error and 2\n"
      "for a wrong command line.\n";

enum class ExportFormat { Xlsx, Csv, CsvLots };

struct Options {
    std::string input;
    std::vector<std::string> inputs;
    bool check = false;
    std::optional<std::string> format;
    std::optional<std::string> html;
    std::optional<std::string> datasets;
    std::optional<SchemaChoice> schema;
    std::optional<ExportFormat> exportFormat;
    std::optional<std::string> output;
    std::optional<ViewMode> stylesheetView;
    std::optional<std::string> directory;
    bool help = false;
    bool version = false;
};

struct UsageError {
    std::string message;
};

class Arguments {
public:
    explicit Arguments(const std::vector<std::string>& args)
        : m_args(args)
    {
    }

    bool done() const { return m_next >= m_args.size(); }
    const std::string& next() { return m_args[m_next++]; }

    // The value of an option given as "-o VALUE", "--output VALUE" or "--output=VALUE";
    // nullopt when `arg` is not that option.
    std::optional<std::string> value(
        const std::string& arg, std::string_view shortName, std::string_view longName)
    {
        if (arg == shortName || arg == longName) {
            if (done())
                throw UsageError{"option '" + arg + "' needs a value"};
            return next();
        }
        if (arg.size() > longName.size() && arg.compare(0, longName.size(), longName) == 0
            && arg[longName.size()] == '=')
            return arg.substr(longName.size() + 1);
        return std::nullopt;
    }

private:
    const std::vector<std::string>& m_args;
    std::size_t m_next = 0;
};

SchemaChoice schemaChoice(const std::string& version)
{
    if (version == "1.0")
        return SchemaChoice::Version10;
    if (version == "1.1")
        return SchemaChoice::Version11;
    throw UsageError{"unknown schema version '" + version + "' (1.0 or 1.1)"};
}

ViewMode viewMode(const std::string& name)
{
    if (name == "esiti")
        return ViewMode::Esiti;
    if (name == "indice")
        return ViewMode::Indice;
    throw UsageError{"unknown stylesheet view '" + name + "' (esiti or indice)"};
}

ExportFormat exportFormat(const std::string& name)
{
    if (name == "xlsx")
        return ExportFormat::Xlsx;
    if (name == "csv")
        return ExportFormat::Csv;
    if (name == "csv-lotti")
        return ExportFormat::CsvLots;
    throw UsageError{"unknown export format '" + name + "' (xlsx, csv or csv-lotti)"};
}

Options parse(const std::vector<std::string>& args)
{
    Options options;
    bool optionsEnded = false;
    Arguments arguments(args);
    while (!arguments.done()) {
        const std::string& arg = arguments.next();
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                optionsEnded = true;
            } else if (arg == "-h" || arg == "--help") {
                options.help = true;
            } else if (arg == "--version") {
                options.version = true;
            } else if (auto output = arguments.value(arg, "-o", "--output")) {
                options.output = *output;
            } else if (auto directory = arguments.value(arg, "-d", "--directory")) {
                options.directory = *directory;
            } else if (auto mode = arguments.value(arg, "", "--stylesheet-view")) {
                options.stylesheetView = viewMode(*mode);
            } else if (arg == "--check") {
                options.check = true;
            } else if (auto format = arguments.value(arg, "", "--format")) {
                if (*format != "text" && *format != "json")
                    throw UsageError{"unknown format '" + *format + "' (text or json)"};
                options.format = *format;
            } else if (auto html = arguments.value(arg, "", "--html")) {
                options.html = *html;
            } else if (auto datasets = arguments.value(arg, "", "--datasets")) {
                options.datasets = *datasets;
            } else if (auto version = arguments.value(arg, "", "--schema")) {
                options.schema = schemaChoice(*version);
            } else if (auto exported = arguments.value(arg, "", "--export")) {
                options.exportFormat = exportFormat(*exported);
            } else {
                throw UsageError{"unknown option '" + arg + "'"};
            }
            continue;
        }
        options.inputs.push_back(arg);
        options.input = options.inputs.front();
    }
    if (options.help || options.version)
        return options;
    if (options.inputs.empty())
        throw UsageError{"no input file given"};
    if (options.check) {
        if (options.output || options.stylesheetView || options.directory || options.exportFormat)
            throw UsageError{"--check goes with none of -o, --stylesheet-view, -d and --export"};
        if (options.html && options.inputs.size() > 1)
            throw UsageError{"--html takes the check of one file"};
        if (options.html && options.format)
            throw UsageError{"--format does not go with --html"};
        return options;
    }
    if (options.format || options.html || options.schema || options.datasets)
        throw UsageError{"--format, --html, --schema and --datasets go with --check"};
    if (options.inputs.size() > 1)
        throw UsageError{"only one input file can be given"};
    if (options.stylesheetView && !options.directory)
        throw UsageError{"--stylesheet-view needs -d DIR"};
    if (options.stylesheetView && options.output)
        throw UsageError{"-o does not go with --stylesheet-view"};
    if (options.directory && !options.stylesheetView)
        throw UsageError{"-d goes with --stylesheet-view"};
    if (options.exportFormat && options.stylesheetView)
        throw UsageError{"--export does not go with --stylesheet-view"};
    if (options.exportFormat == ExportFormat::Xlsx && !options.output)
        throw UsageError{"--export xlsx needs -o OUT.xlsx"};
    return options;
}

// Runs `work` with the progress line when it is wanted, else with none.
template <typename Work>
decltype(auto) withProgress(std::ostream& err, bool showProgress, Work work)
{
    if (showProgress) {
        TerminalProgress progress(err);
        return work(progress);
    }
    NoProgress progress;
    return work(progress);
}

void writeToStandardOutput(std::ostream& out, std::string_view bytes)
{
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw Error("Unable to write the report to standard output");
}

// A report file comes with the banner picture it shows; standard output, a
// device and a pipe take the report alone.
void writeReport(
    std::span<const std::string_view> pieces, const std::string& output, std::ostream& out)
{
    if (output == "-") {
        for (std::string_view piece : pieces)
            writeToStandardOutput(out, piece);
        out.flush();
        if (!out)
            throw Error("Unable to write the report to standard output");
    } else if (isDeviceOrPipe(output)) {
        writeIntoDevice(output, pieces);
    } else {
        writeFileAtomically(output, pieces);
        writeBannerBeside(output);
    }
}

// libxlsxwriter writes its file by name and seeks in it: for standard output,
// a device or a pipe the workbook is made in the temporary folder first.
void exportWorkbook(const std::string& input, const std::string& output, std::ostream& out,
    ReportProgress& progress)
{
    if (output != "-" && !isDeviceOrPipe(output)) {
        ReplacingFile file(output);
        writeWorkbook(input, file, progress);
        file.commit();
        return;
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        throw unableToCreate(output);
    // Never committed: the workbook made there is removed once copied.
    ReplacingFile scratch((folder / "esiti-report.xlsx").string());
    writeWorkbook(input, scratch, progress);
    const std::string bytes = readWholeFile(scratch.newPath());
    const std::string_view workbook(bytes);
    writeReport(std::span(&workbook, 1), output, out);
}

// The CSV goes out as it is made: to standard output, in place into a device
// or a pipe, else into a new file that replaces the output once complete.
void exportCsv(const std::string& input, CsvTable table, const std::string& output,
    std::ostream& out, ReportProgress& progress)
{
    if (output == "-") {
        writeCsv(
            input, table, [&](std::string_view bytes) { writeToStandardOutput(out, bytes); },
            progress);
        out.flush();
        if (!out)
            throw Error("Unable to write the report to standard output");
    } else if (isDeviceOrPipe(output)) {
        DeviceFile device(output);
        writeCsv(
            input, table, [&](std::string_view bytes) { device.write(bytes); }, progress);
        device.close();
    } else {
        ReplacingFile file(output);
        writeCsv(
            input, table, [&](std::string_view bytes) { file.write(bytes); }, progress);
        file.commit();
    }
}

void exportTables(const Options& options, std::ostream& out, ReportProgress& progress)
{
    const std::string output = options.output.value_or("-");
    switch (*options.exportFormat) {
    case ExportFormat::Xlsx:
        exportWorkbook(options.input, output, out, progress);
        break;
    case ExportFormat::Csv:
        exportCsv(options.input, CsvTable::Parties, output, out, progress);
        break;
    case ExportFormat::CsvLots:
        exportCsv(options.input, CsvTable::Lots, output, out, progress);
        break;
    }
}

// Every file the command would write, standard output aside.
std::vector<std::string> outputsOf(const Options& options)
{
    std::vector<std::string> outputs;
    if (options.html)
        outputs.push_back(*options.html);
    if (options.stylesheetView) {
        const ViewModeSettings& settings = settingsOf(*options.stylesheetView);
        const std::string folder = *options.directory + "/";
        outputs.push_back(folder + std::string(settings.stylesheetName));
        outputs.push_back(folder + std::string(settings.copyName));
    }
    if (options.output && *options.output != "-") {
        outputs.push_back(*options.output);
        if (!options.exportFormat)
            outputs.push_back(bannerPathBeside(*options.output));
    }
    return outputs;
}

// An output that is an input would replace the very data it is made from: one
// mistyped name would cost the year's file. Checked before anything is read.
void refuseOutputOntoInput(const Options& options)
{
    for (const std::string& output : outputsOf(options)) {
        for (const std::string& input : options.inputs) {
            if (isSameFile(output, input))
                throw UsageError{"the output \"" + output + "\" is the input \"" + input
                    + "\": nothing was written"};
        }
    }
}

} // namespace

int runCli(
    const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress)
{
    Options options;
    try {
        options = parse(args);
    } catch (const UsageError& error) {
        err << "esiti-report: " << error.message << '\n' << usage;
        return 2;
    }
    try {
        refuseOutputOntoInput(options);
    } catch (const UsageError& error) {
        err << "esiti-report: " << error.message << '\n';
        return 2;
    }
    if (options.help) {
        out << usage << help;
        return 0;
    }
    if (options.version) {
        out << "esiti-report " << ESITI_VERSION << '\n';
        return 0;
    }

    if (options.check) {
        CheckCommand command;
        command.files = options.inputs;
        command.json = options.format == "json";
        command.html = options.html;
        command.datasets = options.datasets;
        command.options.schema = options.schema.value_or(SchemaChoice::FromMetadata);
        return runCheck(command, out, err, showProgress);
    }
    try {
        if (options.stylesheetView) {
            std::string folder = *options.directory;
            makeFolders(folder, false);
            if (!folder.empty() && folder.back() != '/')
                folder += '/';
            writeStylesheetView(*options.stylesheetView, options.input, folder);
            return 0;
        }
        if (options.exportFormat) {
            withProgress(err, showProgress,
                [&](ReportProgress& progress) { exportTables(options, out, progress); });
            return 0;
        }
        const ReportText report = withProgress(err, showProgress,
            [&](ReportProgress& progress) { return AssembleReport(options.input, progress); });
        writeReport(reportFilePieces(report), options.output.value_or("-"), out);
    } catch (const Error& error) {
        err << "esiti-report: " << withReason(error) << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        err << "esiti-report: Not enough memory to build the report\n";
        return 1;
    }
    return 0;
}

} // namespace esiti
