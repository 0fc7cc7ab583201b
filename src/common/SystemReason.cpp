/*
 * Turns system error codes into a pair of texts, fixed English and the run's language. reasonOf
 * looks at the category of a std::error_code and passes its value to reasonOfErrno or, on Windows,
 * reasonOfWindowsError. The latter maps many of its codes onto errno values, so that one condition
 * reads the same on every platform. Codes without a phrase of their own still give a reason, with
 * the number in the translated text.
 */
#include "SystemReason.h"

#include "Phrase.h"
#include "SystemPhrases.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace esiti {

namespace {

// Keeps the English and its phrase side by side at each call, so a change to one should be matched
// in the other.
SystemReason both(std::string specified, const PhraseOf<0>& told)
{
    return {std::move(specified), say(told)};
}

} // namespace

SystemReason folderReason()
{
    return both("a folder", phrases::ReasonFolder);
}

SystemReason notAFolderReason()
{
    return both("not a folder", phrases::ReasonNotAFolder);
}

SystemReason notAFileOrPipeReason()
{
    return both("not a file or a pipe", phrases::ReasonNotFileOrPipe);
}

SystemReason pipeReason()
{
    return both("a pipe", phrases::ReasonPipe);
}

SystemReason reasonOfErrno(int error)
{
    switch (error) {
    case ENOENT:
        return both("no such file or folder", phrases::ReasonNoSuchFile);
    case EISDIR:
        return folderReason();
    case ENOTDIR:
        // Not notAFolderReason: here a component along the path is at fault, not the path's own
        // target.
        return both("a part of the path is not a folder", phrases::ReasonPathNotFolder);
    case EACCES:
    case EPERM:
        return both("permission denied", phrases::ReasonPermissionDenied);
    case ENOSPC:
#ifdef EDQUOT
    // Guarded because not every platform defines it; a used-up quota reads as a full disk.
    case EDQUOT:
#endif
        return both("no space left", phrases::ReasonNoSpace);
    case EFBIG:
        return both("file too large", phrases::ReasonFileTooLarge);
    case EROFS:
        return both("read-only file system", phrases::ReasonReadOnly);
    case ENAMETOOLONG:
        return both("name too long", phrases::ReasonNameTooLong);
    case ELOOP:
        return both("too many levels of links", phrases::ReasonTooManyLinks);
    case EIO:
        return both("input/output error", phrases::ReasonInputOutput);
    case EBADF:
        return both("bad file descriptor", phrases::ReasonClosed);
    default: {
        // The system's own words are English: the reader is told the number,
        // which is what a search finds.
        std::string text = std::generic_category().message(error);
        // Lowered because the text follows a message: "Device or resource busy" becomes "device or
        // resource busy". Only A to Z are touched, whatever the locale.
        if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
            text[0] = static_cast<char>(text[0] - 'A' + 'a');
        return {std::move(text), say(phrases::ReasonSystemError, std::to_string(error))};
    }
    }
}

#ifdef _WIN32
SystemReason reasonOfWindowsError(unsigned long error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return reasonOfErrno(ENOENT);
    case ERROR_DIRECTORY:
        return folderReason();
    case ERROR_ACCESS_DENIED:
        return reasonOfErrno(EACCES);
    // No errno case above says this, so these codes get a phrase of their own.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return both("in use by another program", phrases::ReasonInUse);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return reasonOfErrno(ENOSPC);
    case ERROR_WRITE_PROTECT:
        return reasonOfErrno(EROFS);
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return reasonOfErrno(ENAMETOOLONG);
    case ERROR_INVALID_NAME:
        return both("not a valid name", phrases::ReasonInvalidName);
    // Here the English carries the number too, unlike the errno default, which uses the library's
    // message.
    default:
        return {"system error " + std::to_string(error),
            say(phrases::ReasonSystemError, std::to_string(error))};
    }
}
#endif

SystemReason reasonOf(const std::error_code& error)
{
    if (error.category() == std::generic_category())
        return reasonOfErrno(error.value());
#ifdef _WIN32
    // On Windows the system category holds GetLastError codes, elsewhere errno values; reading one
    // as the other would name the wrong reason.
    if (error.category() == std::system_category())
        return reasonOfWindowsError(static_cast<unsigned long>(error.value()));
#else
    if (error.category() == std::system_category())
        return reasonOfErrno(error.value());
#endif
    // Any other category has numbers of its own, so its message is taken unchanged.
    return {error.message(), say(phrases::ReasonSystemError, std::to_string(error.value()))};
}

} // namespace esiti
