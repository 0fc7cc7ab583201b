#pragma once

#include <cstdint>

namespace esiti {

class Database;

// The archive's layout in one place: its tables, indexes and views, and the
// version kept in PRAGMA user_version.
class ArchiveLayout {
public:
    static constexpr int Version = 1;

    // What a database holds, read inside the caller's transaction.
    struct Found {
        std::int64_t version = 0;
        bool empty = false; // no table, view or index at all
        bool complete = false; // the tables and views the page reads are there
    };
    static Found inspect(Database& database);

    // Makes the layout in an empty database, with the indexes that are kept up
    // to date row by row; the others wait for makeMissingIndexes().
    static void make(Database& database);
    // The indexes that are missing, made once the files are in.
    static void makeMissingIndexes(Database& database);
    // Writes the version, which also makes the lock held a writer's.
    static void writeVersion(Database& database);
};

} // namespace esiti
