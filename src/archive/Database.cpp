/*
 * Carries the archive's queries to SQLite and turns a failed status into an Error in the caller's
 * words. A Statement goes through prepare, bind, step and column reads; its status codes pass
 * through Database::check, which picks the words and asks reasonOf for a reason where one is
 * added. Statements prepared through statement() live as long as the connection and must go before
 * it closes. A Transaction wraps the statements run on the same connection between its start and
 * its commit.
 */
#include "Database.h"

#include "Error.h"
#include "FileSystem.h"
#include "SystemPhrases.h"
#include "SystemReason.h"

#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace esiti {

namespace {

// Checked every this many virtual-machine steps: often enough to stop within a
// fraction of a second, rarely enough to cost nothing.
constexpr int progressSteps = 100000;

// SQLite calls this while a statement runs; a nonzero result stops the statement with
// SQLITE_INTERRUPT, which check() tells as tooLong.
int pastDeadline(void* deadline)
{
    const auto* limit = static_cast<const std::chrono::steady_clock::time_point*>(deadline);
    return std::chrono::steady_clock::now() > *limit ? 1 : 0;
}

// Why SQLite failed, in the run's language: the system's own reason when a call
// to the system failed, else what SQLite's code means. SQLite's message is
// English, and names its own internals.
std::string reasonOf(sqlite3* db, int status)
{
    // The handle can be null when SQLite had no memory to make one, so it is tested before being
    // asked.
    if (const int system = db ? sqlite3_system_errno(db) : 0) {
#ifdef _WIN32
        return reasonOfWindowsError(static_cast<unsigned long>(system)).told;
#else
        return reasonOfErrno(system).told;
#endif
    }
    // The low byte is the primary code and the higher bits are detail: SQLITE_IOERR_READ is 266,
    // and 266 & 0xff gives 10, SQLITE_IOERR. The default case still tells the full number.
    switch (status & 0xff) {
    case SQLITE_FULL:
        return reasonOfErrno(ENOSPC).told;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return reasonOfErrno(EACCES).told;
    case SQLITE_IOERR:
        return reasonOfErrno(EIO).told;
    case SQLITE_CANTOPEN:
        return reasonOfErrno(ENOENT).told;
    case SQLITE_TOOBIG:
        return reasonOfErrno(EFBIG).told;
    case SQLITE_NOMEM:
        return say(phrases::ReasonOutOfMemory);
    case SQLITE_CORRUPT:
        return say(phrases::ReasonDamaged);
    case SQLITE_READONLY:
        return say(phrases::ReasonDatabaseReadOnly);
    default:
        return say(phrases::ReasonDatabaseError, std::to_string(status));
    }
}

} // namespace

void Database::countNoMemory()
{
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

Database::Database(const std::string& path, Access access, DatabaseWords words)
    : m_path(path)
    , m_words(std::move(words))
{
    // NOMUTEX leaves out SQLite's own locking of the connection, so callers must keep it to one
    // thread at a time.
    const int flags = SQLITE_OPEN_NOMUTEX
        | (access == Access::ReadOnly ? SQLITE_OPEN_READONLY
                                      : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Opening does not read the file's header yet: a file that is no database is refused by the
    // first statement that reads it.
    const int opened = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
    if (opened != SQLITE_OK) {
        std::string reason = reasonOf(m_db, opened);
#ifndef _WIN32
        // SQLite keeps the errno of its last look around the file, not of the
        // refusal: a folder that cannot be written is asked directly.
        if (access == Access::ReadWrite && (opened & 0xff) == SQLITE_CANTOPEN) {
            // Made absolute first, because a bare name such as "a.db" has an empty parent path.
            const std::filesystem::path folder
                = std::filesystem::absolute(fileSystemPath(path)).parent_path();
            if (::access(folder.c_str(), W_OK | X_OK) != 0)
                reason = reasonOfErrno(errno).told;
        }
#endif
        // A failed open can still leave a handle to free, and the destructor does not run when the
        // constructor throws. The reason was taken before, while the handle existed.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw Error(m_words.cannotOpen.empty() ? m_words.failed : m_words.cannotOpen, reason);
    }
    // From here on statuses carry their detail, which check() needs to tell
    // SQLITE_READONLY_ROLLBACK from other read-only refusals.
    sqlite3_extended_result_codes(m_db, 1);
    // Nothing stored in the file by another tool acts on the program's own
    // statements: no trigger fires, no view's function with side effects runs.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Defensive mode refuses SQL that could damage the file's structure, such as direct writes to
    // the shadow tables of a full-text index.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // A run writing the archive holds it for a while: waited for.
    sqlite3_busy_timeout(m_db, 5000);
}

Database::~Database()
{
    // Finalized first: sqlite3_close refuses to close a connection that still has statements, and
    // member destruction would come too late.
    m_statements.clear();
    sqlite3_close(m_db);
}

void Database::check(int status)
{
    if (status == SQLITE_OK || status == SQLITE_DONE || status == SQLITE_ROW)
        return;
    switch (status & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw Error(m_words.busy);
    case SQLITE_NOTADB:
        throw Error(m_words.notDatabase);
    case SQLITE_INTERRUPT:
        throw Error(m_words.tooLong);
    case SQLITE_READONLY:
        if (status == SQLITE_READONLY_ROLLBACK && !m_words.halfWritten.empty())
            throw Error(m_words.halfWritten);
        // Other read-only refusals, or a caller without words for this one, get the general
        // message with its reason.
        [[fallthrough]];
    default:
        throw Error(m_words.failed, reasonOf(m_db, status));
    }
}

void Database::execute(const std::string& sql)
{
    // The script stops at its first failing statement; what ran before it stays unless a
    // transaction around it is rolled back.
    check(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr));
}

Database::Statement& Database::statement(const std::string& sql)
{
    // If preparing throws, the entry stays empty and the next call tries again. Callers using the
    // same text share one statement, so one must be done with its rows before another binds.
    std::unique_ptr<Statement>& prepared = m_statements[sql];
    if (!prepared)
        prepared = std::make_unique<Statement>(*this, sql);
    return *prepared;
}

std::int64_t Database::single(std::string_view sql)
{
    Statement statement(*this, sql);
    // A NULL value also gives 0. The local statement is finalized on return, so rows left unread
    // hold nothing open.
    return statement.step() ? statement.integer(0) : 0;
}

std::int64_t Database::lastInsertId() const
{
    // Read it right after the insert it belongs to: the next insert on this connection replaces
    // it, as when a lot's parties follow the lot.
    return sqlite3_last_insert_rowid(m_db);
}

void Database::waitWhenBusy(std::chrono::milliseconds wait)
{
    sqlite3_busy_timeout(m_db, static_cast<int>(wait.count()));
}

void Database::interruptAfter(std::chrono::milliseconds limit)
{
    if (limit.count() == 0) {
        // The handler goes before the deadline it points to.
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        m_deadline.reset();
        return;
    }
    // One fixed moment shared by the statements that follow, not a fresh allowance for each.
    m_deadline = std::chrono::steady_clock::now() + limit;
    sqlite3_progress_handler(m_db, progressSteps, pastDeadline, &*m_deadline);
}

Database::Statement::Statement(Database& database, std::string_view sql)
    : m_database(database)
{
    database.check(sqlite3_prepare_v3(database.m_db, sql.data(), static_cast<int>(sql.size()),
        SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr));
}

Database::Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

Database::Statement& Database::Statement::bind(int parameter, std::int64_t value)
{
    m_database.check(sqlite3_bind_int64(m_statement, parameter, value));
    return *this;
}

Database::Statement& Database::Statement::bind(int parameter, double value)
{
    m_database.check(sqlite3_bind_double(m_statement, parameter, value));
    return *this;
}

Database::Statement& Database::Statement::bind(int parameter, std::string_view text)
{
    // A view whose data pointer is null binds NULL, while an empty text with a real pointer binds
    // "".
    m_database.check(sqlite3_bind_text64(
        m_statement, parameter, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Database::Statement& Database::Statement::bindUncopied(int parameter, std::string_view text)
{
    // The binding keeps pointing at the caller's text even after step() resets the statement, so
    // bind again before stepping once that text is gone.
    m_database.check(sqlite3_bind_text64(
        m_statement, parameter, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
    return *this;
}

Database::Statement& Database::Statement::bindBlob(int parameter, std::string_view bytes)
{
    m_database.check(
        sqlite3_bind_blob64(m_statement, parameter, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    return *this;
}

Database::Statement& Database::Statement::bindNull(int parameter)
{
    m_database.check(sqlite3_bind_null(m_statement, parameter));
    return *this;
}

bool Database::Statement::step()
{
    const int status = sqlite3_step(m_statement);
    if (status == SQLITE_ROW)
        return true;
    // Resetting on failure too lets the statement be bound again; the status was kept beforehand
    // for check(). Bound values survive this reset.
    sqlite3_reset(m_statement);
    m_database.check(status);
    return false;
}

void Database::Statement::run()
{
    while (step()) {}
}

void Database::Statement::reset()
{
    // Needed when a caller stops before the last row: SQLite refuses to bind a statement still in
    // the middle of its rows.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

bool Database::Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::int64_t Database::Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Database::Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

std::string Database::Statement::text(int column) const
{
    // The bytes first, then their size, as SQLite asks.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column));
    // SQLite gives a null pointer for NULL and for a zero-length BLOB, so both become an empty
    // string; optionalText() tells NULL apart.
    return bytes ? std::string(bytes, size) : std::string();
}

std::optional<std::string> Database::Statement::optionalText(int column) const
{
    // The type is asked before the value is read, since a conversion by the read can leave it
    // undefined.
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

std::optional<std::int64_t> Database::Statement::optionalInteger(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return integer(column);
}

Database::Transaction::Transaction(Database& database, Kind kind)
    : m_database(database)
{
    // Deferred takes no lock until a statement needs one; Immediate takes the writer's lock at
    // once. If BEGIN fails, the constructor throws and no rollback is tried.
    database.execute(kind == Kind::Exclusive ? "BEGIN EXCLUSIVE"
            : kind == Kind::Immediate        ? "BEGIN IMMEDIATE"
                                             : "BEGIN");
}

Database::Transaction::~Transaction()
{
    // An error left the transaction open: none of it stays.
    if (m_open)
        sqlite3_exec(m_database.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::Transaction::commit()
{
    m_database.execute("COMMIT");
    // Cleared only after COMMIT succeeds, so a failed commit is still rolled back by the
    // destructor.
    m_open = false;
}

} // namespace esiti
