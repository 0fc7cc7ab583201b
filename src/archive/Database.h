#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace esiti {

// The words a refusal of the archive is told in, made by the caller in the run's
// language: what it says depends on whether the archive is being written or read.
struct DatabaseWords {
    std::string busy; // another run holds it
    std::string notDatabase; // the file is not an SQLite database
    std::string failed; // any other failure; SQLite's reason is added to it
    std::string halfWritten; // read-only, with a hot journal left by a stopped run
    std::string tooLong; // a query stopped by interruptAfter()
    std::string cannotOpen; // opening failed, with SQLite's reason; `failed` when empty
};

// One connection to an archive: the only code that calls SQLite. Triggers are
// off and the schema is not trusted, so that nothing another tool stored in the
// file runs on the program's statements. Every failure is an Error in the
// caller's words (DatabaseWords).
class Database {
public:
    enum class Access { ReadOnly, ReadWrite };

    // Before any database is opened in the process: SQLite counts no memory in
    // use, which takes a lock at every allocation. Harmless later, when it is
    // refused.
    static void countNoMemory();

    // Opens `path` (ReadWrite makes it when missing). Throws Error.
    Database(const std::string& path, Access access, DatabaseWords words);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    class Statement {
    public:
        Statement(Database& database, std::string_view sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        // Parameters count from 1. Texts are copied by SQLite.
        Statement& bind(int parameter, std::int64_t value);
        Statement& bind(int parameter, int value) { return bind(parameter, std::int64_t(value)); }
        Statement& bind(int parameter, double value);
        Statement& bind(int parameter, std::string_view text);
        Statement& bind(int parameter, const char* text)
        {
            return bind(parameter, std::string_view(text));
        }
        Statement& bind(int parameter, const std::string& text)
        {
            return bind(parameter, std::string_view(text));
        }
        // Not copied: the text must outlive the statement's next step. For
        // rows written by the thousand.
        Statement& bindUncopied(int parameter, std::string_view text);
        Statement& bindBlob(int parameter, std::string_view bytes);
        Statement& bindNull(int parameter);
        template <typename T> Statement& bind(int parameter, const std::optional<T>& value)
        {
            return value ? bind(parameter, *value) : bindNull(parameter);
        }

        // True while there is a row; false at the end, when the statement is
        // reset for its next use.
        bool step();
        // Steps to the end.
        void run();
        void reset();

        bool isNull(int column) const;
        std::int64_t integer(int column) const;
        double real(int column) const;
        std::string text(int column) const; // also a BLOB's bytes
        std::optional<std::string> optionalText(int column) const;
        std::optional<std::int64_t> optionalInteger(int column) const;

    private:
        Database& m_database;
        sqlite3_stmt* m_statement = nullptr;
    };

    // A transaction that is rolled back unless committed.
    class Transaction {
    public:
        enum class Kind { Deferred, Immediate, Exclusive };
        explicit Transaction(Database& database, Kind kind = Kind::Deferred);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        Database& m_database;
        bool m_open = true;
    };

    // Runs a script of statements without values (the layout, pragmas).
    void execute(const std::string& sql);
    // The statement of `sql` prepared once for the connection's life.
    Statement& statement(const std::string& sql);
    // The first column of the first row, 0 when there is none.
    std::int64_t single(std::string_view sql);
    std::int64_t lastInsertId() const;
    // How long a statement waits for another connection's lock.
    void waitWhenBusy(std::chrono::milliseconds wait);
    // Statements running after `limit` from now are stopped and told with
    // words.tooLong; zero lifts the limit.
    void interruptAfter(std::chrono::milliseconds limit);

    const std::string& path() const { return m_path; }
    // Throws the Error for a status that is not a success.
    void check(int status);

private:
    std::string m_path;
    DatabaseWords m_words;
    sqlite3* m_db = nullptr;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    std::unordered_map<std::string, std::unique_ptr<Statement>> m_statements;
};

} // namespace esiti
