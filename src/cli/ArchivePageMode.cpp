#include "CliMode.h"

#include "ArchivePage.h"
#include "ArchivePhrases.h"
#include "AtomicFile.h"
#include "Utf16.h"

namespace esiti {

namespace {

// esiti-report --archive ARCHIVE.sqlite --html OUT.html: the page of an archive
// that --export sqlite wrote, read without changing it.
class ArchivePageMode : public CliMode {
public:
    explicit ArchivePageMode(const CommandLine& line)
        : m_archive(*line.archive)
    {
        if (!line.inputs.empty())
            throw UsageError{"--archive takes no input file: the archive is its value"};
        if (line.check || line.exportFormat || line.stylesheetView)
            throw UsageError{"--archive goes with none of --check, --export and --stylesheet-view"};
        if (line.output || line.directory || line.format || line.schema || line.datasets)
            throw UsageError{"--archive takes only --html"};
        if (!line.html)
            throw UsageError{"--archive needs --html OUT.html"};
        m_page = *line.html;
    }

    std::vector<std::string> outputs() const override
    {
        if (m_page == "-")
            return {};
        return {m_page};
    }

    int run(std::ostream& out, std::ostream& err, bool showProgress) const override
    {
        return reportingErrors(err, [&] {
            // Where the page goes is decided before the archive is read, as
            // every output is.
            const OutputKind kind = outputKind(m_page);
            // A pipe would keep SQLite waiting for ever, a device is no archive.
            refuseArchiveNotAFile(m_archive);
            const ArchiveFigures figures = readFigures(err, showProgress);
            // A name from another system reaches the page as U+FFFD.
            const std::string page = wellFormedUtf8(archivePage(m_archive, figures));
            const std::string_view bytes(page);
            writeOutput(std::span(&bytes, 1), m_page, kind, out);
        });
    }

private:
    // "Archivio: operatori (2 di 3)" on the progress line while it is read.
    ArchiveFigures readFigures(std::ostream& err, bool showProgress) const
    {
        if (!showProgress)
            return readArchive(m_archive);
        TerminalProgress progress(err);
        return readArchive(
            m_archive, [&](std::size_t step, std::size_t steps, const std::string& what) {
                progress.show(say(
                    phrases::ArchiveReading, what, std::to_string(step), std::to_string(steps)));
            });
    }

    std::string m_archive;
    std::string m_page;
};

} // namespace

std::unique_ptr<CliMode> makeArchivePageMode(const CommandLine& line)
{
    return std::make_unique<ArchivePageMode>(line);
}

} // namespace esiti
