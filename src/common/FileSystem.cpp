#include "FileSystem.h"

#include "AsciiCase.h"
#include "AtomicFile.h"
#include "SystemReason.h"

#include <filesystem>

#ifdef _WIN32
#include "Utf16.h"

#include <memory>

#include <windows.h>
#else
#include <cerrno>
#include <sys/stat.h>
#endif

namespace esiti {

#ifdef _WIN32

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// The volume and the file index; false when the file cannot be opened.
bool identityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& info)
{
    const std::wstring wide = widen(path);
    if (wide.empty())
        return false;
    // No access asked: a file others hold open is still told apart. Folders too.
    const HANDLE file
        = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const std::unique_ptr<void, HandleCloser> owned(file);
    return GetFileInformationByHandle(file, &info) != 0;
}

} // namespace

bool isSameFile(const std::string& a, const std::string& b)
{
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    return identityOf(a, first) && identityOf(b, second)
        && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber
        && first.nFileIndexHigh == second.nFileIndexHigh
        && first.nFileIndexLow == second.nFileIndexLow;
}

bool isSpecialFile(const std::string& path)
{
    // "\\.\" names devices and pipes, but a drive too ("\\.\C:\...").
    const bool deviceNamespace = path.size() > 4
        && (path.starts_with("\\\\.\\") || path.starts_with("//./") || path.starts_with("\\\\?\\"));
    if (deviceNamespace) {
        const std::string rest = path.substr(4);
        const bool drive = rest.size() >= 2 && rest[1] == ':';
        const std::string upper = asciiUpper(rest);
        const bool volume = upper.starts_with("VOLUME{") || upper.starts_with("UNC\\");
        if (!drive && !volume)
            return true;
    }
    // A device's name is one in any folder, whatever follows its dot.
    const std::size_t start = path.find_last_of("/\\:");
    std::string name = asciiUpper(path.substr(start == std::string::npos ? 0 : start + 1));
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : devices) {
        if (name == device)
            return true;
    }
    if (name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) && name[3] >= '0'
        && name[3] <= '9')
        return true;
    return false;
}

void makeFolders(const std::string& path, bool)
{
    // The user's own profile already keeps its folders from other users.
    const std::filesystem::path folder(widen(path));
    std::filesystem::path made;
    for (const auto& part : folder) {
        made /= part;
        if (!made.has_relative_path() || made.filename().empty())
            continue;
        if (CreateDirectoryW(made.c_str(), nullptr))
            continue;
        const DWORD error = GetLastError();
        // A share's own folder cannot be made, but is there.
        const DWORD attributes = GetFileAttributesW(made.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        throw unableToCreate(narrow(made.wstring()),
            error == ERROR_ALREADY_EXISTS ? notAFolderReason() : reasonOfWindowsError(error));
    }
}

#else

bool isSameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool isSpecialFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

void makeFolders(const std::string& path, bool userOnly)
{
    std::string made;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        made = path.substr(0, end);
        start = end + 1;
        if (made.empty() || made.back() == '/' || made.ends_with("/.") || made == ".")
            continue;
        if (::mkdir(made.c_str(), userOnly ? 0700 : 0777) == 0)
            continue;
        const int error = errno;
        struct stat info {};
        if (error == EEXIST && ::stat(made.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        throw unableToCreate(made, error == EEXIST ? notAFolderReason() : reasonOfErrno(error));
    }
}

#endif

std::filesystem::path fileSystemPath(const std::string& path)
{
#ifdef _WIN32
    // Windows names files in UTF-16: bytes that are not UTF-8 (a link's %XX
    // escapes, say) name no file there, and must not end the run as an exception.
    return std::filesystem::path(widen(path));
#else
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
#endif
}

std::string folderOf(const std::string& path)
{
#ifdef _WIN32
    const std::size_t end = path.find_last_of("/\\:");
#else
    const std::size_t end = path.rfind('/');
#endif
    return end == std::string::npos ? "" : path.substr(0, end + 1);
}

} // namespace esiti
