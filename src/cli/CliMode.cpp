#include "CliMode.h"

#include "ArchivePhrases.h"
#include "AtomicFile.h"
#include "CommandPhrases.h"
#include "Error.h"
#include "FileSystem.h"
#include "OneLine.h"
#include "SystemPhrases.h"
#include "SystemReason.h"

#include <filesystem>
#include <new>
#include <optional>
#include <ostream>
#include <system_error>

namespace esiti {

const std::string& oneInput(const CommandLine& line)
{
    if (line.format || line.html || line.schema || line.datasets)
        throw UsageError{"--format, --html, --schema and --datasets go with --check"};
    if (line.inputs.size() > 1)
        throw UsageError{"only one input file can be given"};
    return line.inputs.front();
}

namespace {

// Whether `path` names something, through links; the system's reason when not.
std::error_code existence(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(fileSystemPath(path), error);
    if (!error && !std::filesystem::exists(status))
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    return error;
}

bool exists(const std::string& path)
{
    return !existence(path);
}

// A path shown on a line of the terminal, in the quotes of the error lines.
std::string shownPath(const std::string& path)
{
    return "\"" + onOneLine(path) + "\"";
}

// The hint for the inputs from `first` on, when they joined by blanks name a
// path that exists and one of them does not; `last` is then the last of them.
std::optional<std::string> quoteHintAt(
    const std::vector<std::string>& inputs, std::size_t first, std::size_t& last)
{
    // A path cut at more blanks than this is left to the error itself.
    constexpr std::size_t MostParts = 8;
    bool oneMissing = !exists(inputs[first]);
    std::string joined = inputs[first];
    std::string parts = shownPath(inputs[first]);
    for (std::size_t next = first + 1; next < inputs.size() && next - first < MostParts; ++next) {
        oneMissing = oneMissing || !exists(inputs[next]);
        joined += ' ' + inputs[next];
        parts += ' ' + shownPath(inputs[next]);
        if (oneMissing && exists(joined)) {
            last = next;
            return say(phrases::QuoteThePath, parts, shownPath(joined));
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<std::string> quoteHints(const std::vector<std::string>& inputs)
{
    std::vector<std::string> hints;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (std::optional<std::string> hint = quoteHintAt(inputs, i, i))
            hints.push_back(std::move(*hint));
    }
    return hints;
}

void refuseMissingInputs(const std::vector<std::string>& inputs)
{
    for (const std::string& input : inputs) {
        if (const std::error_code error = existence(input))
            throw Error("Unable to open file \"" + input + "\"",
                Told{say(phrases::UnableToOpenFile, input)}, reasonOf(error));
    }
}

int reportingErrors(std::ostream& err, const std::function<void()>& work, ErrorWords words)
{
    const bool specified = words == ErrorWords::Specified;
    try {
        work();
    } catch (const Error& error) {
        // Names reach the terminal as text, as the check's lines show them.
        err << "esiti-report: "
            << onOneLine(specified ? specifiedWithReason(error) : withReason(error)) << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        err << "esiti-report: "
            << (specified ? std::string("Not enough memory to build the report")
                          : say(phrases::NotEnoughMemory))
            << '\n';
        return 1;
    }
    return 0;
}

void refuseArchiveNotAFile(const std::string& archive)
{
    if (isSpecialFile(archive))
        throw Error(say(phrases::ArchiveNotAFile, archive));
}

} // namespace esiti
