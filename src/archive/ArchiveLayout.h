#pragma once

#include <cstdint>

namespace esiti {

class Database;

// The archive's layout in one place: its tables, indexes and views, and the
// version kept in PRAGMA user_version.
class ArchiveLayout {
public:
    static constexpr int Version = 2;

    // What a database holds, read inside the caller's transaction.
    struct Found {
        std::int64_t version = 0;
        bool empty = false; // no table, view or index at all
        bool complete = false; // the tables and views the page reads are there
        // The latest readings and the parties' figures wait for a writing run.
        bool figuresPending = false;
        // Each of the program's views is there with the text the program gave
        // it: none was replaced by another program.
        bool viewsAsMade = true;
    };
    static Found inspect(Database& database);

    // Makes the layout in an empty database, with the indexes that are kept up
    // to date row by row; the others wait for makeMissingIndexes().
    static void make(Database& database);
    // The program's views made again from their text, any other program's
    // version of them dropped.
    static void remakeViews(Database& database);
    // The indexes that are missing, made once the files are in.
    static void makeMissingIndexes(Database& database);
    // The first layout made the second in place, in the caller's transaction:
    // the views of the latest readings become tables filled now.
    static void upgradeFromFirst(Database& database);

    // The latest readings (lettura_ultima) and the parties' figures
    // (operatore_cifre) are kept by the writing run for the lots its files
    // touched: it notes each file's lots as they leave and as they are
    // written, and refreshes their figures in the same transaction.
    static void beginRun(Database& database);
    static void fileLeaving(Database& database, std::int64_t fileId);
    static void fileWritten(Database& database, std::int64_t fileId);
    static void refreshTouched(Database& database);
    // All of them again, from the rows.
    static void refreshWhole(Database& database);

    // Writes the version, which also makes the lock held a writer's.
    static void writeVersion(Database& database);
};

} // namespace esiti
