#pragma once

#include "Database.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace esiti {

// One address's fate in a harvest: a row of the table scaricamento.
struct FetchRecord {
    std::string address; // as listed (a dataset's: resolved against its index)
    std::optional<std::int64_t> listLine;
    std::optional<std::int64_t> indexId; // the row of the index that listed it
    std::string listColumns; // the list's other columns, as a JSON object; empty for none
    std::string finalAddress;
    std::string when; // ISO 8601, UTC
    std::string outcome; // ok, non-modificato, non-trovato, ...
    std::optional<std::int64_t> httpStatus;
    std::string contentType;
    std::optional<std::int64_t> size;
    std::string sha256;
    std::string etag;
    std::string lastModified;
    std::string message;
    std::string path; // the saved file, as the archive's table file names it
    bool tlsNotVerified = false;
};

// The copy an address's last successful visit left.
struct KeptCopy {
    std::string path;
    std::string sha256;
    std::string etag;
    std::string lastModified;
    std::optional<std::int64_t> size;
};

// The record of every harvest in the archive: its own table beside the files'.
// Rows are committed in batches of about a second, so that a run stopped
// midway keeps what it did up to then.
class HarvestRecord {
public:
    // Opens the archive at `path`, which must already have the archive's layout,
    // and adds the table when it is missing. Throws Error.
    explicit HarvestRecord(const std::string& path);
    ~HarvestRecord();

    // Returns the row's id.
    std::int64_t add(const FetchRecord& record);
    // Commits what is pending.
    void commit();

    // The latest copy kept of `address` (by an ok or non-modificato visit).
    std::optional<KeptCopy> lastKept(const std::string& address);
    // The file saved for each content, by its SHA-256.
    std::map<std::string, std::string> savedByContent();
    // The addresses whose latest visit failed, each with the index that listed it
    // (none for an address of a list).
    std::vector<std::pair<std::string, std::optional<std::int64_t>>> failedLastTime();
    // Files saved by an earlier run that is not yet in the archive's files.
    std::vector<std::string> savedNotArchived();
    // Links each row without a file to the archive's file at its path.
    void linkFiles();

private:
    void beginIfNeeded();

    Database m_database;
    std::unique_ptr<Database::Transaction> m_batch;
    std::int64_t m_batchStarted = 0;
};

// Whether a harvest wrote the archive: it has the table scaricamento.
bool hasHarvestRecord(Database& database);

// The start of a query on each address at its latest visit: the common table
// "visita", with scaricamento's columns, the body it belongs to ("ente": the
// file's entePubblicatore, else the address's host) and "fallito" (1 when the
// visit gave no file).
extern const std::string_view latestHarvestVisits;

} // namespace esiti
