#pragma once

#include "CommandLine.h"
#include "TerminalProgress.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace esiti {

struct CheckRequest;

// One mode of esiti-report (the report, --check, --export, --stylesheet-view,
// --archive, --help, --version): made from the command line, which its maker refuses with a
// UsageError when the options given are not the mode's, then run.
class CliMode {
public:
    virtual ~CliMode() = default;
    // Every file the mode would write, standard output aside.
    virtual std::vector<std::string> outputs() const { return {}; }
    // Returns the exit status: 0, or 1 for an error.
    virtual int run(std::ostream& out, std::ostream& err, bool showProgress) const = 0;
};

// The modes, each with the refusals of its own combinations. The maker of a
// mode that reads one file is called with at least one input.
std::unique_ptr<CliMode> makeReportMode(const CommandLine& line);
std::unique_ptr<CliMode> makeCheckMode(const CommandLine& line);
std::unique_ptr<CliMode> makeExportMode(const CommandLine& line);
std::unique_ptr<CliMode> makeStylesheetViewMode(const CommandLine& line);
std::unique_ptr<CliMode> makeArchivePageMode(const CommandLine& line);
std::unique_ptr<CliMode> makeServeMode(const CommandLine& line);
std::unique_ptr<CliMode> makeHarvestMode(const CommandLine& line);

// What the modes that read one file share.

// The one input of a mode that reads one file; refuses the check's options and a
// second input.
const std::string& oneInput(const CommandLine& line);

// How a mode tells its errors: in the run's language, or as the report command
// and the older view's files have always told them (their texts are fixed).
enum class ErrorWords { RunsLanguage, Specified };

// Runs `work`, telling an Error (with the system's reason) or a lack of memory on
// `err` as "esiti-report: MESSAGE". Returns the exit status.
int reportingErrors(std::ostream& err, const std::function<void()>& work,
    ErrorWords words = ErrorWords::RunsLanguage);

// Refuses, with an Error naming it, an archive that is a device or a pipe, before
// SQLite is given it: it would wait on a pipe for a writer, and fail on a device
// after making its journal beside it.
void refuseArchiveNotAFile(const std::string& archive);

// The inputs of a mode that takes files and folders, as the user typed them:
// where some that do not exist, joined by blanks, name one that does (a path
// with blanks not quoted), one line each saying to quote it.
std::vector<std::string> quoteHints(const std::vector<std::string>& inputs);

// Throws the error of the first input that does not exist: for a mode that
// must not begin without them all.
void refuseMissingInputs(const std::vector<std::string>& inputs);

// Adds the files of `request` to the archive at `archive` as --export sqlite
// does, and tells on `out` what it did. Throws Error. False when a file or
// folder was not read whole.
bool addToArchive(CheckRequest request, const std::string& archive, std::ostream& out,
    std::ostream& err, bool showProgress);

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

} // namespace esiti
