#pragma once

#include "FileCheck.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace esiti {

// esiti-report --check: what to check and how to tell it.
struct CheckCommand {
    std::vector<std::string> files; // files and folders
    bool json = false; // one JSON object per file instead of lines
    // The check page of the one file, or of the one index or folder, written here.
    std::optional<std::string> html;
    // Where an index's datasets are looked for, instead of the index's folder.
    std::optional<std::string> datasets;
    CheckOptions options;
};

// Runs the check with the outputs the command asks for: lines or JSON on `out`,
// the page, and the errors of files that cannot be read on `err` (the others
// are still checked). Returns 0 when no file has an error and nothing across
// them is one, else 1.
int runCheck(const CheckCommand& command, std::ostream& out, std::ostream& err, bool showProgress);

} // namespace esiti
