#include "CliMode.h"

#include "ArchivePhrases.h"
#include "AtomicFile.h"
#include "Error.h"
#include "FileSystem.h"
#include "OneLine.h"
#include "SystemPhrases.h"

#include <new>
#include <ostream>

namespace esiti {

const std::string& oneInput(const CommandLine& line)
{
    if (line.format || line.html || line.schema || line.datasets)
        throw UsageError{"--format, --html, --schema and --datasets go with --check"};
    if (line.inputs.size() > 1)
        throw UsageError{"only one input file can be given"};
    return line.inputs.front();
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
