#pragma once

#include <string>

namespace esiti {

// The folder every file of the window is written to or deleted from, ending in a
// separator; worked out afresh at every call. TEMP, else TMP (else TMPDIR off
// Windows), made with the folders above it, readable by the user alone, when missing. On Windows a
// backslash is appended and, with both empty, the system's temporary folder
// (GetTempPathW) is used; elsewhere "/" is appended and, with both empty, TMPDIR
// is used, else the user's own $XDG_CACHE_HOME/esiti-viewer (or
// ~/.cache/esiti-viewer), made with mode 0700 when missing.
std::string temporaryFolder();

} // namespace esiti
