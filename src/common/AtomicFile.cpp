#include "AtomicFile.h"

#include "Error.h"

#include <filesystem>

#ifdef _WIN32
#include "Utf16.h"

#include <algorithm>
#include <memory>
#include <random>

#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace esiti {

Error unableToCreate(const std::string& path)
{
    return Error("Unable to create file \"" + path + "\"");
}

#ifdef _WIN32

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

// The new file beside the target, deleted unless it has taken the target's place.
struct TemporaryFile {
    std::filesystem::path name;
    bool keep = false;
    ~TemporaryFile()
    {
        if (!keep && !name.empty())
            DeleteFileW(name.c_str());
    }
};

bool writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), size, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Creates a file of a new name beside `target`, for writing only.
FileHandle createBeside(const std::filesystem::path& target, TemporaryFile& temporary)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary.name = target.parent_path()
            / (L"." + target.filename().wstring() + L"." + std::to_wstring(random()));
        const HANDLE file = CreateFileW(temporary.name.c_str(), GENERIC_WRITE, 0, nullptr,
            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return FileHandle(file);
        if (GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    temporary.name.clear();
    return nullptr;
}

// Puts `source` in the place of `target`. A read-only target is replaced as well,
// as rename replaces it on Linux; when that fails, it stays read-only.
bool replace(const std::filesystem::path& source, const std::filesystem::path& target)
{
    constexpr DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (MoveFileExW(source.c_str(), target.c_str(), flags))
        return true;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)
        || !(attributes & FILE_ATTRIBUTE_READONLY)
        || !SetFileAttributesW(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY))
        return false;
    if (MoveFileExW(source.c_str(), target.c_str(), flags))
        return true;
    SetFileAttributesW(target.c_str(), attributes);
    return false;
}

} // namespace

void writeFileAtomically(const std::string& path, std::span<const std::string_view> pieces)
{
    const std::filesystem::path target(widen(path));
    TemporaryFile temporary;
    FileHandle file = target.empty() ? nullptr : createBeside(target, temporary);
    if (!file)
        throw unableToCreate(path);
    bool written = true;
    for (std::string_view bytes : pieces)
        written = written && writeAll(file.get(), bytes);
    written = written && FlushFileBuffers(file.get());
    const bool closed = CloseHandle(file.release());
    if (!written || !closed || !replace(temporary.name, target))
        throw unableToCreate(path);
    temporary.keep = true;
}

// Windows programs name devices differently ("NUL"): every output there is a file.
bool isDeviceOrPipe(const std::string&)
{
    return false;
}

void writeIntoDevice(const std::string& path, std::span<const std::string_view> pieces)
{
    writeFileAtomically(path, pieces);
}

#else

namespace {

std::string folderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

struct TemporaryFile {
    std::string name;
    int fd = -1;
    bool keep = false;
    ~TemporaryFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!keep && !name.empty())
            ::unlink(name.c_str());
    }
};

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void writeFileAtomically(const std::string& path, std::span<const std::string_view> pieces)
{
    if (path.empty())
        throw unableToCreate(path);
    TemporaryFile temporary;
    const std::string base = std::filesystem::path(path).filename().string();
    temporary.name = folderOf(path) + "/." + base + ".XXXXXX";
    temporary.fd = ::mkostemp(temporary.name.data(), O_CLOEXEC);
    if (temporary.fd < 0) {
        temporary.name.clear();
        throw unableToCreate(path);
    }
    bool written = true;
    for (std::string_view bytes : pieces)
        written = written && writeAll(temporary.fd, bytes);
    written = written && ::fchmod(temporary.fd, newFileMode()) == 0 && ::fsync(temporary.fd) == 0;
    const int fd = temporary.fd;
    temporary.fd = -1;
    if (::close(fd) != 0 || !written || ::rename(temporary.name.c_str(), path.c_str()) != 0)
        throw unableToCreate(path);
    temporary.keep = true;
}

bool isDeviceOrPipe(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

void writeIntoDevice(const std::string& path, std::span<const std::string_view> pieces)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw unableToCreate(path);
    bool written = true;
    for (std::string_view bytes : pieces)
        written = written && writeAll(fd, bytes);
    if (::close(fd) != 0 || !written)
        throw unableToCreate(path);
}

#endif

void writeFileAtomically(const std::string& path, std::string_view bytes)
{
    writeFileAtomically(path, std::span<const std::string_view>(&bytes, 1));
}

} // namespace esiti
