#include "DatabaseOutput.h"

#include "Amount.h"
#include "ArchiveLayout.h"
#include "ArchivePhrases.h"
#include "AsciiCase.h"
#include "ByteSource.h"
#include "Database.h"
#include "FileUri.h"
#include "Identifiers.h"
#include "LotKey.h"
#include "OutputPhrases.h"
#include "Parties.h"
#include "Sha256.h"
#include "StreamingReader.h"
#include "TableReader.h"
#include "Utf16.h"
#include "XsdValues.h"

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

// Binds row `row` of `rows`, from parameter `first` on; the texts stay in
// `rows` until the statement is stepped.
Database::Statement& bindRow(
    Database::Statement& statement, int first, const Rows& rows, std::size_t row)
{
    for (std::size_t column = 0; column < rows.columns(); ++column) {
        const Rows::Value& value = rows.at(row, column);
        const int parameter = first + static_cast<int>(column);
        switch (value.kind) {
        case Rows::Kind::Null:
            statement.bindNull(parameter);
            break;
        case Rows::Kind::Integer:
            statement.bind(parameter, value.integer);
            break;
        case Rows::Kind::Real:
            statement.bind(parameter, value.real);
            break;
        case Rows::Kind::Text:
            statement.bindUncopied(parameter, rows.textOf(value));
            break;
        }
    }
    return statement;
}

DatabaseWords writingWords(const std::string& path)
{
    DatabaseWords words;
    words.busy = say(phrases::ArchiveBusy, path);
    words.notDatabase = say(phrases::ArchiveNotSqliteForWriting, path);
    words.failed = say(phrases::ArchiveCannotWrite, path);
    words.cannotOpen = say(phrases::ArchiveCannotOpen, path);
    return words;
}

// Before SQLite starts in this process: no count of the memory in use, which
// takes a lock at every allocation. Refused, and harmless, once it has started.
const std::string& withoutMemoryCount(const std::string& path)
{
    Database::countNoMemory();
    return path;
}

} // namespace

// The SQLite database of an archive, used by one thread at a time: the run's
// own, or the one reading a file alone in its round.
class Archive {
public:
    using Statement = Database::Statement;

    explicit Archive(const std::string& path)
        : m_database(withoutMemoryCount(path), Database::Access::ReadWrite, writingWords(path))
    {
        prepare(path);
    }

    // Waits for the archive, takes it for this run, makes its layout when it is
    // new, refuses one of another layout, untouched.
    void prepare(const std::string& path)
    {
        // The lock taken at the start is kept to the end: a second run is told
        // the archive is busy rather than mixing its files with this run's.
        execute("PRAGMA locking_mode = EXCLUSIVE; PRAGMA foreign_keys = ON");
        // A bulk load: up to 64 MB of the pages being filled stay in memory until
        // the batch is committed, rather than being written out (each time after
        // syncing the journal) and read back. The journal still makes each batch
        // whole.
        execute("PRAGMA cache_size = -65536; PRAGMA temp_store = MEMORY");
        m_batch.emplace(m_database, Database::Transaction::Kind::Exclusive);
        ArchiveLayout::beginRun(m_database);
        const ArchiveLayout::Found found = ArchiveLayout::inspect(m_database);
        bool indexesLater = false;
        if (found.version == 0 && found.empty) {
            ArchiveLayout::make(m_database);
            indexesLater = true;
            m_figuresLater = true;
        } else if (found.version == 1 && found.complete) {
            // The first layout is made the second here, in this one transaction.
            ArchiveLayout::upgradeFromFirst(m_database);
        } else if (found.version != ArchiveLayout::Version) {
            throw Error(say(phrases::ArchiveOtherVersionForWriting, path,
                std::to_string(found.version), std::to_string(ArchiveLayout::Version)));
        }
        // A view another program replaced would be read as the archive's own.
        if (found.version == ArchiveLayout::Version && !found.viewsAsMade)
            ArchiveLayout::remakeViews(m_database);
        // Written even when it is there already, so that the lock held is the
        // writer's from now on.
        ArchiveLayout::writeVersion(m_database);
        if (!indexesLater)
            ArchiveLayout::makeMissingIndexes(m_database);
        m_indexesLater = indexesLater;
        m_figuresLater = m_figuresLater || found.figuresPending;
        commit();
    }

    void execute(const std::string& sql) { m_database.execute(sql); }

    // The statement of `sql`, prepared once for the whole run: a run of many
    // small files would otherwise spend much of its time preparing them again.
    Statement& statement(const std::string& sql) { return m_database.statement(sql); }
    Database& database() { return m_database; }

    // The indexes that are missing, when the files are in.
    void makeIndexes()
    {
        if (!m_indexesLater)
            return;
        ArchiveLayout::makeMissingIndexes(m_database);
        m_indexesLater = false;
    }

    // Whole files go in together, up to a second's worth: an interrupted run
    // loses at most that, and the next run completes it. An error leaves the
    // batch open: none of it stays, and the next run adds its files.
    void beginBatch()
    {
        if (m_batch)
            return;
        m_batch.emplace(m_database);
        m_batchStart = std::chrono::steady_clock::now();
    }
    void endBatchIfDue()
    {
        if (m_batch && std::chrono::steady_clock::now() - m_batchStart >= std::chrono::seconds(1))
            commit();
    }
    // The latest readings and the parties' figures are refreshed for the lots
    // of the batch's files in the batch itself; a new archive has them made
    // whole at the end (makeFiguresWhole).
    void commit()
    {
        if (!m_batch)
            return;
        if (!m_figuresLater)
            ArchiveLayout::refreshTouched(m_database);
        m_batch->commit();
        m_batch.reset();
    }

    std::int64_t lastId() { return m_database.lastInsertId(); }

    // True while each file's lots are noted for the figures.
    bool keepsFigures() const { return !m_figuresLater; }
    void makeFiguresWhole()
    {
        if (!m_figuresLater)
            return;
        ArchiveLayout::refreshWhole(m_database);
        m_figuresLater = false;
    }

    ArchiveCounts counts;
    // The id of each file met in this run, by its path as the run names it.
    std::unordered_map<std::string, std::int64_t> ids;
    // The files whose rows were all written in this run: they have no findings
    // across files from an earlier one.
    std::unordered_set<std::int64_t> written;

private:
    Database m_database;
    std::optional<Database::Transaction> m_batch; // after the database: closed before it
    bool m_indexesLater = false;
    bool m_figuresLater = false;
    std::chrono::steady_clock::time_point m_batchStart;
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
    if (find.bind(1, m_path).step()) {
        m_fileId = find.integer(0);
        const std::optional<std::string> stored
            = find.isNull(1) ? std::nullopt : std::optional(find.text(1));
        find.reset();
        // The same content (the same path given twice), or a file that cannot
        // be read now: what is stored stays.
        m_archive.ids.emplace(m_source, m_fileId);
        if (!sha256() || stored == m_sha256) {
            ++(m_sha256 ? m_archive.counts.unchanged : m_archive.counts.kept);
            m_state = State::Kept;
            return false;
        }
        if (m_archive.keepsFigures())
            ArchiveLayout::fileLeaving(m_archive.database(), m_fileId);
        for (const char* sql : {"DELETE FROM segnalazione WHERE file_id = ?",
                 "DELETE FROM indice_dataset WHERE file_id = ?",
                 "DELETE FROM soggetto WHERE lotto_id IN (SELECT id FROM lotto WHERE file_id = ?)",
                 "DELETE FROM lotto WHERE file_id = ?"})
            m_archive.statement(sql).bind(1, m_fileId).run();
        m_replaced = true;
    } else {
        // Its values come once it is read; the transaction holds it until then.
        m_archive
            .statement("INSERT INTO file (percorso, letto, leggibile, errori, avvisi, note) "
                       "VALUES (?, ?, 0, 0, 0, 0)")
            .bind(1, m_path)
            .bind(2, m_read)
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
    bindRow(statement.bind(1, m_fileId), 2, batch.lots, lot).run();
    const std::int64_t lotId = m_archive.lastId();
    const Batch::Lot& mark = batch.marks[lot];
    if (m_lotIds.size() < mark.number)
        m_lotIds.resize(mark.number, 0);
    m_lotIds[mark.number - 1] = lotId;
    for (std::size_t party = firstParty; party < mark.partiesEnd; ++party)
        bindRow(m_statements->party.bind(1, lotId), 2, batch.parties, party).run();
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
        Archive::Statement& statement = m_statements->finding;
        statement.bind(1, m_fileId);
        if (lotId)
            statement.bind(2, lotId);
        else
            statement.bindNull(2);
        bindRow(statement, 3, *finding.rows, finding.row).run();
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
    bindRow(update, 1, fileValues, 0).bind(static_cast<int>(fileValues.columns()) + 1, m_fileId);
    update.run();
    ++(m_replaced ? counts.replaced : counts.added);
    if (!whole)
        ++counts.unreadable;

    writeFindings(true);
    if (archive.keepsFigures())
        ArchiveLayout::fileWritten(archive.database(), m_fileId);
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
        bindRow(listed.bind(1, m_fileId), 2, datasets, row).run();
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
    Archive::Statement stored(m_archive->database(), "SELECT percorso, sha256 FROM file");
    while (stored.step()) {
        if (!stored.isNull(1))
            m_stored.emplace(stored.text(0), stored.text(1));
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
    archive.makeFiguresWhole();
    // The findings across files are those of this run's files together: each
    // file seen has its earlier ones replaced.
    Archive::Statement fileId(archive.database(), "SELECT id FROM file WHERE percorso = ?");
    Archive::Statement forget(
        archive.database(), "DELETE FROM segnalazione WHERE file_id = ? AND tra_file = 1");
    Archive::Statement add(archive.database(),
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
        if (fileId.bind(1, stored).step())
            known->second = fileId.integer(0);
        fileId.reset();
        return known->second;
    };
    for (const FileFacts& file : result.files) {
        const std::optional<std::int64_t> id = idOf(file.path);
        if (id && !archive.written.contains(*id))
            forget.bind(1, *id).run();
    }
    Rows findings(findingColumns);
    for (const PublicationFinding& told : result.findings) {
        if (const std::optional<std::int64_t> id = idOf(told.file)) {
            findings.clear();
            addFinding(findings, told.finding, told.finding.line);
            bindRow(add.bind(1, *id), 2, findings, 0).run();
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
