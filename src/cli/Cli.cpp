#include "Cli.h"

#include "CliMode.h"
#include "CommandLine.h"
#include "CommandPhrases.h"
#include "FileSystem.h"
#include "OneLine.h"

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
      "       esiti-report --archive ARCHIVE.sqlite --html OUT.html\n"
      "       esiti-report --serve ARCHIVE.sqlite [--port N | --listen ADDR:PORT] [--open]\n"
      "       esiti-report --harvest LIST... -o ARCHIVE.sqlite [--files DIR]\n";

// esiti-report --help: the usage and what every option does.
class HelpMode : public CliMode {
public:
    int run(std::ostream& out, std::ostream&, bool) const override
    {
        out << usage << say(phrases::Help);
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
    if (line.serve)
        return makeServeMode(line);
    if (line.archive)
        return makeArchivePageMode(line);
    if (line.inputs.empty())
        throw UsageError{"no input file given"};
    if (line.harvest)
        return makeHarvestMode(line);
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
        err << "esiti-report: " << onOneLine(error.message) << '\n' << usage;
        return 2;
    }
    try {
        std::vector<std::string> inputs = line.inputs;
        if (line.archive)
            inputs.push_back(*line.archive);
        refuseOutputOntoInput(*mode, inputs);
    } catch (const UsageError& error) {
        err << "esiti-report: " << onOneLine(error.message) << '\n';
        return 2;
    }
    const int status = mode->run(out, err, showProgress);
    // After the run's own error lines, which name the parts.
    if (line.check || line.exportFormat) {
        for (const std::string& hint : quoteHints(line.inputs))
            err << "esiti-report: " << hint << '\n';
    }
    return status;
}

} // namespace esiti
