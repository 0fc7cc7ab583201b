#include "CliMode.h"

#include "AtomicFile.h"
#include "Error.h"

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

int reportingErrors(std::ostream& err, const std::function<void()>& work)
{
    try {
        work();
    } catch (const Error& error) {
        err << "esiti-report: " << withReason(error) << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        err << "esiti-report: Not enough memory to build the report\n";
        return 1;
    }
    return 0;
}

OutputKind outputKind(const std::string& output)
{
    if (output == "-")
        return OutputKind::StandardOutput;
    return isDeviceOrPipe(output) ? OutputKind::DeviceOrPipe : OutputKind::File;
}

void writeToStandardOutput(std::ostream& out, std::string_view bytes)
{
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw Error("Unable to write the report to standard output");
}

void finishStandardOutput(std::ostream& out)
{
    out.flush();
    if (!out)
        throw Error("Unable to write the report to standard output");
}

void writeOutput(std::span<const std::string_view> pieces, const std::string& output,
    OutputKind kind, std::ostream& out)
{
    switch (kind) {
    case OutputKind::StandardOutput:
        for (std::string_view piece : pieces)
            writeToStandardOutput(out, piece);
        finishStandardOutput(out);
        break;
    case OutputKind::DeviceOrPipe:
        writeIntoDevice(output, pieces);
        break;
    case OutputKind::File:
        writeFileAtomically(output, pieces);
        break;
    }
}

} // namespace esiti
