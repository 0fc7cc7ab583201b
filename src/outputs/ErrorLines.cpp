#include "ErrorLines.h"

#include "OneLine.h"

#include <ostream>

namespace esiti {

namespace {

class FileErrors : public FileOutput {
public:
    FileErrors(std::ostream& out, std::ostream& err)
        : m_out(out)
        , m_err(err)
    {
    }

    void failed(const FileFacts&, const Error& error, const Finding*) override
    {
        // What was told of the file comes first, where both go to one console.
        m_out.flush();
        m_err << errorLine(error);
    }

private:
    std::ostream& m_out;
    std::ostream& m_err;
};

} // namespace

std::string errorLine(const Error& error)
{
    return "esiti-report: " + onOneLine(withReason(error)) + '\n';
}

std::unique_ptr<FileOutput> ErrorLines::file(
    const std::string&, std::ostream& out, std::ostream& err)
{
    return std::make_unique<FileErrors>(out, err);
}

} // namespace esiti
