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

// Checks each file (a folder's files, an index's datasets with it) and writes
// its findings and summary to `out`, in the order of the files whatever order
// they were checked in; the reading errors of a file that cannot be read go to
// `err`, and the others are still checked. A publication (an index or a folder)
// ends with the findings across its files and its summary. Returns 0 when no
// file has an error and nothing across them is one, else 1.
int runCheck(const CheckCommand& command, std::ostream& out, std::ostream& err, bool showProgress);

} // namespace esiti
