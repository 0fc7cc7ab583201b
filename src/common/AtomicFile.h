#pragma once

#include "Error.h"

#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace esiti {

// The error "Unable to create file "PATH"", with the system's reason when known.
Error unableToCreate(const std::string& path);
Error unableToCreate(const std::string& path, SystemReason reason);

// Replaces the file at `path` whole with `bytes`: they go to a new temporary file
// in the same folder, which is renamed over `path` only once complete. A link
// planted under `path` is replaced, never followed; on any failure the previous
// file stays as it was and no temporary file is left.
// Throws Error "Unable to create file "PATH"".
void writeFileAtomically(const std::string& path, std::string_view bytes);

// The same for bytes given in pieces, written one after the other.
void writeFileAtomically(const std::string& path, std::span<const std::string_view> pieces);

// Where an output goes, as every output of the program is written: "-" is
// standard output; a device or a pipe is written in place, never replaced by a
// file; any other name is a file, replaced whole once complete (a link under it
// too). Decided once, before anything is written.
enum class OutputKind { StandardOutput, DeviceOrPipe, File };
OutputKind outputKind(const std::string& output);

// Writes to standard output; throws Error "Unable to write the report to standard
// output" when anything written was lost (after finishStandardOutput, which flushes).
void writeToStandardOutput(std::ostream& out, std::string_view bytes);
void finishStandardOutput(std::ostream& out);

// Writes the pieces one after the other to `output` of that kind (standard output
// is `out`). Throws Error "Unable to create file "PATH"" or as writeToStandardOutput.
void writeOutput(std::span<const std::string_view> pieces, const std::string& output,
    OutputKind kind, std::ostream& out);

// A new file beside `path` that replaces it whole: its bytes go in through
// write(), or through newPath() for a library that opens files by name, and
// commit() renames it over `path`. Until then the file at `path` stays as it was;
// destroyed without commit(), the new file is removed. A link planted under
// `path` is replaced, never followed. Every failure throws Error "Unable to
// create file "PATH"".
class ReplacingFile {
public:
    explicit ReplacingFile(const std::string& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // The file it replaces.
    const std::string& path() const { return m_path; }
    // The new file's name; it exists, empty, from the start.
    const std::string& newPath() const { return m_newPath; }
    // The same name as the C library's fopen() takes it, for a library that opens
    // files so: on Windows in the system's ANSI code page, or its short form when
    // that code page cannot spell it; else newPath(). Throws when neither can.
    std::string newPathForCLibrary() const;
    void write(std::string_view bytes);
    void commit();

private:
    std::string m_path;
    std::string m_newPath;
#ifdef _WIN32
    std::wstring m_wideNewPath; // as the system names it, also for an interruption
    void* m_handle = nullptr; // the new file's, open until commit()
#else
    int m_fd = -1; // the new file's, open until commit()
#endif
    bool m_committed = false;
};

// Whether `path` names, through links too, an existing file that is neither a
// regular file nor a folder: a device or a pipe, which renaming a new file over
// it would replace instead of writing to.
bool isDeviceOrPipe(const std::string& path);

// Writes the pieces into the existing device or pipe at `path`, in place.
// Throws Error "Unable to create file "PATH"".
void writeIntoDevice(const std::string& path, std::span<const std::string_view> pieces);

// The same piece by piece, for output made as it is written.
class DeviceFile {
public:
    explicit DeviceFile(const std::string& path);
    ~DeviceFile();
    DeviceFile(const DeviceFile&) = delete;
    DeviceFile& operator=(const DeviceFile&) = delete;

    void write(std::string_view bytes);
    // Throws when the bytes could not all be written.
    void close();

private:
    std::string m_path;
#ifdef _WIN32
    std::unique_ptr<ReplacingFile> m_file; // every output is a file there
#else
    int m_fd = -1;
#endif
};

} // namespace esiti
