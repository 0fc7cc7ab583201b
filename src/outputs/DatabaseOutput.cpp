#include "DatabaseOutput.h"

#include "Amount.h"
#include "ArchivePhrases.h"
#include "AsciiCase.h"
#include "ByteSource.h"
#include "FileUri.h"
#include "Identifiers.h"
#include "OutputPhrases.h"
#include "Parties.h"
#include "Sha256.h"
#include "StreamingReader.h"
#include "TableReader.h"
#include "Utf16.h"
#include "XsdValues.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace esiti {

namespace {

// The layout, made in a new database. Columns are named after the format's
// elements; an amount or a date is a number or an ISO date only when valid, and
// its text as written is always kept beside it (_testo). Changing anything here
// means a new LayoutVersion.
constexpr const char* layout = R"sql(
CREATE TABLE file (
    id INTEGER PRIMARY KEY,
    percorso TEXT NOT NULL UNIQUE,
    sha256 TEXT,
    dimensione INTEGER,
    letto TEXT NOT NULL,
    tipo TEXT,
    versione TEXT,
    leggibile INTEGER NOT NULL,
    messaggio TEXT,
    titolo TEXT,
    abstract TEXT,
    dataPubblicazioneDataset TEXT,
    dataPubblicazioneDataset_testo TEXT,
    entePubblicatore TEXT,
    dataUltimoAggiornamentoDataset TEXT,
    dataUltimoAggiornamentoDataset_testo TEXT,
    annoRiferimento INTEGER,
    annoRiferimento_testo TEXT,
    urlFile TEXT,
    licenza TEXT,
    schema_valido INTEGER,
    errori INTEGER NOT NULL,
    avvisi INTEGER NOT NULL,
    note INTEGER NOT NULL
);
CREATE TABLE lotto (
    id INTEGER PRIMARY KEY,
    file_id INTEGER NOT NULL REFERENCES file(id) ON DELETE CASCADE,
    numero INTEGER NOT NULL,
    riga INTEGER,
    cig TEXT,
    codiceFiscaleProp TEXT,
    denominazione TEXT,
    oggetto TEXT,
    sceltaContraente TEXT,
    importoAggiudicazione REAL,
    importoAggiudicazione_testo TEXT,
    importoSommeLiquidate REAL,
    importoSommeLiquidate_testo TEXT,
    dataInizio TEXT,
    dataInizio_testo TEXT,
    dataUltimazione TEXT,
    dataUltimazione_testo TEXT,
    chiave_lotto TEXT NOT NULL,
    chiave_lotto_tipo TEXT NOT NULL
);
CREATE TABLE soggetto (
    id INTEGER PRIMARY KEY,
    lotto_id INTEGER NOT NULL REFERENCES lotto(id) ON DELETE CASCADE,
    elenco TEXT NOT NULL,
    raggruppamento INTEGER,
    codiceFiscale TEXT,
    identificativoFiscaleEstero TEXT,
    ragioneSociale TEXT,
    ruolo TEXT,
    chiave TEXT,
    segnaposto INTEGER NOT NULL,
    aggiudicatario INTEGER
);
CREATE TABLE segnalazione (
    id INTEGER PRIMARY KEY,
    file_id INTEGER NOT NULL REFERENCES file(id) ON DELETE CASCADE,
    lotto_id INTEGER REFERENCES lotto(id) ON DELETE CASCADE,
    riga INTEGER,
    gravita TEXT NOT NULL,
    codice TEXT NOT NULL,
    elemento TEXT,
    valore TEXT,
    messaggio TEXT NOT NULL,
    suggerimento TEXT,
    tra_file INTEGER NOT NULL
);
CREATE TABLE indice_dataset (
    id INTEGER PRIMARY KEY,
    file_id INTEGER NOT NULL REFERENCES file(id) ON DELETE CASCADE,
    numero INTEGER NOT NULL,
    riga INTEGER,
    identificativo TEXT,
    linkDataset TEXT,
    dataUltimoAggiornamento TEXT,
    percorso_dataset TEXT,
    dataset_file_id INTEGER REFERENCES file(id) ON DELETE SET NULL
);
-- One row per lot of a body: a lot reappears in each year's file with its sums
-- paid updated, and this is its latest reading (by annoRiferimento, then the
-- file's last update, then its path). A lot is known by the proposing body's
-- code and its CIG; one without a valid CIG by the body's code, the amount
-- awarded, the procedure and the winners' codes (chiave_lotto_tipo 'composta').
CREATE VIEW lotto_ultimo AS
SELECT id, file_id, numero, riga, cig, codiceFiscaleProp, denominazione, oggetto,
    sceltaContraente, importoAggiudicazione, importoAggiudicazione_testo,
    importoSommeLiquidate, importoSommeLiquidate_testo, dataInizio, dataInizio_testo,
    dataUltimazione, dataUltimazione_testo, chiave_lotto, chiave_lotto_tipo,
    annoRiferimento, entePubblicatore, percorso, letture
FROM (
    SELECT l.*, f.annoRiferimento, f.entePubblicatore, f.percorso,
        count(*) OVER (PARTITION BY l.chiave_lotto) AS letture,
        row_number() OVER (PARTITION BY l.chiave_lotto ORDER BY f.annoRiferimento DESC,
            f.dataUltimoAggiornamentoDataset DESC, f.percorso DESC, l.numero DESC) AS ordine
    FROM lotto l JOIN file f ON f.id = l.file_id
)
WHERE ordine = 1;

-- One row per winner of each lot, in the lot's latest reading; a grouping's
-- members are a row each.
CREATE VIEW aggiudicazione AS
SELECT l.id AS lotto_id, l.chiave_lotto, l.cig, l.codiceFiscaleProp, l.denominazione,
    l.oggetto, l.sceltaContraente, l.importoAggiudicazione, l.importoSommeLiquidate,
    l.annoRiferimento, l.entePubblicatore, s.raggruppamento, s.codiceFiscale,
    s.identificativoFiscaleEstero, s.ragioneSociale, s.ruolo, s.chiave, s.segnaposto
FROM lotto_ultimo l JOIN soggetto s ON s.lotto_id = l.id
WHERE s.elenco = 'aggiudicatari';

-- One row per party, by its key; a placeholder key (segnaposto: none, ND, one
-- digit repeated) never joins parties, so each of its names is a row of its own.
-- Lots are counted in their latest reading, each once per party. A lot won
-- jointly (by a grouping, or by several winners) counts whole for each of its
-- winners: the amounts of different parties do not add up to the total awarded.
-- Its three parts are put together by one grouping, not joined, so that it
-- takes one sort however many parties there are.
CREATE VIEW operatore AS
WITH parte AS MATERIALIZED (
    SELECT s.lotto_id, s.elenco, s.ragioneSociale, s.segnaposto,
        CASE WHEN s.segnaposto = 0 THEN s.chiave
            ELSE coalesce(s.chiave, '') || ' ' || upper(trim(coalesce(s.ragioneSociale, '')))
        END AS chiave
    FROM soggetto s JOIN lotto_ultimo l ON l.id = s.lotto_id
),
nome AS (
    SELECT chiave, ragioneSociale, nomi FROM (
        SELECT chiave, ragioneSociale, count(*) OVER (PARTITION BY chiave) AS nomi,
            row_number() OVER (PARTITION BY chiave ORDER BY count(*) DESC, ragioneSociale)
                AS ordine
        FROM parte WHERE ragioneSociale IS NOT NULL GROUP BY chiave, ragioneSociale)
    WHERE ordine = 1
),
vinto AS (
    SELECT v.chiave, v.lotto_id, l.importoAggiudicazione, l.importoSommeLiquidate
    FROM (SELECT DISTINCT chiave, lotto_id FROM parte WHERE elenco = 'aggiudicatari') v
        JOIN lotto l ON l.id = v.lotto_id
)
SELECT chiave, max(segnaposto) AS segnaposto, max(ragioneSociale) AS ragioneSociale,
    coalesce(max(nomi), 0) AS nomi, count(DISTINCT partecipato) AS lotti_partecipati,
    count(vinto) AS lotti_aggiudicati, sum(aggiudicato) AS importoAggiudicazione,
    sum(liquidato) AS importoSommeLiquidate
FROM (
    SELECT chiave, segnaposto, NULL AS ragioneSociale, NULL AS nomi, lotto_id AS partecipato,
        NULL AS vinto, NULL AS aggiudicato, NULL AS liquidato
    FROM parte
    UNION ALL
    SELECT chiave, 0, ragioneSociale, nomi, NULL, NULL, NULL, NULL FROM nome
    UNION ALL
    SELECT chiave, 0, NULL, NULL, NULL, lotto_id, importoAggiudicazione, importoSommeLiquidate
    FROM vinto
)
GROUP BY chiave;
)sql";

// The layout's indexes, on what queries join and filter by. Those whose keys
// come in the order rows are added (a file's, a lot's) are kept up to date row
// by row from the start, which costs little: each row goes at their end.
constexpr std::string_view rowByRowIndexes = R"sql(
CREATE INDEX file_anno ON file(annoRiferimento);
CREATE INDEX lotto_file ON lotto(file_id, numero);
CREATE INDEX soggetto_lotto ON soggetto(lotto_id);
CREATE INDEX segnalazione_file ON segnalazione(file_id);
CREATE INDEX segnalazione_lotto ON segnalazione(lotto_id);
CREATE INDEX indice_dataset_file ON indice_dataset(file_id);
CREATE INDEX indice_dataset_dataset ON indice_dataset(dataset_file_id);
)sql";
// Those whose keys come in no order (codes, names) are made at the end of a run
// that made the database, each by one sort of its small table, rather than a
// row put in its place each time; a run that made one and was interrupted
// leaves them to the next.
constexpr std::string_view sortedIndexes = R"sql(
CREATE INDEX lotto_cig ON lotto(cig);
CREATE INDEX lotto_chiave ON lotto(chiave_lotto);
CREATE INDEX lotto_proponente ON lotto(codiceFiscaleProp);
CREATE INDEX soggetto_chiave ON soggetto(chiave);
)sql";

// An ISO date (YYYY-MM-DD) when the text is a valid date of years 1 to 9999;
// any time zone is left out, as the day is what the file means.
std::optional<std::string> isoDate(std::string_view text)
{
    const std::optional<DateValue> date = parseDate(trimBlanks(text));
    if (!date || date->year < 1 || date->year > 9999)
        return std::nullopt;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", static_cast<int>(date->year),
        date->month, date->day);
    return std::string(buffer);
}

// The year when the text is one, as written without blanks around.
std::optional<std::int64_t> yearNumber(std::string_view text)
{
    text = trimBlanks(text);
    std::int64_t year = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()
        || text.front() == '-')
        return std::nullopt;
    return year;
}

std::string nowUtc()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buffer;
}

// Rows of one table, kept until they are written: their values in order and
// their texts in one buffer, so that a batch of thousands of rows takes a few
// allocations rather than one for each text, and is freed at once.
class Rows {
public:
    enum class Kind : unsigned char { Null, Integer, Real, Text };
    struct Value {
        Kind kind = Kind::Null;
        union {
            std::int64_t integer;
            double real;
            std::size_t offset; // of a text, in the buffer
        };
        std::size_t size = 0; // of a text
    };

    explicit Rows(std::size_t columns)
        : m_columns(columns)
    {
    }

    Rows& null()
    {
        m_values.push_back({});
        return *this;
    }
    Rows& number(std::int64_t value)
    {
        Value& added = m_values.emplace_back();
        added.kind = Kind::Integer;
        added.integer = value;
        return *this;
    }
    Rows& numberOrNull(std::optional<std::int64_t> value)
    {
        return value ? number(*value) : null();
    }
    Rows& real(double value)
    {
        Value& added = m_values.emplace_back();
        added.kind = Kind::Real;
        added.real = value;
        return *this;
    }
    Rows& flag(bool value) { return number(value ? 1 : 0); }
    // NULL when empty; made well-formed UTF-8.
    Rows& text(std::string_view value)
    {
        if (value.empty())
            return null();
        Value& added = m_values.emplace_back();
        added.kind = Kind::Text;
        added.offset = m_texts.size();
        appendWellFormedUtf8(m_texts, value);
        added.size = m_texts.size() - added.offset;
        return *this;
    }
    Rows& textOrNull(const std::optional<std::string>& value)
    {
        return value ? text(*value) : null();
    }
    // Row `row` of `other`, as it is.
    void append(const Rows& other, std::size_t row)
    {
        for (std::size_t column = 0; column < m_columns; ++column) {
            Value value = other.m_values[row * m_columns + column];
            if (value.kind == Kind::Text) {
                const std::size_t offset = m_texts.size();
                m_texts.append(other.m_texts, value.offset, value.size);
                value.offset = offset;
            }
            m_values.push_back(value);
        }
    }

    std::size_t columns() const { return m_columns; }
    std::size_t size() const { return m_values.size() / m_columns; }
    bool empty() const { return m_values.empty(); }
    void clear()
    {
        m_values.clear();
        m_texts.clear();
    }
    const Value& at(std::size_t row, std::size_t column) const
    {
        return m_values[row * m_columns + column];
    }
    std::string_view textOf(const Value& value) const
    {
        return std::string_view(m_texts).substr(value.offset, value.size);
    }

private:
    std::size_t m_columns;
    std::vector<Value> m_values;
    std::string m_texts;
};

// riga, gravita, codice, elemento, valore, messaggio, suggerimento
constexpr std::size_t findingColumns = 7;

void addFinding(Rows& rows, const Finding& finding, std::uint32_t line)
{
    (line ? rows.number(line) : rows.null())
        .text(severityName(finding.severity()))
        .text(finding.code())
        .text(finding.element)
        .text(finding.value)
        .text(finding.message)
        .textOrNull(finding.suggestion);
}

// A lot's key across the years of its body: the proposing body's code and the
// CIG when it is a valid one; else the body's code, the amount awarded, the
// procedure and the winners' keys, sorted, which stay the same from one year's
// file to the next.
std::pair<std::string, std::string_view> lotKey(std::string_view bodyCode, std::string_view cig,
    std::string_view awarded, std::string_view procedure, const std::set<std::string>& winners)
{
    const std::string body = wellFormedUtf8(asciiUpper(trimBlanks(bodyCode)));
    const std::string cigKey = asciiUpper(trimBlanks(cig));
    if (checkCig(cigKey).verdict == CigCheck::Verdict::Valid)
        return {body + "|" + cigKey, "cig"};
    std::string key = body + "|";
    // A valid amount by its cents, however it is written (1000, 1000.00).
    if (const AmountReading amount = readAmount(awarded); amount.fault == AmountFault::None)
        key += std::to_string(amount.cents);
    else
        appendWellFormedUtf8(key, trimBlanks(awarded));
    key += '|';
    appendWellFormedUtf8(key, trimBlanks(procedure));
    key += '|';
    bool first = true;
    for (const std::string& winner : winners) {
        if (!first)
            key += ',';
        appendWellFormedUtf8(key, winner);
        first = false;
    }
    return {std::move(key), "composta"};
}

// Does `work` on each item given, in their order, on a thread of its own; at
// most `limit` items wait, so that a fast giver never holds much.
template <typename Item> class Handover {
public:
    explicit Handover(std::function<void(Item&)> work, std::size_t limit = 4)
        : m_work(std::move(work))
        , m_limit(limit)
        , m_thread([this] { loop(); })
    {
    }
    ~Handover() { close(); }
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;

    void give(Item item)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_items.size() < m_limit || m_failure; });
        if (!m_failure)
            m_items.push_back(std::move(item));
        m_changed.notify_all();
    }
    // Once every item given is done: the first exception of the work, if any.
    void finish()
    {
        close();
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
    }

private:
    void close()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    void loop()
    {
        for (;;) {
            Item item;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return !m_items.empty() || m_closed; });
                if (m_items.empty())
                    return;
                item = std::move(m_items.front());
                m_items.pop_front();
            }
            m_changed.notify_all();
            try {
                m_work(item);
            } catch (...) {
                const std::lock_guard lock(m_mutex);
                m_failure = std::current_exception();
                m_items.clear();
                m_changed.notify_all();
                return;
            }
        }
    }

    std::function<void(Item&)> m_work;
    std::size_t m_limit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_items;
    bool m_closed = false;
    std::exception_ptr m_failure;
    std::thread m_thread; // last: it starts once the rest is made
};

} // namespace

// The SQLite database of an archive, used by one thread at a time: the run's
// own, or the one reading a file alone in its round.
class Archive {
public:
    class Statement {
    public:
        Statement(Archive& archive, const char* sql)
            : m_archive(archive)
        {
            archive.check(sqlite3_prepare_v2(archive.m_db, sql, -1, &m_statement, nullptr));
        }
        ~Statement() { sqlite3_finalize(m_statement); }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        // A value bound on its own: NULL, a number, or a text that outlives the step.
        using Single = std::variant<std::monostate, std::int64_t, std::string_view>;
        // Binds the values from the first parameter on, in order.
        Statement& bind(std::initializer_list<Single> values)
        {
            sqlite3_reset(m_statement);
            int parameter = 0;
            for (const Single& value : values)
                bindOne(++parameter, value);
            return *this;
        }
        Statement& bindOne(int parameter, const Single& value)
        {
            if (const auto* number = std::get_if<std::int64_t>(&value))
                m_archive.check(sqlite3_bind_int64(m_statement, parameter, *number));
            else if (const auto* text = std::get_if<std::string_view>(&value))
                bindText(parameter, *text);
            else
                m_archive.check(sqlite3_bind_null(m_statement, parameter));
            return *this;
        }
        // Row `row` of `rows`, from parameter `first` on.
        Statement& bindRow(int first, const Rows& rows, std::size_t row)
        {
            for (std::size_t column = 0; column < rows.columns(); ++column) {
                const Rows::Value& value = rows.at(row, column);
                const int parameter = first + static_cast<int>(column);
                switch (value.kind) {
                case Rows::Kind::Null:
                    m_archive.check(sqlite3_bind_null(m_statement, parameter));
                    break;
                case Rows::Kind::Integer:
                    m_archive.check(sqlite3_bind_int64(m_statement, parameter, value.integer));
                    break;
                case Rows::Kind::Real:
                    m_archive.check(sqlite3_bind_double(m_statement, parameter, value.real));
                    break;
                case Rows::Kind::Text:
                    bindText(parameter, rows.textOf(value));
                    break;
                }
            }
            return *this;
        }
        void reset() { sqlite3_reset(m_statement); }
        // True while there is a row to read.
        bool step()
        {
            const int status = sqlite3_step(m_statement);
            if (status == SQLITE_ROW)
                return true;
            sqlite3_reset(m_statement);
            if (status != SQLITE_DONE)
                m_archive.check(status);
            return false;
        }
        void run()
        {
            while (step()) {}
        }
        std::int64_t integer(int column) { return sqlite3_column_int64(m_statement, column); }
        std::string string(int column)
        {
            const auto* text
                = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
            return text ? std::string(text) : std::string();
        }
        bool isNull(int column) { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

    private:
        void bindText(int parameter, std::string_view text)
        {
            // The text outlives the statement's step: no copy.
            m_archive.check(sqlite3_bind_text(
                m_statement, parameter, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
        }

        Archive& m_archive;
        sqlite3_stmt* m_statement = nullptr;
    };

    explicit Archive(const std::string& path)
        : m_path(path)
    {
        // No count of the memory in use, which takes a lock at every allocation;
        // refused, and harmless, once SQLite has been started in this process.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        const int status = sqlite3_open_v2(path.c_str(), &m_db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (status != SQLITE_OK) {
            const std::string reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(status);
            sqlite3_close(m_db);
            throw Error(say(phrases::ArchiveCannotOpen, path), reason);
        }
        try {
            prepare(path);
        } catch (...) {
            // A refused archive is closed as it is, untouched.
            close();
            throw;
        }
    }

    ~Archive() { close(); }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Waits for the archive, takes it for this run, makes its layout when it is
    // new, refuses one of another layout.
    void prepare(const std::string& path)
    {
        sqlite3_extended_result_codes(m_db, 1);
        // Another run writing the same archive is waited for this long.
        sqlite3_busy_timeout(m_db, 5000);
        // The lock taken at the start is kept to the end: a second run is told
        // the archive is busy rather than mixing its files with this run's.
        execute("PRAGMA locking_mode = EXCLUSIVE; PRAGMA foreign_keys = ON");
        // A bulk load: up to 64 MB of the pages being filled stay in memory until
        // the batch is committed, rather than being written out (each time after
        // syncing the journal) and read back. The journal still makes each batch
        // whole.
        execute("PRAGMA cache_size = -65536; PRAGMA temp_store = MEMORY");
        execute("BEGIN EXCLUSIVE");
        m_inTransaction = true;
        const std::int64_t version = single("PRAGMA user_version");
        const std::int64_t tables = single("SELECT count(*) FROM sqlite_master");
        if (version == 0 && tables == 0) {
            execute(layout);
            execute(std::string(rowByRowIndexes));
            m_indexesLater = true;
        } else if (version != DatabaseOutput::LayoutVersion) {
            throw Error(say(phrases::ArchiveOtherVersionForWriting, path, std::to_string(version),
                std::to_string(DatabaseOutput::LayoutVersion)));
        }
        // Written even when it is there already, so that the lock held is the
        // writer's from now on.
        execute("PRAGMA user_version = " + std::to_string(DatabaseOutput::LayoutVersion));
        if (!m_indexesLater)
            makeIndexes();
        commit();
    }

    void close() noexcept
    {
        // An error left whole files in the open transaction, the last one maybe
        // not: none of them stays, and the next run adds them.
        if (m_inTransaction)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_inTransaction = false;
        m_statements.clear();
        sqlite3_close(m_db);
        m_db = nullptr;
    }

    void execute(const std::string& sql)
    {
        check(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr));
    }

    // The statement of `sql`, prepared once for the whole run: a run of many
    // small files would otherwise spend much of its time preparing them again.
    Statement& statement(const std::string& sql)
    {
        std::unique_ptr<Statement>& prepared = m_statements[sql];
        if (!prepared)
            prepared = std::make_unique<Statement>(*this, sql.c_str());
        return *prepared;
    }

    // The indexes that are missing, when the files are in.
    void makeIndexes()
    {
        std::string sql;
        for (const std::string_view indexes : {rowByRowIndexes, sortedIndexes}) {
            for (std::size_t at = 0, next = 0; at < indexes.size(); at = next + 1) {
                next = indexes.find('\n', at);
                const std::string_view line = indexes.substr(at, next - at);
                if (line.starts_with("CREATE INDEX "))
                    sql += "CREATE INDEX IF NOT EXISTS " + std::string(line.substr(13)) + "\n";
            }
        }
        execute(sql);
        m_indexesLater = false;
    }

    std::int64_t single(const char* sql)
    {
        Statement statement(*this, sql);
        const std::int64_t value = statement.step() ? statement.integer(0) : 0;
        statement.reset();
        return value;
    }

    // Whole files go in together, up to a second's worth: an interrupted run
    // loses at most that, and the next run completes it.
    void beginBatch()
    {
        if (m_inTransaction)
            return;
        execute("BEGIN");
        m_inTransaction = true;
        m_batchStart = std::chrono::steady_clock::now();
    }
    void endBatchIfDue()
    {
        if (m_inTransaction
            && std::chrono::steady_clock::now() - m_batchStart >= std::chrono::seconds(1))
            commit();
    }
    void commit()
    {
        if (!m_inTransaction)
            return;
        execute("COMMIT");
        m_inTransaction = false;
    }

    std::int64_t lastId() { return sqlite3_last_insert_rowid(m_db); }

    void check(int status)
    {
        if (status == SQLITE_OK || status == SQLITE_DONE || status == SQLITE_ROW)
            return;
        const int primary = status & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            throw Error(say(phrases::ArchiveBusy, m_path));
        if (primary == SQLITE_NOTADB)
            throw Error(say(phrases::ArchiveNotSqliteForWriting, m_path));
        throw Error(say(phrases::ArchiveCannotWrite, m_path), sqlite3_errmsg(m_db));
    }

    ArchiveCounts counts;
    // The id of each file met in this run, by its path as the run names it.
    std::unordered_map<std::string, std::int64_t> ids;
    // The files whose rows were all written in this run: they have no findings
    // across files from an earlier one.
    std::unordered_set<std::int64_t> written;

private:
    std::string m_path;
    sqlite3* m_db = nullptr;
    bool m_inTransaction = false;
    bool m_indexesLater = false;
    std::chrono::steady_clock::time_point m_batchStart;
    std::unordered_map<std::string, std::unique_ptr<Statement>> m_statements;
};

// One file's part: its rows, read along the check. A file read alone in its
// round is written as it is read, so that a large one is never held; one of
// several is kept until its turn.
class FileRecord : public FileOutput, private TableSink {
public:
    FileRecord(DatabaseOutput& output, const std::string& path, std::string stored,
        std::future<std::optional<std::string>> sha256)
        : m_output(output)
        , m_archive(*output.m_archive)
        , m_direct(output.m_alone)
        , m_source(path)
        , m_path(std::move(stored))
        , m_sha256Later(std::move(sha256))
        , m_read(nowUtc())
        , m_reader(this, &m_parties, m_noProgress)
        , m_parties(*this)
    {
    }

    void add(const Finding& finding) override
    {
        m_batch.toldLots.push_back(finding.lot);
        addFinding(m_batch.told, finding, finding.line);
        // The same finding in later lots: a row for each, so that a lot's
        // findings are all found by its id.
        for (std::size_t lot : finding.alsoInLots) {
            m_batch.toldLots.push_back(lot);
            addFinding(m_batch.told, finding, 0);
        }
    }
    DocumentVisitor* alongside() override { return &m_reader; }
    void checked(const FileFacts& facts) override
    {
        m_facts = facts;
        // A file that is not well-formed showed nothing to the check: its lots
        // are read again, as far as they are whole.
        if (!facts.summary.notWellFormed.empty() && m_lotsRead == 0
            && m_reader.metadataItems().empty()) {
            try {
                FileBytes bytes(m_source, FileBytes::RegularOnly);
                streamWholePart(bytes, fileUri(m_source), m_reader);
            } catch (const Error&) {
                // The fault the check has told already.
            }
        }
    }
    void failed(const FileFacts& facts, const Error& error, const Finding* finding) override
    {
        m_facts = facts;
        m_failure = withReason(error);
        if (finding)
            add(*finding);
    }
    void inOrder() override { finish(); }

private:
    // The Soggetti rows come before their lot's row.
    class PartyRows : public TableSink {
    public:
        explicit PartyRows(FileRecord& record)
            : m_record(record)
        {
        }
        void row(std::span<const Cell> cells) override { m_record.partyRow(cells); }

    private:
        FileRecord& m_record;
    };

    void partyRow(std::span<const Cell> cells)
    {
        const bool winner = cells[2].text == phrases::PartyWinner.italian;
        const std::string& key = m_reader.partyKey();
        if (winner && !key.empty())
            m_winners.insert(key);
        Rows& parties = m_batch.parties;
        parties.text(winner ? "aggiudicatari" : "partecipanti");
        if (cells[3].kind == CellKind::Number)
            parties.number(static_cast<std::int64_t>(cells[3].number));
        else
            parties.null();
        parties.text(cells[4].text).text(cells[5].text).text(cells[6].text).text(cells[7].text);
        parties.text(key).flag(format::isPlaceholderKey(key));
        if (cells[8].text.empty())
            parties.null();
        else
            parties.flag(cells[8].text == phrases::Yes.italian);
    }

    // A Lotti row: Lotto, CIG, codice fiscale and name of the proposing body,
    // oggetto, scelta del contraente, amount awarded, start, end, sums paid.
    void row(std::span<const Cell> cells) override
    {
        Rows& lots = m_batch.lots;
        auto amount = [&](const Cell& cell) {
            if (cell.kind == CellKind::Amount)
                lots.real(cell.number);
            else
                lots.null();
            lots.text(cell.text);
        };
        auto date = [&](const Cell& cell) { lots.textOrNull(isoDate(cell.text)).text(cell.text); };
        auto [key, kind]
            = lotKey(cells[2].text, cells[1].text, cells[6].text, cells[5].text, m_winners);
        m_winners.clear();
        const std::uint32_t line = m_reader.lotLine();
        lots.number(static_cast<std::int64_t>(cells[0].number));
        (line ? lots.number(line) : lots.null())
            .text(cells[1].text)
            .text(cells[2].text)
            .text(cells[3].text)
            .text(cells[4].text)
            .text(cells[5].text);
        amount(cells[6]);
        amount(cells[9]);
        date(cells[7]);
        date(cells[8]);
        lots.text(key).text(kind);
        m_batch.marks.push_back({static_cast<std::size_t>(cells[0].number), m_batch.parties.size(),
            m_batch.toldLots.size()});
        ++m_lotsRead;
        if (m_direct && m_batch.marks.size() >= 256)
            handOver();
    }

    // Lots read, with their parties and the findings told meanwhile, until they
    // are written.
    struct Batch {
        struct Lot {
            std::size_t number = 0;
            std::size_t partiesEnd = 0; // its parties end there, after the lot's before it
            std::size_t findingsBefore = 0; // the findings told before it
        };
        Rows lots{17}; // the lotto table's columns after id, file_id
        std::vector<Lot> marks;
        Rows parties{9}; // the soggetto table's columns after id, lotto_id
        Rows told{findingColumns}; // as the check tells them
        std::vector<std::size_t> toldLots; // each one's lot, 0 for none
    };
    // A file read alone is written as it is read, by a thread of its own, so that
    // the reading goes on meanwhile; its lots go over a few hundred at a time.
    void handOver()
    {
        if (!m_writer)
            m_writer = std::make_unique<Handover<Batch>>([this](Batch& batch) {
                write(batch, true);
                keepWaiting(batch);
            });
        m_writer->give(std::exchange(m_batch, Batch()));
    }
    // Each lot, then (`interleaved`) the findings told before it as far as their
    // lots are written; the findings left wait for their lots.
    void write(const Batch& given, bool interleaved)
    {
        std::size_t told = 0;
        std::size_t party = 0;
        for (std::size_t lot = 0; lot < given.marks.size(); ++lot) {
            const Batch::Lot& mark = given.marks[lot];
            for (; interleaved && told < mark.findingsBefore; ++told)
                m_findings.push_back({&given.told, told, given.toldLots[told]});
            if (begin()) {
                writeLot(given, lot, party);
                if (interleaved)
                    writeFindings(false);
            }
            party = mark.partiesEnd;
        }
        for (; told < given.toldLots.size(); ++told)
            m_findings.push_back({&given.told, told, given.toldLots[told]});
    }
    // The findings of `given` still waiting outlive it.
    void keepWaiting(const Batch& given)
    {
        for (Waiting& waiting : m_findings) {
            if (waiting.rows == &given.told) {
                m_kept.append(given.told, waiting.row);
                waiting = {&m_kept, m_kept.size() - 1, waiting.lot};
            }
        }
    }

    // The statements that write a file's rows, prepared once for the run.
    struct Statements {
        explicit Statements(Archive& archive)
            : lot(archive.statement(
                "INSERT INTO lotto (file_id, numero, riga, cig, codiceFiscaleProp, denominazione, "
                "oggetto, sceltaContraente, importoAggiudicazione, importoAggiudicazione_testo, "
                "importoSommeLiquidate, importoSommeLiquidate_testo, dataInizio, "
                "dataInizio_testo, dataUltimazione, dataUltimazione_testo, chiave_lotto, "
                "chiave_lotto_tipo) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"))
            , party(archive.statement(
                  "INSERT INTO soggetto (lotto_id, elenco, raggruppamento, codiceFiscale, "
                  "identificativoFiscaleEstero, ragioneSociale, ruolo, chiave, segnaposto, "
                  "aggiudicatario) VALUES (?,?,?,?,?,?,?,?,?,?)"))
            , finding(archive.statement(
                  "INSERT INTO segnalazione (file_id, lotto_id, riga, gravita, codice, elemento, "
                  "valore, messaggio, suggerimento, tra_file) VALUES (?,?,?,?,?,?,?,?,?,0)"))
        {
        }
        Archive::Statement& lot;
        Archive::Statement& party;
        Archive::Statement& finding;
    };

    // The file's SHA-256, once it is worked out.
    const std::optional<std::string>& sha256()
    {
        if (m_sha256Later.valid())
            m_sha256 = m_sha256Later.get();
        return m_sha256;
    }

    bool begin();
    void writeLot(const Batch& batch, std::size_t lot, std::size_t firstParty);
    void writeFindings(bool all);
    void finish();

    enum class State { NotBegun, Writing, Kept };

    DatabaseOutput& m_output;
    Archive& m_archive;
    bool m_direct;
    std::string m_source; // as the run names it
    std::string m_path; // in the archive
    std::future<std::optional<std::string>> m_sha256Later;
    std::optional<std::string> m_sha256;
    std::string m_read;
    NoProgress m_noProgress;
    TableReader m_reader;
    PartyRows m_parties;
    std::set<std::string> m_winners; // of the lot being read
    Batch m_batch; // read, kept until the file's turn or handed over
    // The findings waiting for their lot to be written, in a batch or kept.
    struct Waiting {
        const Rows* rows = nullptr;
        std::size_t row = 0;
        std::size_t lot = 0;
    };
    std::vector<Waiting> m_findings;
    Rows m_kept{findingColumns};
    std::size_t m_lotsRead = 0;
    FileFacts m_facts;
    std::optional<std::string> m_failure;
    State m_state = State::NotBegun;
    bool m_replaced = false;
    std::int64_t m_fileId = 0;
    std::optional<Statements> m_statements;
    std::vector<std::int64_t> m_lotIds; // by the lot's number, from 1
    std::unique_ptr<Handover<Batch>> m_writer; // last: it stops before the rest goes
};

// Gives the file its row, or leaves what is stored: false then.
bool FileRecord::begin()
{
    if (m_state != State::NotBegun)
        return m_state == State::Writing;
    m_archive.beginBatch();
    Archive::Statement& find
        = m_archive.statement("SELECT id, sha256 FROM file WHERE percorso = ?");
    if (find.bind({std::string_view(m_path)}).step()) {
        m_fileId = find.integer(0);
        const std::optional<std::string> stored
            = find.isNull(1) ? std::nullopt : std::optional(find.string(1));
        find.reset();
        // The same content (the same path given twice), or a file that cannot
        // be read now: what is stored stays.
        m_archive.ids.emplace(m_source, m_fileId);
        if (!sha256() || stored == m_sha256) {
            ++(m_sha256 ? m_archive.counts.unchanged : m_archive.counts.kept);
            m_state = State::Kept;
            return false;
        }
        for (const char* sql : {"DELETE FROM segnalazione WHERE file_id = ?",
                 "DELETE FROM indice_dataset WHERE file_id = ?",
                 "DELETE FROM soggetto WHERE lotto_id IN (SELECT id FROM lotto WHERE file_id = ?)",
                 "DELETE FROM lotto WHERE file_id = ?"})
            m_archive.statement(sql).bind({m_fileId}).run();
        m_replaced = true;
    } else {
        // Its values come once it is read; the transaction holds it until then.
        m_archive
            .statement("INSERT INTO file (percorso, letto, leggibile, errori, avvisi, note) "
                       "VALUES (?, ?, 0, 0, 0, 0)")
            .bind({std::string_view(m_path), std::string_view(m_read)})
            .run();
        m_fileId = m_archive.lastId();
        m_archive.ids.emplace(m_source, m_fileId);
    }
    m_archive.written.insert(m_fileId);
    m_statements.emplace(m_archive);
    m_state = State::Writing;
    return true;
}

void FileRecord::writeLot(const Batch& batch, std::size_t lot, std::size_t firstParty)
{
    Archive::Statement& statement = m_statements->lot;
    statement.bindOne(1, m_fileId).bindRow(2, batch.lots, lot).run();
    const std::int64_t lotId = m_archive.lastId();
    const Batch::Lot& mark = batch.marks[lot];
    if (m_lotIds.size() < mark.number)
        m_lotIds.resize(mark.number, 0);
    m_lotIds[mark.number - 1] = lotId;
    for (std::size_t party = firstParty; party < mark.partiesEnd; ++party)
        m_statements->party.bindOne(1, lotId).bindRow(2, batch.parties, party).run();
}

// The findings whose lot is written, or that concern none; `all`: every one,
// those of a lot not written (none, in a file not read whole) without it.
void FileRecord::writeFindings(bool all)
{
    std::size_t waiting = 0;
    for (const Waiting& finding : m_findings) {
        if (!all && finding.lot > m_lotIds.size()) {
            m_findings[waiting++] = finding;
            continue;
        }
        const std::int64_t lotId
            = finding.lot && finding.lot <= m_lotIds.size() ? m_lotIds[finding.lot - 1] : 0;
        m_statements->finding.bindOne(1, m_fileId)
            .bindOne(2, lotId ? Archive::Statement::Single(lotId) : std::monostate())
            .bindRow(3, *finding.rows, finding.row)
            .run();
    }
    m_findings.resize(waiting);
    if (m_findings.empty())
        m_kept.clear();
}

void FileRecord::finish()
{
    if (m_direct && !m_batch.marks.empty())
        handOver();
    if (m_writer) {
        m_writer->finish();
        m_writer.reset();
    }
    // The lots, then every finding, once the file has its row.
    write(m_batch, false);
    if (!begin())
        return;
    ArchiveCounts& counts = m_archive.counts;
    Archive& archive = m_archive;

    const CheckSummary& summary = m_facts.summary;
    const bool whole = m_facts.readable && summary.version && !m_failure;
    std::optional<std::string> message = m_failure;
    if (!message && !summary.notWellFormed.empty())
        message = summary.notWellFormed;
    Rows fileValues(22);
    fileValues.textOrNull(sha256());
    if (m_facts.readable)
        fileValues.number(static_cast<std::int64_t>(m_facts.size));
    else
        fileValues.null();
    fileValues.text(m_read);
    if (summary.version)
        fileValues.text(summary.isIndex() ? "indice" : "dataset");
    else
        fileValues.null();
    if (summary.isDataset())
        fileValues.text(versionName(summary));
    else
        fileValues.null();
    fileValues.flag(whole).textOrNull(message);
    // Each metadata field by its element's name; dates and the year typed beside
    // their text.
    const std::vector<MetadataItem>& metadata = m_reader.metadataItems();
    auto item = [&](std::string_view element) -> const MetadataItem* {
        for (const MetadataItem& each : metadata)
            if (each.element == element)
                return &each;
        return nullptr;
    };
    for (std::string_view element :
        {"titolo", "abstract", "dataPubblicazioneDataset", "entePubblicatore",
            "dataUltimoAggiornamentoDataset", "annoRiferimento", "urlFile", "licenza"}) {
        const MetadataItem* field = item(element);
        const std::string_view written = field ? std::string_view(field->text) : std::string_view();
        if (element == "annoRiferimento")
            fileValues.numberOrNull(yearNumber(written));
        else if (element.starts_with("data"))
            fileValues.textOrNull(isoDate(written));
        fileValues.text(written);
    }
    if (summary.version)
        fileValues.flag(summary.schemaValid);
    else
        fileValues.null();
    fileValues.number(static_cast<std::int64_t>(summary.errors))
        .number(static_cast<std::int64_t>(summary.warnings))
        .number(static_cast<std::int64_t>(summary.notes));

    static constexpr const char* fileColumns
        = "sha256, dimensione, letto, tipo, versione, leggibile, messaggio, titolo, abstract, "
          "dataPubblicazioneDataset, dataPubblicazioneDataset_testo, entePubblicatore, "
          "dataUltimoAggiornamentoDataset, dataUltimoAggiornamentoDataset_testo, "
          "annoRiferimento, annoRiferimento_testo, urlFile, licenza, schema_valido, errori, "
          "avvisi, note";
    Archive::Statement& update = archive.statement("UPDATE file SET (" + std::string(fileColumns)
        + ") = (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) WHERE id = ?");
    update.bindRow(1, fileValues, 0).bindOne(static_cast<int>(fileValues.columns()) + 1, m_fileId);
    update.run();
    ++(m_replaced ? counts.replaced : counts.added);
    if (!whole)
        ++counts.unreadable;

    writeFindings(true);
    Archive::Statement& listed = archive.statement(
        "INSERT INTO indice_dataset (file_id, numero, riga, identificativo, linkDataset, "
        "dataUltimoAggiornamento, percorso_dataset) VALUES (?,?,?,?,?,?,?)");
    Rows datasets(6);
    std::int64_t numberInIndex = 0;
    for (const ListedDataset& dataset : m_facts.listed) {
        const std::optional<std::string> found
            = listedDatasetPath(m_facts.path, m_output.m_datasetsFolder, dataset);
        (datasets.number(++numberInIndex),
            dataset.line ? datasets.number(dataset.line) : datasets.null())
            .text(dataset.id)
            .text(dataset.link)
            .text(dataset.updated)
            .textOrNull(found ? std::optional(archivePath(*found)) : std::nullopt);
    }
    for (std::size_t row = 0; row < datasets.size(); ++row)
        listed.bind({m_fileId}).bindRow(2, datasets, row).run();
    archive.endBatchIfDue();
}

std::string archivePath(const std::string& path)
{
    return wellFormedUtf8(identityOf(path));
}

DatabaseOutput::DatabaseOutput(const std::string& path, std::string datasetsFolder)
    : m_archive(std::make_unique<Archive>(path))
    , m_datasetsFolder(std::move(datasetsFolder))
{
    Archive::Statement stored(*m_archive, "SELECT percorso, sha256 FROM file");
    while (stored.step()) {
        if (!stored.isNull(1))
            m_stored.emplace(stored.string(0), stored.string(1));
    }
}

DatabaseOutput::~DatabaseOutput() = default;

std::unique_ptr<FileOutput> DatabaseOutput::file(
    const std::string& path, std::ostream&, std::ostream&)
{
    std::string stored = archivePath(path);
    auto hash = [path]() -> std::optional<std::string> {
        try {
            return fileSha256(path);
        } catch (const Error&) {
            // Not a regular file, or not readable: the check says why.
            return std::nullopt;
        }
    };
    const auto known = m_stored.find(stored);
    // A new file alone in its round is hashed on a core of its own meanwhile;
    // one of several is hashed on its own thread, beside the other files.
    if (known == m_stored.end() && m_alone)
        return std::make_unique<FileRecord>(
            *this, path, std::move(stored), std::async(std::launch::async, hash));
    const std::optional<std::string> sha256 = hash();
    if (known != m_stored.end() && sha256 && known->second == *sha256) {
        ++m_unchanged;
        return nullptr;
    }
    std::promise<std::optional<std::string>> now;
    now.set_value(sha256);
    return std::make_unique<FileRecord>(*this, path, std::move(stored), now.get_future());
}

void DatabaseOutput::finish(const PublicationResult& result, std::ostream&)
{
    Archive& archive = *m_archive;
    archive.beginBatch();
    // Before the findings across files are replaced, which look files up by them.
    archive.makeIndexes();
    // The findings across files are those of this run's files together: each
    // file seen has its earlier ones replaced.
    Archive::Statement fileId(archive, "SELECT id FROM file WHERE percorso = ?");
    Archive::Statement forget(
        archive, "DELETE FROM segnalazione WHERE file_id = ? AND tra_file = 1");
    Archive::Statement add(archive,
        "INSERT INTO segnalazione (file_id, lotto_id, riga, gravita, codice, elemento, valore, "
        "messaggio, suggerimento, tra_file) VALUES (?,NULL,?,?,?,?,?,?,?,1)");
    // Known from its rows when the run wrote them; else looked up once, however
    // many findings it has.
    std::unordered_map<std::string, std::optional<std::int64_t>> ids;
    auto idOf = [&](const std::string& path) -> std::optional<std::int64_t> {
        const auto [known, added] = ids.try_emplace(path);
        if (!added)
            return known->second;
        if (const auto met = archive.ids.find(path); met != archive.ids.end()) {
            known->second = met->second;
            return known->second;
        }
        const std::string stored = archivePath(path);
        if (fileId.bind({std::string_view(stored)}).step())
            known->second = fileId.integer(0);
        fileId.reset();
        return known->second;
    };
    for (const FileFacts& file : result.files) {
        const std::optional<std::int64_t> id = idOf(file.path);
        if (id && !archive.written.contains(*id))
            forget.bind({*id}).run();
    }
    Rows findings(findingColumns);
    for (const PublicationFinding& told : result.findings) {
        if (const std::optional<std::int64_t> id = idOf(told.file)) {
            findings.clear();
            addFinding(findings, told.finding, told.finding.line);
            add.bind({*id}).bindRow(2, findings, 0).run();
        }
    }
    // Each listed dataset's file, now that all are in.
    archive.execute("UPDATE indice_dataset SET dataset_file_id = (SELECT id FROM file WHERE "
                    "file.percorso = indice_dataset.percorso_dataset)");
    archive.commit();
}

ArchiveCounts DatabaseOutput::counts() const
{
    ArchiveCounts counts = m_archive->counts;
    counts.unchanged += m_unchanged;
    return counts;
}

} // namespace esiti
