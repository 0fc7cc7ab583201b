#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace esiti {

// Bytes handed to the parser in pieces, and once more from the start after
// rewind(): the reader checks a document in one pass and builds from it in another.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Copies up to `size` of the next bytes into `buffer`; 0 at the end. May throw.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    // Starts again from the first byte.
    virtual void rewind() = 0;
};

// Bytes already in memory.
class MemoryBytes : public ByteSource {
public:
    explicit MemoryBytes(std::string_view bytes)
        : m_bytes(bytes)
        , m_rest(bytes)
    {
    }
    std::size_t read(char* buffer, std::size_t size) override;
    void rewind() override { m_rest = m_bytes; }

private:
    std::string_view m_bytes;
    std::string_view m_rest;
};

// A file's bytes, read again from the file after rewind() rather than held in
// memory (a pipe, which cannot be read twice, is held). Each block of the second
// reading is checked against the first before it is handed on: a file changed
// in between gives an error, never a mix of two versions.
class FileBytes : public ByteSource {
public:
    // What the file may be besides a regular file.
    enum Kinds { OrPipe, RegularOnly };

    // Opens the file for reading only; never waits for a pipe's writer before
    // its kind is known. Throws Error "Unable to open file "PATH"" when it
    // cannot be opened, or is neither a regular file nor a pipe (with
    // RegularOnly, a regular file).
    explicit FileBytes(const std::string& path, Kinds kinds = OrPipe);
    ~FileBytes() override;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // Throws "Unable to open file "PATH"" when reading fails, and "File "PATH"
    // changed while it was being read" when the second reading differs.
    std::size_t read(char* buffer, std::size_t size) override;
    void rewind() override;

    // A size to reserve for the whole content: the file's size when known.
    std::size_t sizeHint() const { return m_sizeHint; }

private:
    bool fillBlock();
    void checkBlock();

    std::string m_path;
    int m_fd = -1;
    bool m_rereadable = false;
    std::size_t m_sizeHint = 0;
    std::vector<char> m_block; // the block being handed on
    std::size_t m_blockFill = 0;
    std::size_t m_blockUsed = 0;
    bool m_ended = false;
    bool m_checking = false; // the second reading or later
    std::size_t m_blockIndex = 0;
    std::vector<std::uint64_t> m_blockHashes; // of the first reading
    std::string m_held; // a pipe's bytes, from the first reading
    std::size_t m_heldUsed = 0;
};

// The whole file's bytes, read with the file opened for reading only. Throws
// Error "Unable to open file "PATH"" (the path unchanged) when it cannot be read.
std::string readWholeFile(const std::string& path);

} // namespace esiti
