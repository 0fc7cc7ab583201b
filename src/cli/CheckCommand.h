#pragma once

#include "FileCheck.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace esiti {

// esiti-report --check: what to check and how to tell it.
struct CheckCommand {
    std::vector<std::string> files;
    bool json = false; // one JSON object per file instead of lines
    std::optional<std::string> html; // the check page of the one file, written here
    CheckOptions options;
};

// Checks each file and writes its findings and summary to `out`; the reading
// errors of a file that cannot be read go to `err`, and the others are still
// checked. Returns 0 when no file has an error, else 1.
int runCheck(const CheckCommand& command, std::ostream& out, std::ostream& err, bool showProgress);

} // namespace esiti
