#pragma once

#include "CheckRun.h"

namespace esiti {

// The check as lines: "FILE:LINE: SEVERITY CODE: lotto N (CIG X): message", one
// a finding in the order of the file, then the file's summary; a publication
// ends with the findings across its files and its summary. Each stays one line
// that only shows text: names and values are written as appendOnOneLine makes them.
class TextOutput : public CheckOutput {
public:
    // Without `findingLines` only the summaries are written: the findings are
    // told elsewhere, on a page.
    explicit TextOutput(bool findingLines = true)
        : m_findingLines(findingLines)
    {
    }

    std::unique_ptr<FileOutput> file(
        const std::string& path, std::ostream& out, std::ostream& err) override;
    void finish(const PublicationResult& result, std::ostream& out) override;

private:
    bool m_findingLines;
};

} // namespace esiti
