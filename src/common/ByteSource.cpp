#include "ByteSource.h"

#include "Error.h"
#include "Phrase.h"
#include "SystemPhrases.h"
#include "SystemReason.h"
#include "Utf16.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace esiti {

namespace {

// Large enough that reading and checking cost little per byte, small enough to
// stay in the processor's cache while the parser takes it in.
constexpr std::size_t BlockSize = std::size_t(1) << 16;

Error unableToOpen(const std::string& path, SystemReason reason)
{
    return Error("Unable to open file \"" + path + "\"", Told{say(phrases::UnableToOpenFile, path)},
        std::move(reason));
}

// What a file that opened but cannot be read as one is.
using ReasonOf = SystemReason (*)();
constexpr ReasonOf folderReasonOf = &folderReason;
constexpr ReasonOf notAFileReason = &notAFileOrPipeReason;
constexpr ReasonOf pipeReasonOf = &pipeReason;

// Tells a changed block from the one read before; not meant to resist a forger.
std::uint64_t blockHash(const char* data, std::size_t size)
{
    constexpr std::uint64_t k = 0x9e3779b97f4a7c15;
    std::uint64_t lanes[4] = {1, 2, 3, 4};
    auto mix = [](std::uint64_t& lane, std::uint64_t word) {
        lane = (lane ^ word) * k;
        lane ^= lane >> 29;
    };
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        for (int j = 0; j < 4; ++j) {
            std::uint64_t word;
            std::memcpy(&word, data + i + 8 * j, 8);
            mix(lanes[j], word);
        }
    }
    for (; i < size; ++i)
        mix(lanes[0], static_cast<unsigned char>(data[i]));
    std::uint64_t hash = size;
    for (std::uint64_t lane : lanes)
        mix(hash, lane);
    return hash;
}

#ifdef _WIN32

// Others may read the file while it is open, but not write it.
int openForReading(const std::string& path)
{
    int fd = -1;
    const std::wstring wide = widen(path);
    if (wide.empty()) {
        errno = ENOENT;
        return -1;
    }
    if (const errno_t error = _wsopen_s(&fd, wide.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYWR, 0)) {
        // The C library says "permission denied" for a folder.
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        errno = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
            ? EISDIR
            : error;
        return -1;
    }
    return fd;
}

// Pipes are fine (the file may come from another program); folders and devices
// are not: nullptr, or why not.
ReasonOf describe(int fd, bool& rereadable, std::size_t& size, bool regularOnly)
{
    struct _stat64 info {};
    if (_fstat64(fd, &info) != 0)
        return notAFileReason;
    const int type = info.st_mode & _S_IFMT;
    if (type != _S_IFREG && type != _S_IFIFO)
        return type == _S_IFDIR ? folderReasonOf : notAFileReason;
    if (regularOnly && type != _S_IFREG)
        return pipeReasonOf;
    rereadable = type == _S_IFREG;
    size = rereadable ? static_cast<std::size_t>(info.st_size) : 0;
    return nullptr;
}

long long readSome(int fd, char* buffer, std::size_t size)
{
    return _read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

// Reading waits as usual from here on.
bool readBlocking(int&, const std::string&)
{
    return true;
}

bool toStart(int fd)
{
    return _lseeki64(fd, 0, SEEK_SET) == 0;
}

void closeFile(int fd)
{
    _close(fd);
}

#else

// Without waiting: a pipe with no writer yet, or a device, would hold the run
// before its kind is known.
int openForReading(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

// Pipes are fine (the file may come from another program); folders and devices
// are not: nullptr, or why not.
ReasonOf describe(int fd, bool& rereadable, std::size_t& size, bool regularOnly)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return notAFileReason;
    if (!(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode)))
        return S_ISDIR(info.st_mode) ? folderReasonOf : notAFileReason;
    if (regularOnly && !S_ISREG(info.st_mode))
        return pipeReasonOf;
    rereadable = S_ISREG(info.st_mode);
    size = rereadable ? static_cast<std::size_t>(info.st_size) : 0;
    return nullptr;
}

long long readSome(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t count = ::read(fd, buffer, size);
        if (count >= 0 || errno != EINTR)
            return count;
    }
}

// Reading waits as usual from here on: a pipe the user named waits for its
// writer, as it always did, once it is known to be a pipe.
bool readBlocking(int& fd, const std::string& path)
{
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) {
        const int again = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (again < 0)
            return false;
        ::close(fd);
        fd = again;
        return true;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

bool toStart(int fd)
{
    return ::lseek(fd, 0, SEEK_SET) == 0;
}

void closeFile(int fd)
{
    ::close(fd);
}

#endif

} // namespace

std::size_t MemoryBytes::read(char* buffer, std::size_t size)
{
    const std::size_t count = std::min(size, m_rest.size());
    std::memcpy(buffer, m_rest.data(), count);
    m_rest.remove_prefix(count);
    return count;
}

FileBytes::FileBytes(const std::string& path, Kinds kinds)
    : m_path(path)
    , m_fd(openForReading(path))
{
    if (m_fd < 0)
        throw unableToOpen(path, reasonOfErrno(errno));
    if (const ReasonOf reason = describe(m_fd, m_rereadable, m_sizeHint, kinds == RegularOnly)) {
        closeFile(m_fd);
        throw unableToOpen(path, reason());
    }
    if (!readBlocking(m_fd, path)) {
        closeFile(m_fd);
        throw unableToOpen(path, reasonOfErrno(errno));
    }
    m_block.resize(BlockSize);
}

FileBytes::~FileBytes()
{
    closeFile(m_fd);
}

std::size_t FileBytes::read(char* buffer, std::size_t size)
{
    if (m_checking && !m_rereadable) {
        const std::size_t count = std::min(size, m_held.size() - m_heldUsed);
        std::memcpy(buffer, m_held.data() + m_heldUsed, count);
        m_heldUsed += count;
        return count;
    }
    if (m_blockUsed == m_blockFill && !fillBlock())
        return 0;
    const std::size_t count = std::min(size, m_blockFill - m_blockUsed);
    std::memcpy(buffer, m_block.data() + m_blockUsed, count);
    m_blockUsed += count;
    return count;
}

// Reads the next block whole (only the file's last block is short); false at
// the end of the file.
bool FileBytes::fillBlock()
{
    if (m_ended)
        return false;
    std::size_t filled = 0;
    while (filled < BlockSize) {
        const long long count = readSome(m_fd, m_block.data() + filled, BlockSize - filled);
        if (count < 0)
            throw unableToOpen(m_path, reasonOfErrno(errno));
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    m_blockFill = filled;
    m_blockUsed = 0;
    m_ended = filled < BlockSize;
    if (!m_rereadable) {
        m_held.append(m_block.data(), filled);
    } else if (m_checking) {
        const bool same = m_blockIndex < m_blockHashes.size()
            && m_blockHashes[m_blockIndex] == blockHash(m_block.data(), filled);
        if (!same)
            throw Error("File \"" + m_path + "\" changed while it was being read",
                Told{say(phrases::FileChangedWhileRead, m_path)});
    } else {
        m_blockHashes.push_back(blockHash(m_block.data(), filled));
    }
    ++m_blockIndex;
    return filled > 0;
}

void FileBytes::rewind()
{
    m_checking = true;
    m_heldUsed = 0;
    if (!m_rereadable)
        return;
    if (!toStart(m_fd))
        throw unableToOpen(m_path, reasonOfErrno(errno));
    m_blockIndex = 0;
    m_blockUsed = m_blockFill = 0;
    m_ended = false;
}

std::string readWholeFile(const std::string& path)
{
    FileBytes file(path);
    std::string bytes;
    bytes.reserve(file.sizeHint());
    char buffer[BlockSize];
    while (const std::size_t count = file.read(buffer, sizeof buffer))
        bytes.append(buffer, count);
    return bytes;
}

} // namespace esiti
