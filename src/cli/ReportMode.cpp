#include "CliMode.h"

#include "AtomicFile.h"
#include "ReportAssembly.h"
#include "ReportBanner.h"

namespace esiti {

namespace {

// esiti-report FILE.xml [-o OUT.html]: the report, the same bytes as the
// window's. A report file comes with the banner picture it shows; standard
// output, a device and a pipe take the report alone.
class ReportMode : public CliMode {
public:
    explicit ReportMode(const CommandLine& line)
        : m_input(oneInput(line))
        , m_output(line.output.value_or("-"))
    {
        if (line.directory)
            throw UsageError{"-d goes with --stylesheet-view"};
    }

    std::vector<std::string> outputs() const override
    {
        if (m_output == "-")
            return {};
        return {m_output, bannerPathBeside(m_output)};
    }

    int run(std::ostream& out, std::ostream& err, bool showProgress) const override
    {
        return reportingErrors(
            err,
            [&] {
                const ReportText report = withProgress(err, showProgress,
                    [&](ReportProgress& progress) { return AssembleReport(m_input, progress); });
                const OutputKind kind = outputKind(m_output);
                writeOutput(reportFilePieces(report), m_output, kind, out);
                if (kind == OutputKind::File)
                    writeBannerBeside(m_output);
            },
            ErrorWords::Specified);
    }

private:
    std::string m_input;
    std::string m_output;
};

} // namespace

std::unique_ptr<CliMode> makeReportMode(const CommandLine& line)
{
    return std::make_unique<ReportMode>(line);
}

} // namespace esiti
