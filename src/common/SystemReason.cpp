#include "SystemReason.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace esiti {

std::string reasonOfErrno(int error)
{
    switch (error) {
    case ENOENT:
        return "no such file or folder";
    case EISDIR:
        return "a folder";
    case ENOTDIR:
        return "a part of the path is not a folder";
    case EACCES:
    case EPERM:
        return "permission denied";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return "no space left";
    case EFBIG:
        return "file too large";
    case EROFS:
        return "read-only file system";
    case ENAMETOOLONG:
        return "name too long";
    case ELOOP:
        return "too many levels of links";
    case EIO:
        return "input/output error";
    default: {
        std::string text = std::generic_category().message(error);
        if (!text.empty())
            text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        return text;
    }
    }
}

#ifdef _WIN32
std::string reasonOfWindowsError(unsigned long error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return "no such file or folder";
    case ERROR_DIRECTORY:
        return "a folder";
    case ERROR_ACCESS_DENIED:
        return "permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "in use by another program";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "no space left";
    case ERROR_WRITE_PROTECT:
        return "read-only file system";
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return "name too long";
    case ERROR_INVALID_NAME:
        return "not a valid name";
    default:
        return "system error " + std::to_string(error);
    }
}
#endif

std::string reasonOf(const std::error_code& error)
{
    if (error.category() == std::generic_category())
        return reasonOfErrno(error.value());
#ifdef _WIN32
    if (error.category() == std::system_category())
        return reasonOfWindowsError(static_cast<unsigned long>(error.value()));
#endif
    return error.message();
}

} // namespace esiti
