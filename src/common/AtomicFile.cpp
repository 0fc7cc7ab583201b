#include "AtomicFile.h"

#include "Error.h"

#include <filesystem>

#ifdef _WIN32
#include <fstream>
#include <random>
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

namespace {

std::string folderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

} // namespace

#ifdef _WIN32

void writeFileAtomically(const std::string& path, std::span<const std::string_view> pieces)
{
    namespace fs = std::filesystem;
    const fs::path target(std::u8string(path.begin(), path.end()));
    fs::path temporary = target;
    temporary += ".tmp" + std::to_string(std::random_device{}());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (std::string_view bytes : pieces)
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw unableToCreate(path);
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        throw unableToCreate(path);
    }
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
