#pragma once

#include "CheckPage.h"
#include "CheckRun.h"

#include <optional>
#include <string>
#include <vector>

namespace esiti {

class WorkbookOutput;

// The check page, written once the run is over: the one file's page, or the
// whole publication's (an index with its datasets, a folder).
class PageOutput : public CheckOutput {
public:
    // The page is written at `path`; a file's page links the workbook that
    // `workbook` wrote of it, if any.
    explicit PageOutput(std::string path, const WorkbookOutput* workbook = nullptr)
        : m_path(std::move(path))
        , m_workbook(workbook)
    {
    }

    std::unique_ptr<FileOutput> file(
        const std::string& path, std::ostream& out, std::ostream& err) override;
    // A file that a folder or an index brings in is an input too: the page
    // never replaces one (Error, before it is read).
    void round(const std::vector<FileToCheck>& files) override;
    void finish(const PublicationResult& result, std::ostream& out) override;

    const std::string& path() const { return m_path; }

private:
    friend class FilePage;
    std::string m_path;
    const WorkbookOutput* m_workbook;
    // What each file's own page would show, in the order of the files; none for
    // a file that could not be read for a reason of its own.
    std::vector<std::optional<CheckPageFindings>> m_pages;
};

} // namespace esiti
