#pragma once

#include "CheckRun.h"

namespace esiti {

// A file that cannot be checked told on the error stream, "esiti-report:
// MESSAGE: REASON", after what the file's other outputs wrote.
class ErrorLines : public CheckOutput {
public:
    std::unique_ptr<FileOutput> file(
        const std::string& path, std::ostream& out, std::ostream& err) override;
};

// "esiti-report: MESSAGE: REASON" and its line end, the names in the message
// made fit for one line as the check's other lines are.
std::string errorLine(const Error& error);

} // namespace esiti
