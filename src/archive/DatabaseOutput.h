#pragma once

#include "CheckRun.h"

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace esiti {

class Archive;

// What a run did to the archive, file by file.
struct ArchiveCounts {
    std::size_t added = 0;
    std::size_t replaced = 0; // same path, other content
    std::size_t unchanged = 0; // same path, same content: left as it was
    std::size_t kept = 0; // could not be read now, its earlier reading kept
    std::size_t unreadable = 0; // of those added or replaced, not read whole
};

// The archive of a run's files in one SQLite database: each file's lots,
// parties and findings, read along the check's own reading on its thread, then
// written on the run's thread in the order of the files, whole files in each
// transaction. The layout is ArchiveLayout's.
class DatabaseOutput : public CheckOutput {
public:
    // Opens the database at `path`, making it when missing. Throws Error, with
    // nothing written, for a file that is not such a database, one of another
    // layout, or one that another run keeps busy for a few seconds.
    explicit DatabaseOutput(const std::string& path, std::string datasetsFolder = {});
    ~DatabaseOutput() override;

    // A file alone in its round is written as it is read.
    void round(const std::vector<FileToCheck>& files) override { m_alone = files.size() == 1; }
    std::unique_ptr<FileOutput> file(
        const std::string& path, std::ostream& out, std::ostream& err) override;
    // Commits the last files and the findings across files.
    void finish(const PublicationResult& result, std::ostream& out) override;

    ArchiveCounts counts() const;

private:
    friend class FileRecord;
    std::unique_ptr<Archive> m_archive;
    std::string m_datasetsFolder;
    // The content of each file stored, by its path there, as the run began.
    std::map<std::string, std::string> m_stored;
    std::atomic<std::size_t> m_unchanged = 0;
    bool m_alone = false;
};

// The path a file has in the archive: absolute, in UTF-8.
std::string archivePath(const std::string& path);

} // namespace esiti
