#include "Cli.h"

#include "CliMode.h"
#include "CommandLine.h"
#include "FileSystem.h"

#include <memory>
#include <ostream>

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
      "       esiti-report --export xlsx FILE.xml|DIR... -o OUT.xlsx\n"
      "       esiti-report --export csv|csv-lotti|csv-dati|csv-lotti-dati FILE.xml|DIR...\n"
      "                    [-o OUT.csv]\n"
      "       esiti-report --export sqlite FILE.xml|DIR... -o ARCHIVE.sqlite\n"
      "       esiti-report --stylesheet-view esiti|indice FILE.xml -d DIR\n"
      "       esiti-report --archive ARCHIVE.sqlite --html OUT.html\n";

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
      "                           fields, decimal comma), to OUT.csv or standard output;\n"
      "                           'csv-dati' and 'csv-lotti-dati' the same tables for\n"
      "                           programs (RFC 4180: ',' between fields, a decimal\n"
      "                           point, dates yyyy-mm-dd, every text as written).\n"
      "                           Several files and folders (walked as --check walks\n"
      "                           them) make one workbook or CSV, each row led by its\n"
      "                           file's name, body and year, the Soggetti rows with\n"
      "                           their lot's amounts; so do the tables for programs\n"
      "                           always. A file that cannot be read through is told\n"
      "                           on standard error, with what the tables kept of it,\n"
      "                           and the exit status is 1.\n"
      "                           'sqlite' puts files and folders (walked as --check\n"
      "                           walks them, with an index's datasets) into the SQLite\n"
      "                           database ARCHIVE.sqlite, made when missing and added\n"
      "                           to when it exists: a file already there with the same\n"
      "                           content is left as it is, one changed is replaced\n"
      "  --archive ARCHIVE.sqlite instead of the report, write the page of an archive\n"
      "                           that --export sqlite wrote, to the file --html names\n"
      "                           ('-' is standard output): per body and year the\n"
      "                           files, lots, amounts and errors, the amounts per\n"
      "                           year as a chart, the 50 operators awarded most with\n"
      "                           their names' variants, and the files not readable;\n"
      "                           the archive is only read, never changed\n"
      "  --lang it|de             the language of the check's findings, pages and\n"
      "                           tables, and of this help: Italian or German; without\n"
      "                           it the system's language decides (LC_ALL,\n"
      "                           LC_MESSAGES or LANG starting with 'de': German)\n"
      "  -h, --help               show this help and exit\n"
      "      --version            show the version and exit\n"
      "\n"
      "Errors are written to standard error; the exit status is 1 for an error and 2\n"
      "for a wrong command line.\n";

// esiti-report --help: the usage and what every option does.
class HelpMode : public CliMode {
public:
    int run(std::ostream& out, std::ostream&, bool) const override
    {
        out << usage << help;
        return 0;
    }
};

class VersionMode : public CliMode {
public:
    int run(std::ostream& out, std::ostream&, bool) const override
    {
        out << "esiti-report " << ESITI_VERSION << '\n';
        return 0;
    }
};

// The mode the command line asks for: --help, else --version, write nothing
// whatever else is given; then --archive, which reads no input file, then
// --check, --stylesheet-view and --export, in that order, refuse the options of
// the others; the report is the rest.
std::unique_ptr<CliMode> modeFor(const CommandLine& line)
{
    if (line.help)
        return std::make_unique<HelpMode>();
    if (line.version)
        return std::make_unique<VersionMode>();
    if (line.archive)
        return makeArchivePageMode(line);
    if (line.inputs.empty())
        throw UsageError{"no input file given"};
    if (line.check)
        return makeCheckMode(line);
    if (line.stylesheetView)
        return makeStylesheetViewMode(line);
    if (line.exportFormat)
        return makeExportMode(line);
    return makeReportMode(line);
}

// An output that is an input would replace the very data it is made from: one
// mistyped name would cost the year's file. Checked before anything is read.
void refuseOutputOntoInput(const CliMode& mode, const std::vector<std::string>& inputs)
{
    for (const std::string& output : mode.outputs()) {
        for (const std::string& input : inputs) {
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
    CommandLine line;
    std::unique_ptr<CliMode> mode;
    try {
        line = parseCommandLine(args);
        // Before any mode is made, so that every text of the run is in one language.
        setLanguage(line.language.value_or(languageOfEnvironment()));
        mode = modeFor(line);
    } catch (const UsageError& error) {
        err << "esiti-report: " << error.message << '\n' << usage;
        return 2;
    }
    try {
        std::vector<std::string> inputs = line.inputs;
        if (line.archive)
            inputs.push_back(*line.archive);
        refuseOutputOntoInput(*mode, inputs);
    } catch (const UsageError& error) {
        err << "esiti-report: " << error.message << '\n';
        return 2;
    }
    return mode->run(out, err, showProgress);
}

} // namespace esiti
