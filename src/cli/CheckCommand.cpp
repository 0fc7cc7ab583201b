/*
 * Turns the parsed check options into a request and a list of outputs, runs the check over them
 * and makes an exit status of the result. The inner function picks the outputs and reports an
 * Error; the public one wraps both streams first, so that a write that failed also decides the
 * status.
 */
#include "CheckCommand.h"

#include "CheckRun.h"
#include "ErrorLines.h"
#include "JsonOutput.h"
#include "PageOutput.h"
#include "SystemPhrases.h"
#include "TerminalProgress.h"
#include "TextOutput.h"
#include "WatchedStream.h"

#include <ostream>
#include <vector>

namespace esiti {

namespace {

int check(const CheckCommand& command, std::ostream& out, std::ostream& err, bool showProgress)
{
    CheckRequest request;
    request.inputs = command.files;
    request.datasetsFolder = command.datasets.value_or(std::string());
    request.options = command.options;
    if (showProgress)
        request.progress = [&err] { return std::make_unique<TerminalProgress>(err); };

    // With a page the findings are told there, and the summaries on the lines.
    TextOutput text(!command.html);
    JsonOutput json(command.files);
    std::optional<PageOutput> page;
    ErrorLines errors;
    // Holds bare pointers to the locals above, which therefore have to live until runCheck
    // returns.
    std::vector<CheckOutput*> outputs;
    // A page on standard output is the output alone.
    if (command.json)
        outputs.push_back(&json);
    else if (command.html != "-")
        outputs.push_back(&text);
    if (command.html)
        outputs.push_back(&page.emplace(*command.html));
    outputs.push_back(&errors);
    try {
        const PublicationResult result = runCheck(request, outputs, out, err);
        return result.totals.errors > 0 ? 1 : 0;
    } catch (const Error& error) {
        // What was already told goes out before the error line.
        out.flush();
        err << errorLine(error);
        return 1;
    }
}

} // namespace

int runCheck(const CheckCommand& command, std::ostream& out, std::ostream& err, bool showProgress)
{
    // A check whose lines did not all arrive has failed, whatever they said.
    WatchedStream watchedOut(out);
    WatchedStream watchedErr(err);
    int status = check(command, watchedOut, watchedErr, showProgress);
    // Buffered text may fail only when flushed, so both streams are flushed before either is
    // asked.
    watchedOut.flush();
    watchedErr.flush();
    auto tellFailure = [&](const WatchedStream& stream, const PhraseOf<0>& told) {
        if (!stream.failed())
            return;
        err << errorLine(Error("", Told{say(told)}, stream.reason()));
        err.flush();
        status = 1;
    };
    tellFailure(watchedOut, phrases::UnableToWriteOutput);
    tellFailure(watchedErr, phrases::UnableToWriteErrors);
    return status;
}

} // namespace esiti
