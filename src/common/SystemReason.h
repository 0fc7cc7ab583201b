#pragma once

#include <string>
#include <system_error>

namespace esiti {

// Why the system refused a file, in the plain words the command line shows
// after its message: "no such file or folder", "a folder", "permission denied",
// "no space left", "read-only file system", "name too long"..., from an errno value.
std::string reasonOfErrno(int error);

#ifdef _WIN32
// The same from a Windows error code (GetLastError).
std::string reasonOfWindowsError(unsigned long error);
#endif

// The same from a standard library error (std::filesystem's, say): its errno or
// Windows code in those words, else the library's own message.
std::string reasonOf(const std::error_code& error);

} // namespace esiti
