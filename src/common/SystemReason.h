#pragma once

#include <string>
#include <system_error>

namespace esiti {

// Why the system refused a file, in plain words after the message: "no such file
// or folder", "a folder", "permission denied", "no space left"... `specified` is
// the English the report command and the window's View XML have always shown;
// `told` is the same in the run's language, for every other reader.
struct SystemReason {
    std::string specified;
    std::string told;
};

// From an errno value.
SystemReason reasonOfErrno(int error);

#ifdef _WIN32
// From a Windows error code (GetLastError).
SystemReason reasonOfWindowsError(unsigned long error);
#endif

// From a standard library error (std::filesystem's, say): its errno or Windows
// code in those words, else the system error's number.
SystemReason reasonOf(const std::error_code& error);

// What a path that exists is not: a folder where a file is wanted, a file where
// a folder is wanted, something that is neither a file nor a pipe, a pipe.
SystemReason folderReason();
SystemReason notAFolderReason();
SystemReason notAFileOrPipeReason();
SystemReason pipeReason();

} // namespace esiti
