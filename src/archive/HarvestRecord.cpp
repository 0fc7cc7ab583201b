/*
 * Keeps one row per visit in the table scaricamento and answers from it what a later run asks:
 * which copy of an address is held, which contents are saved, which addresses failed last, which
 * files still await the archive. add() writes inside the open batch, which beginIfNeeded() starts
 * and renews and commit() closes; the queries go through the same m_database, so they see rows of
 * that batch too. linkFiles() matches rows to the table file by path, so it has to run after the
 * files have been entered there. The text at the end starts queries that need only the latest
 * visit of an address.
 */
#include "HarvestRecord.h"

#include "ArchivePhrases.h"

#include <chrono>

namespace esiti {

namespace {

// The record of harvests: one row per address and visit, the latest last. The
// archive's files are found by their path (file.percorso); file_id follows it.
constexpr const char* layout = R"sql(
CREATE TABLE IF NOT EXISTS scaricamento (
    id INTEGER PRIMARY KEY,
    indirizzo TEXT NOT NULL,
    riga_elenco INTEGER,
    indice_id INTEGER REFERENCES scaricamento(id) ON DELETE SET NULL,
    indirizzo_finale TEXT,
    quando TEXT NOT NULL,
    esito TEXT NOT NULL,
    stato_http INTEGER,
    tipo_contenuto TEXT,
    dimensione INTEGER,
    sha256 TEXT,
    etag TEXT,
    ultima_modifica TEXT,
    messaggio TEXT,
    file_id INTEGER REFERENCES file(id) ON DELETE SET NULL,
    percorso TEXT,
    colonne_elenco TEXT,
    tls_non_verificato INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS scaricamento_indirizzo ON scaricamento(indirizzo, id);
CREATE INDEX IF NOT EXISTS scaricamento_sha256 ON scaricamento(sha256);
CREATE INDEX IF NOT EXISTS scaricamento_percorso ON scaricamento(percorso);
)sql";

// The outcomes failedLastTime() treats as failed, written as a ready SQL list because it is pasted
// into the statement rather than bound. An outcome that is not listed here is not returned by
// failedLastTime(), whereas latestHarvestVisits counts everything except ok and non-modificato as
// fallito. A new kind of failure therefore has to be added here by hand.
constexpr const char* failures = "('non-trovato', 'errore-http', 'timeout', 'errore-rete', "
                                 "'errore-tls', 'pagina-html', 'non-xml', 'troppo-grande', "
                                 "'indirizzo-non-valido')";

// Builds the messages before the database is opened: the constructor calls this in its initializer
// list, so it can depend on the path alone and not on any member.
DatabaseWords wordsFor(const std::string& path)
{
    using namespace phrases;
    DatabaseWords words;
    words.busy = say(ArchiveBusy, path);
    // The wording for writing, not the one for the page: it tells the user that the file was left
    // unchanged and that -o can name another.
    words.notDatabase = say(ArchiveNotSqliteForWriting, path);
    words.failed = say(ArchiveCannotWrite, path);
    // Shares its phrase with failed, so the user reads the same sentence in both cases.
    words.tooLong = say(ArchiveCannotWrite, path);
    return words;
}

// Reads the steady clock, so a change of the system time neither stretches nor cuts a batch. The
// number means nothing by itself and serves only to be subtracted from another one. The cast drops
// fractions: a batch begun at 10.9 counts as 10, and at 11.0 the difference is already 1, while
// from 10.0 to 10.9 it is still 0. A batch can thus become due after anything up to one second.
std::int64_t secondsNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Opens the database for reading and writing and makes sure the table exists before any other
// method can run. The layout refers to the table file, but SQLite does not check that it exists
// when scaricamento is created, so an archive without its own layout would only fail later, when
// rows are written or files are looked up.
HarvestRecord::HarvestRecord(const std::string& path)
    : m_database(path, Database::Access::ReadWrite, wordsFor(path))
{
    m_database.execute("PRAGMA foreign_keys = ON");
    // Immediate asks for the write lock at the start, so another run that is writing shows up here
    // and not halfway through the layout.
    Database::Transaction making(m_database, Database::Transaction::Kind::Immediate);
    // The IF NOT EXISTS clauses leave an existing table as it is. A column added to the layout
    // would therefore not reach archives that already have the table; those would need a change of
    // their own.
    m_database.execute(layout);
    making.commit();
}

// Saves the last batch, which no later add() would close. The members go in reverse order of
// declaration, so m_batch is gone before the m_database it works on; keep the two declared in that
// order.
HarvestRecord::~HarvestRecord()
{
    // A destructor is noexcept by default, so an exception leaving it would end the program. A
    // caller that wants to learn of a failed commit has to call commit() itself before the object
    // goes.
    try {
        commit();
    } catch (...) {
        // Rolled back: the next run visits those addresses again.
    }
}

// Makes sure a batch is open and not yet due, so that add() can simply insert. Many rows share one
// commit, because a commit for each row would make SQLite wait for the disk each time.
void HarvestRecord::beginIfNeeded()
{
    // The age is looked at only when a row is about to be added; no timer runs. With a batch begun
    // at second 100, a row at 100 joins it, and a row at 101 first commits the earlier ones and
    // then opens a new batch. If no further row comes, the batch and its write lock stay until
    // commit(), linkFiles() or the destructor.
    if (m_batch && secondsNow() - m_batchStarted >= 1)
        commit();
    // Also true right after the commit above, which leaves m_batch empty.
    if (!m_batch) {
        // If the lock cannot be had and this throws, m_batch stays empty and the next add() tries
        // again.
        m_batch = std::make_unique<Database::Transaction>(
            m_database, Database::Transaction::Kind::Immediate);
        // Taken after the transaction has begun, so time spent waiting for the lock does not count
        // towards the age of the batch.
        m_batchStarted = secondsNow();
    }
}

// Closes the open batch, whether it is due or not. The next add() opens another.
void HarvestRecord::commit()
{
    // Nothing pending is not an error, so this may be called twice in a row or before the first
    // add().
    if (!m_batch)
        return;
    // Moved out of the member first, so that m_batch is empty even if the commit throws. Otherwise
    // the next add() would take the failed transaction for an open batch and go on inserting into
    // it. The local pointer destroys the transaction on either way out.
    std::unique_ptr<Database::Transaction> batch = std::move(m_batch);
    batch->commit();
}

// Inserts a new row for each visit and leaves earlier rows of the same address alone; the queries
// below find the latest by the highest id. With foreign keys on, a listLine is free, but an
// indexId must be the id of an existing row, so an index has to be added before the datasets it
// lists.
std::int64_t HarvestRecord::add(const FetchRecord& record)
{
    // Has to come before the insert, or the row would be committed by itself and a due batch would
    // not be closed.
    beginIfNeeded();
    // Turns an empty string into NULL, which the queries rely on: a visit that timed out has an
    // empty path, is stored with percorso NULL and is so passed over by lastKept() and
    // savedNotArchived(). The address, the time and the outcome are bound without it, because
    // their columns are NOT NULL.
    const auto text = [](const std::string& value) {
        return value.empty() ? std::nullopt : std::optional<std::string>(value);
    };
    // file_id is left out and starts as NULL; linkFiles() fills it once the archive knows the
    // file.
    Database::Statement& insert = m_database.statement(
        "INSERT INTO scaricamento (indirizzo, riga_elenco, indice_id, indirizzo_finale, quando, "
        "esito, stato_http, tipo_contenuto, dimensione, sha256, etag, ultima_modifica, messaggio, "
        "percorso, colonne_elenco, tls_non_verificato) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)");
    // The numbers follow the order of the columns in the statement, not that of the fields in
    // FetchRecord: listColumns comes fourth in the struct but is bound as 15. A new column needs
    // its name, its placeholder and its bind changed together.
    insert.bind(1, record.address)
        .bind(2, record.listLine)
        .bind(3, record.indexId)
        .bind(4, text(record.finalAddress))
        .bind(5, record.when)
        .bind(6, record.outcome)
        .bind(7, record.httpStatus)
        .bind(8, text(record.contentType))
        .bind(9, record.size)
        .bind(10, text(record.sha256))
        .bind(11, text(record.etag))
        .bind(12, text(record.lastModified))
        .bind(13, text(record.message))
        .bind(14, text(record.path))
        .bind(15, text(record.listColumns))
        .bind(16, record.tlsNotVerified ? 1 : 0);
    insert.run();
    // Read before any other insert on this connection, which would replace it. The id can be used
    // at once as the indexId of further rows, even though the batch is not yet committed.
    return m_database.lastInsertId();
}

// Looks for the newest successful row with a path, not simply for the newest row, so a failure
// does not hide an older copy: with an ok visit in row 5 and a timeout in row 9, row 5 is
// returned. The result is empty when no successful visit left a path. Whether the file is still on
// disk is not checked here.
std::optional<KeptCopy> HarvestRecord::lastKept(const std::string& address)
{
    Database::Statement& query = m_database.statement(
        "SELECT percorso, sha256, etag, ultima_modifica, dimensione FROM scaricamento "
        "WHERE indirizzo = ?1 AND esito IN ('ok', 'non-modificato') AND percorso IS NOT NULL "
        "ORDER BY id DESC LIMIT 1");
    query.bind(1, address);
    std::optional<KeptCopy> kept;
    if (query.step()) {
        // The path is read directly because the query excludes NULL. The other texts go back from
        // NULL to an empty string, undoing what add() did. The size stays optional, since 0 would
        // pass for a real size.
        kept = KeptCopy{query.text(0), query.optionalText(1).value_or(""),
            query.optionalText(2).value_or(""), query.optionalText(3).value_or(""),
            query.optionalInteger(4)};
        // Only one step was taken, so the statement has not reached its end and would keep its
        // read open. The values are taken out first, as the reset ends the row. When step() finds
        // nothing the statement is already finished.
        query.reset();
    }
    return kept;
}

// Lets a caller recognise by its hash a content that is already saved. Only ok visits count here;
// a non-modificato row is left out even when it has a path and a hash.
std::map<std::string, std::string> HarvestRecord::savedByContent()
{
    Database::Statement& query = m_database.statement(
        "SELECT sha256, percorso FROM scaricamento WHERE esito = 'ok' AND sha256 IS NOT NULL "
        "AND percorso IS NOT NULL ORDER BY id");
    std::map<std::string, std::string> saved;
    // Rows come by ascending id and each overwrites an earlier one with the same hash, so the
    // latest path wins: a hash saved as a.xml in row 3 and as b.xml in row 8 ends up with b.xml.
    while (query.step())
        saved.insert_or_assign(query.text(0), query.text(1));
    return saved;
}

// Judges each address by its highest id alone: after a timeout in row 4 and an ok in row 7 it is
// not returned, and in the opposite order it is. The addresses come in the order of those latest
// visits. The index is also missing when its row has been deleted, since the foreign key then sets
// indice_id to NULL.
std::vector<std::pair<std::string, std::optional<std::int64_t>>> HarvestRecord::failedLastTime()
{
    // Only the constant list of failures is joined into the text, so the statement is the same at
    // each call and has nothing to bind.
    Database::Statement& query = m_database.statement(
        std::string("SELECT s.indirizzo, s.indice_id FROM scaricamento s WHERE s.id = "
                    "(SELECT max(id) FROM scaricamento t WHERE t.indirizzo = s.indirizzo) "
                    "AND s.esito IN ")
        + failures + " ORDER BY s.id");
    std::vector<std::pair<std::string, std::optional<std::int64_t>>> failed;
    while (query.step())
        failed.emplace_back(query.text(0), query.optionalInteger(1));
    return failed;
}

// Compares the paths as text with those in the table file and does not look at file_id, so it
// gives the right answer before linkFiles() has run. A path written differently in the two tables
// counts as not archived. DISTINCT is needed because several visits of an address can name the
// same saved file.
std::vector<std::string> HarvestRecord::savedNotArchived()
{
    Database::Statement& query = m_database.statement(
        "SELECT DISTINCT s.percorso FROM scaricamento s WHERE s.esito IN ('ok', 'non-modificato') "
        "AND s.percorso IS NOT NULL AND NOT EXISTS (SELECT 1 FROM file f WHERE f.percorso = "
        "s.percorso) ORDER BY s.percorso");
    std::vector<std::string> paths;
    while (query.step())
        paths.push_back(query.text(0));
    return paths;
}

// Besides filling empty links it corrects outdated ones. If a row has file_id 12 and the file at
// its path now has id 30, it gets 30; if no file has that path any more, it gets NULL.
void HarvestRecord::linkFiles()
{
    // SQLite does not allow a transaction inside another on one connection, so a pending batch has
    // to be closed before the next line begins its own. This also saves the rows added last before
    // they are linked.
    commit();
    Database::Transaction linking(m_database, Database::Transaction::Kind::Immediate);
    // IS NOT treats NULL as an ordinary value, where a plain inequality would give NULL and skip a
    // row whose file has vanished. Rows that already have the right link are not written again.
    m_database.execute("UPDATE scaricamento SET file_id = (SELECT f.id FROM file f WHERE "
                       "f.percorso = scaricamento.percorso) WHERE percorso IS NOT NULL AND "
                       "(file_id IS NULL OR file_id IS NOT (SELECT f.id FROM file f WHERE "
                       "f.percorso = scaricamento.percorso))");
    linking.commit();
}

// Asks the schema and creates nothing, so it also suits an archive that is only being read, where
// building a HarvestRecord would add the table. Call it before using latestHarvestVisits, which
// fails if scaricamento is missing.
bool hasHarvestRecord(Database& database)
{
    return database.single("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = "
                           "'scaricamento'")
        > 0;
}

// The text ends after the common tables, so the caller must append its own SELECT from visita. In
// an https address '://' is found at position 6, and 6 + 3 = 9 is where the host begins; it is cut
// at the next slash and put in lower case, with any port left on. A blank entePubblicatore falls
// back to that host. The LEFT JOIN keeps visits without a file, and the name comes through
// file_id, so linkFiles() should have run. The extern in the header gives this const its external
// linkage.
const std::string_view latestHarvestVisits = R"sql(
WITH ultimo AS (
    SELECT s.*, CASE WHEN instr(s.indirizzo, '://') > 0
        THEN substr(s.indirizzo, instr(s.indirizzo, '://') + 3) ELSE s.indirizzo END AS resto
    FROM scaricamento s
    WHERE s.id IN (SELECT max(id) FROM scaricamento GROUP BY indirizzo)
), visita AS (
    SELECT u.*, coalesce(nullif(trim(f.entePubblicatore), ''),
        lower(CASE WHEN instr(u.resto, '/') > 0 THEN substr(u.resto, 1, instr(u.resto, '/') - 1)
            ELSE u.resto END)) AS ente,
        u.esito NOT IN ('ok', 'non-modificato') AS fallito
    FROM ultimo u LEFT JOIN file f ON f.id = u.file_id
)
)sql";

} // namespace esiti
