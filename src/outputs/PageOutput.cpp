/*
 * Gathers the findings of each file while the run goes and writes one HTML page at its end. A
 * FilePage holds one file's findings until inOrder moves them into m_pages, which finish passes on
 * beside result.files: the two must keep the same order. A result that is neither whole nor a
 * single file with findings to show writes nothing.
 */
#include "PageOutput.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "PublicationPage.h"
#include "SystemPhrases.h"
#include "Utf16.h"
#include "WorkbookOutput.h"

namespace esiti {

class FilePage : public FileOutput {
public:
    explicit FilePage(PageOutput& output)
        : m_output(output)
    {
    }

    // Dereferences the optional unchecked: no finding may follow a failure that left it empty.
    void add(const Finding& finding) override { m_findings->add(finding); }

    // What was gathered before the failure is dropped: the page shows the failure's own finding,
    // or, without one, the empty optional marks a file with no page.
    void failed(const FileFacts&, const Error&, const Finding* finding) override
    {
        m_findings = CheckPageFindings();
        if (finding)
            m_findings->add(*finding);
        else
            m_findings.reset();
    }

    void inOrder() override { m_output.m_pages.push_back(std::move(m_findings)); }

private:
    PageOutput& m_output;
    std::optional<CheckPageFindings> m_findings = CheckPageFindings();
};

std::unique_ptr<FileOutput> PageOutput::file(const std::string&, std::ostream&, std::ostream&)
{
    return std::make_unique<FilePage>(*this);
}

void PageOutput::round(const std::vector<FileToCheck>& files)
{
    for (const FileToCheck& file : files) {
        if (!file.refused && m_path != "-" && isSameFile(m_path, file.path))
            throw Error("the output \"" + m_path + "\" is the input \"" + file.path
                    + "\": nothing was written",
                Told{say(phrases::OutputIsInput, m_path, file.path)});
    }
}

// The page says it is UTF-8: a file name that is not (from another system) or a
// link's %XX bytes reach it as U+FFFD.
void PageOutput::finish(const PublicationResult& result, std::ostream& out)
{
    std::string page;
    if (result.whole) {
        page = publicationPage(result, m_pages);
    } else if (result.files.size() == 1 && m_pages.size() == 1 && m_pages.front()) {
        const FileFacts& file = result.files.front();
        page = checkPage(file.path, file.summary, *m_pages.front(),
            m_workbook ? m_workbook->writtenName() : std::string());
    } else {
        return;
    }
    page = wellFormedUtf8(page);
    const std::string_view bytes(page);
    writeOutput(std::span(&bytes, 1), m_path, outputKind(m_path), out);
}

} // namespace esiti
