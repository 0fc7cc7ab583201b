#include "PageOutput.h"

#include "AtomicFile.h"
#include "PublicationPage.h"
#include "Utf16.h"
#include "WorkbookOutput.h"

namespace esiti {

class FilePage : public FileOutput {
public:
    explicit FilePage(PageOutput& output)
        : m_output(output)
    {
    }

    void add(const Finding& finding) override { m_findings->add(finding); }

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

// The page says it is UTF-8: a file name that is not (from another system) or a
// link's %XX bytes reach it as U+FFFD.
void PageOutput::finish(const PublicationResult& result, std::ostream&)
{
    if (result.whole) {
        writeFileAtomically(m_path, wellFormedUtf8(publicationPage(result, m_pages)));
        return;
    }
    if (result.files.size() != 1 || m_pages.size() != 1 || !m_pages.front())
        return;
    const FileFacts& file = result.files.front();
    writeFileAtomically(m_path,
        wellFormedUtf8(checkPage(file.path, file.summary, *m_pages.front(),
            m_workbook ? m_workbook->writtenName() : std::string())));
}

} // namespace esiti
