#pragma once

#include <string>

namespace esiti {

// Creates the empty probe "dummy.html" in the temporary folder (replaced whole,
// never through a link) and returns the path of the program that opens HTML
// files, or "" when there is none.
std::string FindBrowser();

// Starts the program that opens HTML files, with `path` as its one argument.
// Returns false when there is no such program or it cannot be started.
bool OpenInBrowser(const std::string& path);

} // namespace esiti
