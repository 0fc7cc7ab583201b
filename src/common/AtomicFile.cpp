#include "AtomicFile.h"

#include "Error.h"
#include "Phrase.h"
#include "SystemPhrases.h"
#include "SystemReason.h"

#include <atomic>
#include <filesystem>
#include <ostream>

#ifdef _WIN32
#include "Utf16.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <random>

#include <windows.h>
#else
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace esiti {

Error unableToCreate(const std::string& path)
{
    return Error(
        "Unable to create file \"" + path + "\"", Told{say(phrases::UnableToCreateFile, path)});
}

Error unableToCreate(const std::string& path, SystemReason reason)
{
    return Error("Unable to create file \"" + path + "\"",
        Told{say(phrases::UnableToCreateFile, path)}, std::move(reason));
}

namespace {

// The new files not yet committed, removed when the program is interrupted or
// terminated: a killed export would otherwise leave its temporary file behind.
// Slots, not a container: the handler may only read what is already there.
template <typename Char> struct PendingFiles {
    static inline std::atomic<const Char*> slots[64];

    static void hold(const Char* path, bool pending)
    {
        for (auto& slot : slots) {
            const Char* expected = pending ? nullptr : path;
            if (slot.compare_exchange_strong(expected, pending ? path : nullptr))
                return;
        }
    }
};

} // namespace

#ifdef _WIN32

namespace {

// Removes the new files not yet committed, then lets the program end as it would
// have (Ctrl+C, Ctrl+Break, the console closed).
BOOL WINAPI removePendingFiles(DWORD)
{
    for (auto& slot : PendingFiles<wchar_t>::slots) {
        if (const wchar_t* path = slot.load())
            DeleteFileW(path);
    }
    return FALSE;
}

void removeOnInterruption()
{
    static const bool set = SetConsoleCtrlHandler(removePendingFiles, TRUE) != 0;
    (void)set;
}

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
        // Short enough for the system whatever the length of the target's name.
        std::wstring base = target.filename().wstring();
        base.resize(std::min<std::size_t>(base.size(), 255 - 12));
        if (!base.empty() && base.back() >= 0xD800 && base.back() <= 0xDBFF)
            base.pop_back(); // never half a character
        temporary.name = target.parent_path() / (L"." + base + L"." + std::to_wstring(random()));
        // Shared, so that a library can write it by name meanwhile, and so that
        // an interrupted program can remove it while it is open.
        const HANDLE file = CreateFileW(temporary.name.c_str(), GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_NORMAL, nullptr);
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

ReplacingFile::ReplacingFile(const std::string& path)
    : m_path(path)
{
    const std::filesystem::path target(widen(path));
    TemporaryFile temporary;
    FileHandle file = target.empty() ? nullptr : createBeside(target, temporary);
    if (!file)
        throw unableToCreate(
            path, reasonOfWindowsError(target.empty() ? ERROR_PATH_NOT_FOUND : GetLastError()));
    m_newPath = narrow(temporary.name.wstring());
    m_wideNewPath = temporary.name.wstring();
    temporary.keep = true; // removed by the destructor until committed
    m_handle = file.release();
    removeOnInterruption();
    PendingFiles<wchar_t>::hold(m_wideNewPath.c_str(), true);
}

ReplacingFile::~ReplacingFile()
{
    if (m_handle)
        CloseHandle(m_handle);
    if (!m_committed) {
        DeleteFileW(m_wideNewPath.c_str());
        PendingFiles<wchar_t>::hold(m_wideNewPath.c_str(), false);
    }
}

void ReplacingFile::write(std::string_view bytes)
{
    if (!m_handle)
        throw unableToCreate(m_path);
    if (!writeAll(m_handle, bytes))
        throw unableToCreate(m_path, reasonOfWindowsError(GetLastError()));
}

void ReplacingFile::commit()
{
    if (!m_handle)
        throw unableToCreate(m_path);
    // Through the handle kept since creation: a library that wrote the file by
    // name has closed its own.
    DWORD error = FlushFileBuffers(m_handle) ? 0 : GetLastError();
    if (!CloseHandle(m_handle) && error == 0)
        error = GetLastError();
    m_handle = nullptr;
    if (error == 0 && !replace(widen(m_newPath), widen(m_path))) {
        error = GetLastError();
        // Windows says "access denied" for a folder in the way.
        const DWORD attributes = GetFileAttributesW(widen(m_path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            error = ERROR_DIRECTORY;
    }
    if (error != 0)
        throw unableToCreate(m_path, reasonOfWindowsError(error));
    m_committed = true;
    PendingFiles<wchar_t>::hold(m_wideNewPath.c_str(), false);
}

namespace {

// `wide` in the ANSI code page, which the C library's narrow calls take; nothing
// when a character has no place in it.
std::optional<std::string> inAnsiCodePage(std::wstring_view wide)
{
    const int length = static_cast<int>(wide.size());
    BOOL lossy = FALSE;
    const int size = WideCharToMultiByte(
        CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr, 0, nullptr, &lossy);
    if (length > 0 && size <= 0)
        return std::nullopt;
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(
        CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, narrow.data(), size, nullptr, &lossy);
    if (lossy)
        return std::nullopt;
    return narrow;
}

} // namespace

std::string ReplacingFile::newPathForCLibrary() const
{
    const std::wstring wide = widen(m_newPath);
    if (auto narrow = inAnsiCodePage(wide))
        return *narrow;
    std::wstring shortName(MAX_PATH, L'\0');
    const DWORD length
        = GetShortPathNameW(wide.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
    if (length > 0 && length < shortName.size()) {
        if (auto narrow = inAnsiCodePage(std::wstring_view(shortName.data(), length)))
            return *narrow;
    }
    throw unableToCreate(m_path);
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

DeviceFile::DeviceFile(const std::string& path)
    : m_path(path)
    , m_file(std::make_unique<ReplacingFile>(path))
{
}

DeviceFile::~DeviceFile() = default;

void DeviceFile::write(std::string_view bytes)
{
    m_file->write(bytes);
}

void DeviceFile::close()
{
    m_file->commit();
}

#else

namespace {

std::string folderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count == 0)
            errno = ENOSPC;
        if (count <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

Error unableToCreateFor(const std::string& path, int error)
{
    return unableToCreate(path, reasonOfErrno(error));
}

// The mode of the file being replaced, so that a page kept private stays so;
// the usual one for a new file.
mode_t modeFor(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Removes the new files not yet committed, then ends the program by the signal.
extern "C" void removePendingFiles(int signal)
{
    for (auto& slot : PendingFiles<char>::slots) {
        if (const char* path = slot.load())
            ::unlink(path);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// The handlers are set once, only where the program has none of its own.
void removeOnInterruption()
{
    static const bool set = [] {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
                struct sigaction removing {};
                removing.sa_handler = removePendingFiles;
                sigemptyset(&removing.sa_mask);
                ::sigaction(signal, &removing, nullptr);
            }
        }
        return true;
    }();
    (void)set;
}

// A name beside `path` for its new file, hidden and short enough for the system
// whatever the length of the output's own name.
std::string newFileTemplate(const std::string& path)
{
    constexpr std::size_t NameMax = 255;
    constexpr std::string_view Suffix = ".XXXXXX";
    std::string base = std::filesystem::path(path).filename().string();
    std::size_t keep = std::min(base.size(), NameMax - 1 - Suffix.size());
    while (
        keep > 0 && keep < base.size() && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80)
        --keep; // never half a character
    base.resize(keep);
    return folderOf(path) + "/." + base + std::string(Suffix);
}

} // namespace

ReplacingFile::ReplacingFile(const std::string& path)
    : m_path(path)
{
    if (path.empty())
        throw unableToCreateFor(path, ENOENT);
    m_newPath = newFileTemplate(path);
    removeOnInterruption();
    m_fd = ::mkostemp(m_newPath.data(), O_CLOEXEC);
    if (m_fd < 0)
        throw unableToCreateFor(path, errno);
    PendingFiles<char>::hold(m_newPath.c_str(), true);
}

ReplacingFile::~ReplacingFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed) {
        ::unlink(m_newPath.c_str());
        PendingFiles<char>::hold(m_newPath.c_str(), false);
    }
}

void ReplacingFile::write(std::string_view bytes)
{
    if (m_fd < 0)
        throw unableToCreate(m_path);
    if (!writeAll(m_fd, bytes))
        throw unableToCreateFor(m_path, errno);
}

void ReplacingFile::commit()
{
    if (m_fd < 0)
        throw unableToCreate(m_path);
    // Through the descriptor kept since creation: a library that wrote the file
    // by name has closed its own.
    const bool written = ::fchmod(m_fd, modeFor(m_path)) == 0 && ::fsync(m_fd) == 0;
    int error = written ? 0 : errno;
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(m_newPath.c_str(), m_path.c_str()) != 0)
        error = errno;
    if (error != 0)
        throw unableToCreateFor(m_path, error);
    m_committed = true;
    PendingFiles<char>::hold(m_newPath.c_str(), false);
}

std::string ReplacingFile::newPathForCLibrary() const
{
    return m_newPath;
}

bool isDeviceOrPipe(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

void writeIntoDevice(const std::string& path, std::span<const std::string_view> pieces)
{
    DeviceFile device(path);
    for (std::string_view bytes : pieces)
        device.write(bytes);
    device.close();
}

DeviceFile::DeviceFile(const std::string& path)
    : m_path(path)
    , m_fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY))
{
    if (m_fd < 0)
        throw unableToCreateFor(path, errno);
}

DeviceFile::~DeviceFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void DeviceFile::write(std::string_view bytes)
{
    if (m_fd < 0)
        throw unableToCreate(m_path);
    if (!writeAll(m_fd, bytes))
        throw unableToCreateFor(m_path, errno);
}

void DeviceFile::close()
{
    const int fd = m_fd;
    m_fd = -1;
    if (fd < 0)
        throw unableToCreate(m_path);
    if (::close(fd) != 0)
        throw unableToCreateFor(m_path, errno);
}

#endif

void writeFileAtomically(const std::string& path, std::span<const std::string_view> pieces)
{
    ReplacingFile file(path);
    for (std::string_view bytes : pieces)
        file.write(bytes);
    file.commit();
}

void writeFileAtomically(const std::string& path, std::string_view bytes)
{
    writeFileAtomically(path, std::span<const std::string_view>(&bytes, 1));
}

OutputKind outputKind(const std::string& output)
{
    if (output == "-")
        return OutputKind::StandardOutput;
    return isDeviceOrPipe(output) ? OutputKind::DeviceOrPipe : OutputKind::File;
}

void writeToStandardOutput(std::ostream& out, std::string_view bytes)
{
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw Error("Unable to write the report to standard output",
            Told{say(phrases::UnableToWriteOutput)});
}

void finishStandardOutput(std::ostream& out)
{
    out.flush();
    if (!out)
        throw Error("Unable to write the report to standard output",
            Told{say(phrases::UnableToWriteOutput)});
}

void writeOutput(std::span<const std::string_view> pieces, const std::string& output,
    OutputKind kind, std::ostream& out)
{
    switch (kind) {
    case OutputKind::StandardOutput:
        for (std::string_view piece : pieces)
            writeToStandardOutput(out, piece);
        finishStandardOutput(out);
        break;
    case OutputKind::DeviceOrPipe:
        writeIntoDevice(output, pieces);
        break;
    case OutputKind::File:
        writeFileAtomically(output, pieces);
        break;
    }
}

} // namespace esiti
