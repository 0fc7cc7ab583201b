/*
 * Answers the questions a reader asks of the SQLite archive, giving back rows of optional text
 * under column names chosen here. Each answer takes the same path: a Reading gets the statement,
 * binds its values and reads the rows into a QueryRows. Lists that can be long go page by page:
 * the last row's key is handed out as the next page's, comes back in the page request, and the SQL
 * starts strictly after it, so no offset is counted. The end of the code turns typed words into an
 * FTS5 expression and rebuilds the tables that the search reads.
 */
#include "BrowseQueries.h"

#include "HarvestRecord.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>

namespace esiti {

namespace {

// A lot's readings in the order of the years: the latest is the last. The same
// order as the lotto_ultimo view's.
constexpr const char* readingOrder
    = "f.annoRiferimento, f.dataUltimoAggiornamentoDataset, f.percorso, l.numero";

// The key after which a page starts, split into its value and the row's id
// when it is "VALUE|ID".
struct SplitKey {
    // May contain a "|" itself; only the last bar of a key parts it from the id.
    std::string value;
    // Stays 0 when the key has no id, which sorts before the positive row ids.
    std::int64_t id = 0;
};

// Undoes the join made by Reading::read() for a text and an id: "A|B|17" gives the value "A|B" and
// the id 17.
SplitKey splitKey(const std::string& key)
{
    SplitKey split;
    // Searched from the end, because the id is digits alone while the value may hold bars of its
    // own.
    const std::size_t bar = key.rfind('|');
    // Also the case of a first page: an empty key gives an empty value and id 0, so a comparison
    // (key, id) > ('', 0) starts at the beginning.
    if (bar == std::string::npos)
        return {key, 0};
    split.value = key.substr(0, bar);
    const std::string_view id = std::string_view(key).substr(bar + 1);
    // from_chars throws nothing and leaves the id at 0 when no number is found, so a malformed key
    // starts at the value's first row instead of failing.
    std::from_chars(id.data(), id.data() + id.size(), split.id);
    return split;
}

// Reads a page key that is a number alone. An empty key or one without leading digits gives 0, so
// "id > 0" starts at the first row; "12x" gives 12.
std::int64_t numberKey(const std::string& key)
{
    std::int64_t value = 0;
    std::from_chars(key.data(), key.data() + key.size(), value);
    return value;
}

// One query from its text to its rows, meant to be used as a single chained expression: built,
// bound, read once. It holds the statement by reference and owns only the rows gathered so far.
class Reading {
public:
    // The column names are the caller's and aren't checked against the SQL: they must stand in the
    // order of the SELECT's columns and be as many, since read() takes from each row as many
    // values as there are names.
    Reading(Database& database, const std::string& sql, std::initializer_list<const char*> columns)
        : m_statement(database.statement(sql))
    {
        // SQLite refuses to bind values to a statement that was stepped and not reset, so whatever
        // an earlier use left is ended first. A reset keeps the old bindings, which is why each
        // query must bind all its parameters.
        m_statement.reset();
        for (const char* column : columns)
            m_rows.columns.emplace_back(column);
    }
    template <typename T> Reading& bind(int parameter, const T& value)
    {
        // Parameters count from 1, as in SQLite, while the result columns in read() count from 0.
        m_statement.bind(parameter, value);
        return *this;
    }
    // Every row; with `limit`, at most that many, and the key of the last one
    // (its columns `keyColumns` joined by "|") as the next page's when there
    // are more.
    QueryRows read(std::size_t limit = 0, std::initializer_list<int> keyColumns = {})
    {
        // A limit of 0 reads to the end and leaves the next key as it was.
        while (m_statement.step()) {
            // The SQL is asked for one row more than the page. With a page of 50 the 51st row is
            // stepped to but not kept: it only proves that more follow, and the key is taken from
            // the 50th. With exactly 50 rows this is never reached and no next page is offered.
            if (limit && m_rows.rows.size() == limit) {
                std::string key;
                for (const int column : keyColumns) {
                    if (!key.empty())
                        key += '|';
                    // The key is built from the text of the row as it was selected, so a key
                    // column must carry the very value the SQL compares with, not one rounded for
                    // display. NULL becomes an empty text.
                    key += m_rows.rows.back()[static_cast<std::size_t>(column)].value_or("");
                }
                m_rows.next = key;
                // The statement is left before its end here, and without a reset its read would
                // stay open in SQLite after the page is done.
                m_statement.reset();
                break;
            }
            auto& row = m_rows.rows.emplace_back();
            // NULL is kept apart from an empty text, so that the page can tell a missing value
            // from a blank one.
            for (std::size_t column = 0; column < m_rows.columns.size(); ++column)
                row.push_back(m_statement.optionalText(static_cast<int>(column)));
        }
        // The rows are moved out, so a second read() on the same object would not find its columns
        // any more.
        return std::move(m_rows);
    }

private:
    Database::Statement& m_statement;
    QueryRows m_rows;
};

// The LIMIT for a paged query: the page and the one row that tells read() whether another page
// follows. Every query read with page.size must use it, or its next key would never be set. Since
// read() takes 0 as no limit, a page size should be at least 1.
std::int64_t limitOf(const PageRequest& page)
{
    return static_cast<std::int64_t>(page.size) + 1;
}

} // namespace

BrowseQueries::BrowseQueries(Database& database)
    : m_database(database)
{
}

// Tells whether the archive can be read by these queries. The version found is handed back in
// either case, so that a caller refused can tell which one is there.
bool BrowseQueries::hasLayout(std::int64_t expectedVersion, std::int64_t& foundVersion)
{
    foundVersion = m_database.single("PRAGMA user_version");
    // Five tables and one view make the 6. Names are unique in sqlite_master, so a lower count
    // means that one is absent, or that operatore is there as something other than a view.
    const std::int64_t objects = m_database.single(
        "SELECT count(*) FROM sqlite_master WHERE (type = 'table' AND name IN ('file', 'lotto', "
        "'soggetto', 'segnalazione', 'indice_dataset')) OR (type = 'view' AND name = 'operatore')");
    return foundVersion == expectedVersion && objects == 6;
}

// A short text to compare with an earlier one to see whether the archive has changed: highest file
// id, number of files, highest lot id, highest party id and number of schema objects, such as
// "12/11/900/3000/25".
std::string BrowseQueries::stamp()
{
    // A SELECT without FROM gives exactly one row, so front() has something to take. In SQL a NULL
    // makes the whole concatenation NULL: while file, lotto or soggetto has no rows, its max(id)
    // is NULL and the stamp is an empty text.
    return Reading(m_database,
        "SELECT (SELECT max(id) FROM file) || '/' || (SELECT count(*) FROM file) || '/' || "
        "(SELECT max(id) FROM lotto) || '/' || (SELECT max(id) FROM soggetto) || '/' || "
        "(SELECT count(*) FROM sqlite_master)",
        {"stamp"})
        .read()
        .rows.front()
        .front()
        .value_or("");
}

QueryRows BrowseQueries::overview()
{
    return Reading(m_database,
        "SELECT (SELECT count(*) FROM file), (SELECT count(*) FROM lotto), (SELECT max(letto) FROM "
        "file)",
        {"file", "lotti", "letto"})
        .read();
}

// The sums run over every reading, so a lot found in the files of three years counts three times;
// bodyParties() counts the latest only. Rows without a codiceFiscaleProp, or with an empty one,
// never pass the ">" and are left out. The iif() around each printf() is needed because SQLite
// prints a NULL number as 0.00, which would turn "no amount known" into zero.
QueryRows BrowseQueries::bodies(const PageRequest& page)
{
    // The index on codiceFiscaleProp walks the bodies in order: a page reads
    // only its own bodies' lots.
    return Reading(m_database,
        "SELECT l.codiceFiscaleProp, max(l.denominazione), count(DISTINCT l.file_id), count(*), "
        "min(f.annoRiferimento), max(f.annoRiferimento), iif(sum(l.importoAggiudicazione) IS NULL, "
        "NULL, printf('%.2f', sum(l.importoAggiudicazione))), iif(sum(l.importoSommeLiquidate) IS "
        "NULL, NULL, printf('%.2f', sum(l.importoSommeLiquidate))) FROM lotto l JOIN file f ON "
        "f.id = l.file_id WHERE l.codiceFiscaleProp > ? GROUP BY l.codiceFiscaleProp ORDER BY "
        "l.codiceFiscaleProp LIMIT ?",
        {"codiceFiscaleProp", "denominazione", "file", "lotti", "primo_anno", "ultimo_anno",
            "importoAggiudicazione", "importoSommeLiquidate"})
        .bind(1, page.after)
        .bind(2, limitOf(page))
        .read(page.size, {0});
}

// The lots are summed per file before the files are joined, so that a file's errori is added once:
// a file with 300 lots and 2 errors adds 2, not 600. The LEFT JOIN keeps files without lots, which
// count as files with 0 lots and no amounts.
QueryRows BrowseQueries::years()
{
    return Reading(m_database,
        "WITH per_file AS (SELECT file_id, count(*) AS lotti, sum(importoAggiudicazione) AS "
        "aggiudicato, sum(importoSommeLiquidate) AS liquidato FROM lotto GROUP BY file_id) SELECT "
        "f.annoRiferimento, count(*), coalesce(sum(p.lotti), 0), iif(sum(p.aggiudicato) IS NULL, "
        "NULL, printf('%.2f', sum(p.aggiudicato))), iif(sum(p.liquidato) IS NULL, NULL, "
        "printf('%.2f', sum(p.liquidato))), sum(f.errori) FROM file f LEFT JOIN per_file p ON "
        "p.file_id = f.id GROUP BY f.annoRiferimento ORDER BY f.annoRiferimento",
        {"annoRiferimento", "file", "lotti", "importoAggiudicazione", "importoSommeLiquidate",
            "errori"})
        .read();
}

// The order is by the view's number, not by the printed text, where "9.00" would come before
// "10.00" in a descending list. SQLite puts NULL last when descending, and chiave settles equal
// amounts so that the list is the same each time. It isn't paged: count is the whole length.
QueryRows BrowseQueries::topParties(std::size_t count)
{
    // The operatore view's figures: each lot in its latest reading, counted
    // once per party; placeholders left out.
    return Reading(m_database,
        "SELECT chiave, ragioneSociale, nomi, lotti_partecipati, lotti_aggiudicati, "
        "iif(importoAggiudicazione IS NULL, NULL, printf('%.2f', importoAggiudicazione)), "
        "iif(importoSommeLiquidate IS NULL, NULL, printf('%.2f', importoSommeLiquidate)) FROM "
        "operatore WHERE segnaposto = 0 ORDER BY importoAggiudicazione DESC, chiave LIMIT ?",
        {"chiave", "ragioneSociale", "nomi", "lotti_partecipati", "lotti_aggiudicati",
            "importoAggiudicazione", "importoSommeLiquidate"})
        .bind(1, static_cast<std::int64_t>(count))
        .read();
}

// Files that were recorded but couldn't be read, with the message kept for them. The id selected
// first serves as the page key.
QueryRows BrowseQueries::unreadableFiles(const PageRequest& page)
{
    return Reading(m_database,
        "SELECT id, percorso, messaggio, letto FROM file WHERE leggibile = 0 AND id > ? ORDER BY "
        "id LIMIT ?",
        {"file_id", "percorso", "messaggio", "letto"})
        .bind(1, numberKey(page.after))
        .bind(2, limitOf(page))
        .read(page.size, {0});
}

// A body may appear under several spellings. They are counted by lot rows, the most used first,
// and cut at 20; rows without a name form a group of their own.
QueryRows BrowseQueries::bodyNames(const std::string& code)
{
    return Reading(m_database,
        "SELECT denominazione, count(*) FROM lotto WHERE codiceFiscaleProp = ? GROUP BY "
        "denominazione ORDER BY count(*) DESC, denominazione LIMIT 20",
        {"denominazione", "lotti"})
        .bind(1, code)
        .read();
}

// As in years(), the lots are grouped per file first so that the errors aren't multiplied. The
// plain JOIN leaves out files without lots of this body. The errors are those of the whole file,
// even where it also holds lots of other bodies.
QueryRows BrowseQueries::bodyYears(const std::string& code)
{
    return Reading(m_database,
        "WITH per_file AS (SELECT l.file_id, count(*) AS lotti, sum(l.importoAggiudicazione) AS "
        "aggiudicato, sum(l.importoSommeLiquidate) AS liquidato FROM lotto l WHERE "
        "l.codiceFiscaleProp = ? GROUP BY l.file_id) SELECT f.annoRiferimento, count(*), "
        "sum(p.lotti), iif(sum(p.aggiudicato) IS NULL, NULL, printf('%.2f', sum(p.aggiudicato))), "
        "iif(sum(p.liquidato) IS NULL, NULL, printf('%.2f', sum(p.liquidato))), sum(f.errori) FROM "
        "per_file p JOIN file f ON f.id = p.file_id GROUP BY f.annoRiferimento ORDER BY "
        "f.annoRiferimento",
        {"annoRiferimento", "file", "lotti", "importoAggiudicazione", "importoSommeLiquidate",
            "errori"})
        .bind(1, code)
        .read();
}

// The page is cut inside the subquery, on lotto alone, so that only the files of this page are
// looked up in file. The outer ORDER BY is needed all the same: a join doesn't promise to keep the
// subquery's order, and the next key is taken from the last row.
QueryRows BrowseQueries::bodyFiles(const std::string& code, const PageRequest& page)
{
    return Reading(m_database,
        "SELECT f.id, f.percorso, f.annoRiferimento, f.dataUltimoAggiornamentoDataset, f.errori, "
        "f.avvisi, p.lotti FROM (SELECT file_id, count(*) AS lotti FROM lotto WHERE "
        "codiceFiscaleProp = ? AND file_id > ? GROUP BY file_id ORDER BY file_id LIMIT ?) p JOIN "
        "file f ON f.id = p.file_id ORDER BY f.id",
        {"file_id", "percorso", "annoRiferimento", "dataUltimoAggiornamentoDataset", "errori",
            "avvisi", "lotti"})
        .bind(1, code)
        .bind(2, numberKey(page.after))
        .bind(3, limitOf(page))
        .read(page.size, {0});
}

// The latest reading of each lot of one body (bound as ?1).
#define BODY_LATEST                                                                                \
    "WITH ultimo AS (SELECT * FROM (SELECT l.*, f.annoRiferimento, row_number() OVER (PARTITION "  \
    "BY l.chiave_lotto ORDER BY f.annoRiferimento DESC, f.dataUltimoAggiornamentoDataset DESC, "   \
    "f.percorso DESC, l.numero DESC) AS ordine FROM lotto l JOIN file f ON f.id = l.file_id "      \
    "WHERE l.codiceFiscaleProp = ?1) WHERE ordine = 1) "

// BODY_LATEST is a string literal joined to the next one by the compiler; it takes ?1 for the
// body, so the parameters that follow start at ?2. Its window order is readingOrder turned round
// column by column: a change to one must be made in the other, or the latest reading would differ
// between pages.
QueryRows BrowseQueries::bodyParties(const std::string& code, std::size_t count)
{
    // The DISTINCT keeps a winner entered twice in a lot under the same name from counting the
    // amount twice: entered twice in a lot of 1000, it gets 1000 and one lot. The lot's id is
    // among the distinct columns so that two lots of equal amount stay two.
    return Reading(m_database,
        BODY_LATEST
        "SELECT v.chiave, max(v.ragioneSociale), count(*), iif(sum(v.importoAggiudicazione) IS "
        "NULL, NULL, printf('%.2f', sum(v.importoAggiudicazione))), "
        "iif(sum(v.importoSommeLiquidate) IS NULL, NULL, printf('%.2f', "
        "sum(v.importoSommeLiquidate))) FROM (SELECT DISTINCT s.chiave, u.id, s.ragioneSociale, "
        "u.importoAggiudicazione, u.importoSommeLiquidate FROM ultimo u JOIN soggetto s ON "
        "s.lotto_id = u.id WHERE s.elenco = 'aggiudicatari' AND s.segnaposto = 0) v GROUP BY "
        "v.chiave ORDER BY sum(v.importoAggiudicazione) DESC, v.chiave LIMIT ?2",
        {"chiave", "ragioneSociale", "lotti_aggiudicati", "importoAggiudicazione",
            "importoSommeLiquidate"})
        .bind(1, code)
        .bind(2, static_cast<std::int64_t>(count))
        .read();
}

// Both orders fill the same nine columns. The number of readings counts every row with the lot's
// key, not just the latest one kept for this body.
QueryRows BrowseQueries::bodyLots(const std::string& code, const PageRequest& page)
{
    // Sorted by key, or by an amount (largest first, lots without one last) then
    // key; the page starts after "AMOUNT|KEY" then.
    const std::initializer_list<const char*> columns
        = {"chiave_lotto", "cig", "oggetto", "annoRiferimento", "sceltaContraente",
            "importoAggiudicazione", "importoSommeLiquidate", "letture", "ordinamento"};
    // Any other order, an unknown one included, falls through to the sort by key below.
    if (page.order == "aggiudicato" || page.order == "liquidato") {
        // A column name can't be a bound parameter, so it is chosen from two fixed names and the
        // request's own text never enters the SQL.
        const std::string column
            = page.order == "aggiudicato" ? "importoAggiudicazione" : "importoSommeLiquidate";
        // A missing amount becomes -1e300: it sorts after the real amounts and can still be
        // compared, where a NULL would make the row comparison NULL and drop the lot from later
        // pages. Amount and key both descend, so one comparison finds the rest: after "1500.5|K7"
        // come the lots of 1500.5 with a key below K7, then the smaller amounts. An empty ?2
        // switches the condition off for the first page.
        const std::string sql = BODY_LATEST ", ordinato AS (SELECT *, coalesce(" + column
            + ", -1e300) AS valore FROM ultimo) SELECT chiave_lotto, cig, oggetto, "
              "annoRiferimento, sceltaContraente, iif(importoAggiudicazione IS NULL, NULL, "
              "printf('%.2f', importoAggiudicazione)), iif(importoSommeLiquidate IS NULL, NULL, "
              "printf('%.2f', importoSommeLiquidate)), (SELECT count(*) FROM lotto x WHERE "
              "x.chiave_lotto = o.chiave_lotto), printf('%.17g', valore) FROM ordinato o WHERE ?2 "
              "= '' OR (valore, chiave_lotto) < (CAST(?3 AS REAL), ?4) ORDER BY valore DESC, "
              "chiave_lotto DESC LIMIT ?5";
        // The first bar here, unlike splitKey(): the amount comes first and has no bar, while the
        // lot's key after it may hold some.
        const std::size_t bar = page.after.find('|');
        const std::string amount = bar == std::string::npos ? "" : page.after.substr(0, bar);
        const std::string key = bar == std::string::npos ? "" : page.after.substr(bar + 1);
        // The next key is column 8, ordinamento, then column 0, the lot's key. The amount shown
        // wouldn't do: it is rounded to two decimals and NULL where the sort uses -1e300.
        return Reading(m_database, sql, columns)
            .bind(1, code)
            .bind(2, page.after)
            .bind(3, amount)
            .bind(4, key)
            .bind(5, limitOf(page))
            .read(page.size, {8, 0});
    }
    // The last column is NULL because ordinamento serves only the sort by amount; the key alone
    // leads to the next page.
    return Reading(m_database,
        BODY_LATEST
        "SELECT chiave_lotto, cig, oggetto, annoRiferimento, sceltaContraente, "
        "iif(importoAggiudicazione IS NULL, NULL, printf('%.2f', importoAggiudicazione)), "
        "iif(importoSommeLiquidate IS NULL, NULL, printf('%.2f', importoSommeLiquidate)), (SELECT "
        "count(*) FROM lotto x WHERE x.chiave_lotto = u.chiave_lotto), NULL FROM ultimo u WHERE "
        "chiave_lotto > ?2 ORDER BY chiave_lotto LIMIT ?3",
        columns)
        .bind(1, code)
        .bind(2, page.after)
        .bind(3, limitOf(page))
        .read(page.size, {0});
}

// Sets each reading beside the one before it in the same lot and keeps those whose awarded amount
// differs. Awarded 1000, 1000 and 1200 in three successive years give one row, from the second
// year to the third. A change in the paid amount alone gives no row, though both paid amounts are
// shown.
QueryRows BrowseQueries::bodyChangedLots(const std::string& code, const PageRequest& page)
{
    const SplitKey after = splitKey(page.after);
    // The page condition must stay outside the WITH: applied inside, it would hide earlier
    // readings from lag() and lose changes at the start of a page. IS NOT compares NULL as a
    // value, so an amount that appears or disappears counts as a change and two missing ones
    // don't. A lot's first reading has no anno_prima and drops out. The id joins the key because a
    // lot can change more than once.
    return Reading(m_database,
        std::string("WITH r AS (SELECT l.id, l.chiave_lotto, l.cig, l.oggetto, f.annoRiferimento, "
                    "l.importoAggiudicazione, l.importoSommeLiquidate, lag(f.annoRiferimento) OVER "
                    "w AS anno_prima, lag(l.importoAggiudicazione) OVER w AS agg_prima, "
                    "lag(l.importoSommeLiquidate) OVER w AS liq_prima FROM lotto l JOIN file f ON "
                    "f.id = l.file_id WHERE l.codiceFiscaleProp = ?1 WINDOW w AS (PARTITION BY "
                    "l.chiave_lotto ORDER BY ")
            + readingOrder
            + ")) SELECT chiave_lotto, cig, oggetto, anno_prima, annoRiferimento, iif(agg_prima IS "
              "NULL, NULL, printf('%.2f', agg_prima)), iif(importoAggiudicazione IS NULL, NULL, "
              "printf('%.2f', importoAggiudicazione)), iif(liq_prima IS NULL, NULL, printf('%.2f', "
              "liq_prima)), iif(importoSommeLiquidate IS NULL, NULL, printf('%.2f', "
              "importoSommeLiquidate)), id FROM r WHERE anno_prima IS NOT NULL AND (agg_prima IS "
              "NOT importoAggiudicazione) AND (chiave_lotto, id) > (?2, ?3) ORDER BY chiave_lotto, "
              "id LIMIT ?4",
        {"chiave_lotto", "cig", "oggetto", "anno_prima", "annoRiferimento",
            "importoAggiudicazione_prima", "importoAggiudicazione", "importoSommeLiquidate_prima",
            "importoSommeLiquidate", "id"})
        .bind(1, code)
        .bind(2, after.value)
        .bind(3, after.id)
        .bind(4, limitOf(page))
        .read(page.size, {0, 9});
}

// The names a party was entered under, the most frequent first. The max() picks one code out of
// each name's rows and passes over NULLs, so a code shows if any of those rows has it.
QueryRows BrowseQueries::partyNames(const std::string& key)
{
    return Reading(m_database,
        "SELECT ragioneSociale, count(*), max(codiceFiscale), max(identificativoFiscaleEstero) "
        "FROM soggetto WHERE chiave = ? GROUP BY ragioneSociale ORDER BY count(*) DESC, "
        "ragioneSociale LIMIT 100",
        {"ragioneSociale", "volte", "codiceFiscale", "identificativoFiscaleEstero"})
        .bind(1, key)
        .read();
}

// A party can stand in a lot as participant and as winner; grouping by the lot's id makes this one
// row. The comparison with 'aggiudicatari' is 1 or 0 for each entry, so its max() is 1 as soon as
// one entry is a win. Each reading of a lot is a row of its own.
QueryRows BrowseQueries::partyLots(const std::string& key, const PageRequest& page)
{
    return Reading(m_database,
        "SELECT l.chiave_lotto, l.cig, l.codiceFiscaleProp, l.denominazione, l.oggetto, "
        "f.annoRiferimento, max(s.elenco = 'aggiudicatari'), iif(l.importoAggiudicazione IS NULL, "
        "NULL, printf('%.2f', l.importoAggiudicazione)), iif(l.importoSommeLiquidate IS NULL, "
        "NULL, printf('%.2f', l.importoSommeLiquidate)), l.id FROM soggetto s JOIN lotto l ON l.id "
        "= s.lotto_id JOIN file f ON f.id = l.file_id WHERE s.chiave = ? AND l.id > ? GROUP BY "
        "l.id ORDER BY l.id LIMIT ?",
        {"chiave_lotto", "cig", "codiceFiscaleProp", "denominazione", "oggetto", "annoRiferimento",
            "aggiudicatario", "importoAggiudicazione", "importoSommeLiquidate", "id"})
        .bind(1, key)
        .bind(2, numberKey(page.after))
        .bind(3, limitOf(page))
        .read(page.size, {9});
}

// Joins the party's entries to the others of the same lot, list and grouping: for A in a grouping
// with B and C it gives two rows, B and C. All three must match, as the grouping's value alone
// could also occur in another lot or list. The page key is the other member's id, the column the
// rows are sorted by.
QueryRows BrowseQueries::partyGroupings(const std::string& key, const PageRequest& page)
{
    return Reading(m_database,
        "SELECT l.chiave_lotto, l.cig, s.elenco, s.raggruppamento, s.ruolo, o.chiave, "
        "o.ragioneSociale, o.ruolo, o.id FROM soggetto s JOIN soggetto o ON o.lotto_id = "
        "s.lotto_id AND o.elenco = s.elenco AND o.raggruppamento = s.raggruppamento AND o.id <> "
        "s.id JOIN lotto l ON l.id = s.lotto_id WHERE s.chiave = ? AND s.raggruppamento IS NOT "
        "NULL AND o.id > ? ORDER BY o.id LIMIT ?",
        {"chiave_lotto", "cig", "elenco", "raggruppamento", "ruolo", "chiave_membro",
            "ragioneSociale_membro", "ruolo_membro", "id"})
        .bind(1, key)
        .bind(2, numberKey(page.after))
        .bind(3, limitOf(page))
        .read(page.size, {8});
}

// Every reading of the lot from the oldest to the latest. readingOrder names its columns through f
// and l, so a query that uses it must give file and lotto those aliases.
QueryRows BrowseQueries::lotReadings(const std::string& key)
{
    return Reading(m_database,
        std::string(
            "SELECT l.id, f.id, f.percorso, f.annoRiferimento, l.numero, l.cig, "
            "l.codiceFiscaleProp, l.denominazione, l.oggetto, l.sceltaContraente, "
            "iif(l.importoAggiudicazione IS NULL, NULL, printf('%.2f', l.importoAggiudicazione)), "
            "iif(l.importoSommeLiquidate IS NULL, NULL, printf('%.2f', l.importoSommeLiquidate)), "
            "l.dataInizio, l.dataUltimazione FROM lotto l JOIN file f ON f.id = l.file_id WHERE "
            "l.chiave_lotto = ? ORDER BY ")
            + readingOrder + " LIMIT 1000",
        {"id", "file_id", "percorso", "annoRiferimento", "numero", "cig", "codiceFiscaleProp",
            "denominazione", "oggetto", "sceltaContraente", "importoAggiudicazione",
            "importoSommeLiquidate", "dataInizio", "dataUltimazione"})
        .bind(1, key)
        .read();
}

// The parties of the latest reading only, found by the inner SELECT; for an unknown lot it yields
// NULL and no row matches.
QueryRows BrowseQueries::lotParties(const std::string& key)
{
    // The order is written out because DESC applies to one column at a time: added after
    // readingOrder, it would turn round only l.numero and pick a lot of the oldest file.
    return Reading(m_database,
        std::string("SELECT s.elenco, s.raggruppamento, s.ruolo, s.chiave, s.ragioneSociale, "
                    "s.codiceFiscale, s.identificativoFiscaleEstero, s.segnaposto, "
                    "s.aggiudicatario FROM soggetto s WHERE s.lotto_id = (SELECT l.id FROM lotto l "
                    "JOIN file f ON f.id = l.file_id WHERE l.chiave_lotto = ? ORDER BY ")
            + "f.annoRiferimento DESC, f.dataUltimoAggiornamentoDataset DESC, f.percorso DESC, "
              "l.numero DESC LIMIT 1) ORDER BY s.id LIMIT 2000",
        {"elenco", "raggruppamento", "ruolo", "chiave", "ragioneSociale", "codiceFiscale",
            "identificativoFiscaleEstero", "segnaposto", "aggiudicatario"})
        .bind(1, key)
        .read();
}

// Gives the name of the table or view to read findings from. It is one of three fixed names, so
// the callers can join it into their SQL, where a parameter couldn't stand.
std::string BrowseQueries::findingsSource(Language language)
{
    // A layout with the messages in both languages keeps them in two views; the
    // one of today keeps the Italian in the table itself.
    const char* view = language == Language::German ? "segnalazione_de" : "segnalazione_it";
    // Looked up at each call, so the answer follows the database as it is now, not as it was when
    // opened.
    Database::Statement& exists = m_database.statement(
        "SELECT count(*) FROM sqlite_master WHERE type IN ('view', 'table') AND name = ?");
    exists.reset();
    exists.bind(1, view);
    const bool found = exists.step() && exists.integer(0) > 0;
    // The single row has been read but the statement hasn't reached its end; the reset ends its
    // read before the caller's query starts.
    exists.reset();
    return found ? view : "segnalazione";
}

// The IN takes all the readings of the lot, so findings from the files of every year come
// together, each with the path of its file. Findings tied to no lot don't appear here;
// fileFindings() shows them.
QueryRows BrowseQueries::lotFindings(
    const std::string& key, Language language, const PageRequest& page)
{
    return Reading(m_database,
        "SELECT g.file_id, f.percorso, g.riga, g.gravita, g.codice, g.elemento, g.valore, "
        "g.messaggio, g.suggerimento, g.id FROM "
            + findingsSource(language)
            + " g JOIN file f ON f.id = g.file_id WHERE g.lotto_id IN (SELECT id FROM lotto WHERE "
              "chiave_lotto = ?) AND g.id > ? ORDER BY g.id LIMIT ?",
        {"file_id", "percorso", "riga", "gravita", "codice", "elemento", "valore", "messaggio",
            "suggerimento", "id"})
        .bind(1, key)
        .bind(2, numberKey(page.after))
        .bind(3, limitOf(page))
        .read(page.size, {9});
}

// One row, or none for an unknown id. The subquery must say file.id: inside it a bare id would be
// that of lotto, and the count would be wrong.
QueryRows BrowseQueries::fileDetails(std::int64_t id)
{
    return Reading(m_database,
        "SELECT id, percorso, sha256, dimensione, letto, tipo, versione, leggibile, messaggio, "
        "titolo, abstract, dataPubblicazioneDataset, entePubblicatore, "
        "dataUltimoAggiornamentoDataset, annoRiferimento, urlFile, licenza, schema_valido, errori, "
        "avvisi, note, (SELECT count(*) FROM lotto WHERE file_id = file.id) FROM file WHERE id = ?",
        {"id", "percorso", "sha256", "dimensione", "letto", "tipo", "versione", "leggibile",
            "messaggio", "titolo", "abstract", "dataPubblicazioneDataset", "entePubblicatore",
            "dataUltimoAggiornamentoDataset", "annoRiferimento", "urlFile", "licenza",
            "schema_valido", "errori", "avvisi", "note", "lotti"})
        .bind(1, id)
        .read();
}

// The LEFT JOIN keeps the findings about the file itself, which have no lot; their chiave_lotto is
// NULL.
QueryRows BrowseQueries::fileFindings(std::int64_t id, Language language, const PageRequest& page)
{
    return Reading(m_database,
        "SELECT g.riga, g.gravita, g.codice, g.elemento, g.valore, g.messaggio, g.suggerimento, "
        "l.chiave_lotto, g.id FROM "
            + findingsSource(language)
            + " g LEFT JOIN lotto l ON l.id = g.lotto_id WHERE g.file_id = ? AND g.id > ? ORDER BY "
              "g.id LIMIT ?",
        {"riga", "gravita", "codice", "elemento", "valore", "messaggio", "suggerimento",
            "chiave_lotto", "id"})
        .bind(1, id)
        .bind(2, numberKey(page.after))
        .bind(3, limitOf(page))
        .read(page.size, {8});
}

// Paged by the lot's number within the file, not by the row's id. This counts on numbers above 0
// that don't repeat in a file: a second lot with the number that ended a page would be passed
// over.
QueryRows BrowseQueries::fileLots(std::int64_t id, const PageRequest& page)
{
    return Reading(m_database,
        "SELECT numero, riga, chiave_lotto, cig, codiceFiscaleProp, oggetto, "
        "iif(importoAggiudicazione IS NULL, NULL, printf('%.2f', importoAggiudicazione)), "
        "iif(importoSommeLiquidate IS NULL, NULL, printf('%.2f', importoSommeLiquidate)) FROM "
        "lotto WHERE file_id = ? AND numero > ? ORDER BY numero LIMIT ?",
        {"numero", "riga", "chiave_lotto", "cig", "codiceFiscaleProp", "oggetto",
            "importoAggiudicazione", "importoSommeLiquidate"})
        .bind(1, id)
        .bind(2, numberKey(page.after))
        .bind(3, limitOf(page))
        .read(page.size, {0});
}

// Looks from a file back to the index entries that point to it; fileDatasets() goes the other way,
// from an index to what it lists.
QueryRows BrowseQueries::fileSources(std::int64_t id)
{
    return Reading(m_database,
        "SELECT i.file_id, f.percorso, i.identificativo, i.linkDataset, i.dataUltimoAggiornamento "
        "FROM indice_dataset i JOIN file f ON f.id = i.file_id WHERE i.dataset_file_id = ? ORDER "
        "BY i.id LIMIT 100",
        {"file_id", "percorso", "identificativo", "linkDataset", "dataUltimoAggiornamento"})
        .bind(1, id)
        .read();
}

// Pages by the entry's numero, on the same condition as fileLots(): positive and not repeated
// within the file.
QueryRows BrowseQueries::fileDatasets(std::int64_t id, const PageRequest& page)
{
    return Reading(m_database,
        "SELECT i.numero, i.identificativo, i.linkDataset, i.dataUltimoAggiornamento, "
        "i.dataset_file_id, i.percorso_dataset FROM indice_dataset i WHERE i.file_id = ? AND "
        "i.numero > ? ORDER BY i.numero LIMIT ?",
        {"numero", "identificativo", "linkDataset", "dataUltimoAggiornamento", "dataset_file_id",
            "percorso_dataset"})
        .bind(1, id)
        .bind(2, numberKey(page.after))
        .bind(3, limitOf(page))
        .read(page.size, {0});
}

// Lots paid more than a fifth over their award: with 1000 awarded, 1250 paid is listed and 1100
// isn't. Awards of 0 are kept out, as any payment would exceed them, and a missing amount makes
// the comparison fail. Readings are judged one by one, so the same lot can come back for several
// years.
QueryRows BrowseQueries::paidOverAwarded(const PageRequest& page)
{
    return Reading(m_database,
        "SELECT l.chiave_lotto, l.cig, l.codiceFiscaleProp, l.denominazione, f.annoRiferimento, "
        "iif(l.importoAggiudicazione IS NULL, NULL, printf('%.2f', l.importoAggiudicazione)), "
        "iif(l.importoSommeLiquidate IS NULL, NULL, printf('%.2f', l.importoSommeLiquidate)), l.id "
        "FROM lotto l JOIN file f ON f.id = l.file_id WHERE l.importoAggiudicazione > 0 AND "
        "l.importoSommeLiquidate > 1.2 * l.importoAggiudicazione AND l.id > ? ORDER BY l.id LIMIT "
        "?",
        {"chiave_lotto", "cig", "codiceFiscaleProp", "denominazione", "annoRiferimento",
            "importoAggiudicazione", "importoSommeLiquidate", "id"})
        .bind(1, numberKey(page.after))
        .bind(2, limitOf(page))
        .read(page.size, {7});
}

// Finds paid amounts that went down: 5000 one year and 4000 the next gives a row. Only the year
// just before counts, so readings two years apart aren't compared.
QueryRows BrowseQueries::paidFalling(const PageRequest& page)
{
    // Each reading against its lot's reading of the year before, walking the
    // lots in the order of their key's index, so that a page stops at its rows.
    const SplitKey after = splitKey(page.after);
    // The page condition can stand inside here, unlike in bodyChangedLots(): the earlier reading
    // comes from a join of its own, p, and isn't hidden by a condition on l. A missing amount on
    // either side makes the comparison fail, so the row is left out.
    return Reading(m_database,
        "SELECT chiave_lotto, cig, codiceFiscaleProp, anno_prima, annoRiferimento, "
        "iif(liq_prima IS NULL, NULL, printf('%.2f', liq_prima)), "
        "iif(importoSommeLiquidate IS NULL, NULL, printf('%.2f', importoSommeLiquidate)), id FROM "
        "(SELECT l.id, l.chiave_lotto, l.cig, l.codiceFiscaleProp, f.annoRiferimento, "
        "l.importoSommeLiquidate, p.annoRiferimento AS anno_prima, p.importoSommeLiquidate AS "
        "liq_prima FROM lotto l JOIN file f ON f.id = l.file_id JOIN (SELECT x.chiave_lotto, "
        "xf.annoRiferimento, x.importoSommeLiquidate FROM lotto x JOIN file xf ON xf.id = "
        "x.file_id) p ON p.chiave_lotto = l.chiave_lotto AND p.annoRiferimento = "
        "f.annoRiferimento - 1 WHERE (l.chiave_lotto, l.id) > (?1, ?2) AND "
        "p.importoSommeLiquidate > l.importoSommeLiquidate ORDER BY l.chiave_lotto, l.id LIMIT ?3)",
        {"chiave_lotto", "cig", "codiceFiscaleProp", "anno_prima", "annoRiferimento",
            "importoSommeLiquidate_prima", "importoSommeLiquidate", "id"})
        .bind(1, after.value)
        .bind(2, after.id)
        .bind(3, limitOf(page))
        .read(page.size, {0, 7});
}

// A lot last read for 2021 is listed if its body has lots in a file of 2023, and isn't if the
// body's own latest year is 2021. The test on the years stands outside the grouping and the LIMIT
// after it, so a page fills with lots that are gone, not with lots looked at.
QueryRows BrowseQueries::lotsGone(const PageRequest& page)
{
    // A lot whose last reading is of an earlier year than its body's latest
    // file; the lots walked in their key's order, each body's latest year read
    // from its own lots.
    return Reading(m_database,
        "SELECT chiave_lotto, cig, codiceFiscaleProp, oggetto, anno, (SELECT "
        "max(bf.annoRiferimento) FROM lotto b JOIN file bf ON bf.id = b.file_id WHERE "
        "b.codiceFiscaleProp = x.codiceFiscaleProp) AS anno_ente FROM (SELECT l.chiave_lotto, "
        "max(l.codiceFiscaleProp) AS codiceFiscaleProp, max(l.cig) AS cig, max(l.oggetto) AS "
        "oggetto, max(f.annoRiferimento) AS anno FROM lotto l JOIN file f ON f.id = l.file_id "
        "WHERE l.chiave_lotto > ? GROUP BY l.chiave_lotto ORDER BY l.chiave_lotto) x WHERE anno < "
        "anno_ente LIMIT ?",
        {"chiave_lotto", "cig", "codiceFiscaleProp", "oggetto", "ultimo_anno_lotto",
            "ultimo_anno_ente"})
        .bind(1, page.after)
        .bind(2, limitOf(page))
        .read(page.size, {0});
}

// The participants are searched in the same reading of the lot, by chiave. A winner whose chiave
// is NULL is listed too, since NULL equals nothing and no participant can match it.
QueryRows BrowseQueries::winnersNotParticipants(const PageRequest& page)
{
    return Reading(m_database,
        "SELECT l.chiave_lotto, l.cig, l.codiceFiscaleProp, f.annoRiferimento, s.chiave, "
        "s.ragioneSociale, s.id FROM soggetto s JOIN lotto l ON l.id = s.lotto_id JOIN file f ON "
        "f.id = l.file_id WHERE s.elenco = 'aggiudicatari' AND s.segnaposto = 0 AND s.id > ? AND "
        "NOT EXISTS (SELECT 1 FROM soggetto p WHERE p.lotto_id = s.lotto_id AND p.elenco = "
        "'partecipanti' AND p.chiave = s.chiave) ORDER BY s.id LIMIT ?",
        {"chiave_lotto", "cig", "codiceFiscaleProp", "annoRiferimento", "chiave", "ragioneSociale",
            "id"})
        .bind(1, numberKey(page.after))
        .bind(2, limitOf(page))
        .read(page.size, {6});
}

// With segnaposto as 0 or 1, its sum is the number of placeholders. The 100.0 makes the division
// one of reals: 3 of 40 gives 7.5, where whole numbers would give 7. HAVING comes before LIMIT, so
// bodies without placeholders take no place on the page.
QueryRows BrowseQueries::placeholderShares(const PageRequest& page)
{
    return Reading(m_database,
        "SELECT l.codiceFiscaleProp, max(l.denominazione), count(*), sum(s.segnaposto), "
        "printf('%.1f', 100.0 * sum(s.segnaposto) / count(*)) FROM lotto l JOIN soggetto s ON "
        "s.lotto_id = l.id WHERE l.codiceFiscaleProp > ? GROUP BY l.codiceFiscaleProp HAVING "
        "sum(s.segnaposto) > 0 ORDER BY l.codiceFiscaleProp LIMIT ?",
        {"codiceFiscaleProp", "denominazione", "soggetti", "segnaposto", "percentuale"})
        .bind(1, page.after)
        .bind(2, limitOf(page))
        .read(page.size, {0});
}

// With updates in January, March and June, the first two files are listed and both point to the
// one of June. Files that share the latest date aren't listed, as none is later than the other.
// The condition on id is outside the window: inside, it would remove files from the comparison and
// change which one counts as the newest.
QueryRows BrowseQueries::supersededFiles(const PageRequest& page)
{
    // A file of a publisher and year for which a later update was read too: the
    // files sorted once by publisher, year and update.
    return Reading(m_database,
        "SELECT id, percorso, entePubblicatore, annoRiferimento, dataUltimoAggiornamentoDataset, "
        "id_nuovo, percorso_nuovo, data_nuova FROM (SELECT f.id, f.percorso, f.entePubblicatore, "
        "f.annoRiferimento, f.dataUltimoAggiornamentoDataset, first_value(f.id) OVER w AS "
        "id_nuovo, first_value(f.percorso) OVER w AS percorso_nuovo, "
        "first_value(f.dataUltimoAggiornamentoDataset) OVER w AS data_nuova FROM file f WINDOW w "
        "AS (PARTITION BY f.entePubblicatore, f.annoRiferimento ORDER BY "
        "f.dataUltimoAggiornamentoDataset DESC, f.id DESC)) WHERE data_nuova > "
        "dataUltimoAggiornamentoDataset AND id > ? ORDER BY id LIMIT ?",
        {"file_id", "percorso", "entePubblicatore", "annoRiferimento",
            "dataUltimoAggiornamentoDataset", "id_nuovo", "percorso_nuovo",
            "dataUltimoAggiornamentoDataset_nuovo"})
        .bind(1, numberKey(page.after))
        .bind(2, limitOf(page))
        .read(page.size, {0});
}

bool BrowseQueries::hasHarvest()
{
    return hasHarvestRecord(m_database);
}

// latestHarvestVisits goes in front of the SELECT, which reads the visits under the name visita.
QueryRows BrowseQueries::harvestOutcomes()
{
    return Reading(m_database,
        std::string(latestHarvestVisits)
            + "SELECT esito, count(*) FROM visita GROUP BY esito ORDER BY esito",
        {"esito", "indirizzi"})
        .read();
}

// Each sum() adds up conditions worth 1 or 0: of 10 addresses, 7 with a file and 2 failed give 10,
// 7 and 2. Visits with no ente or an empty one don't pass the ">" and aren't counted.
QueryRows BrowseQueries::harvestBodies(const PageRequest& page)
{
    return Reading(m_database,
        std::string(latestHarvestVisits)
            + "SELECT ente, count(*), sum(file_id IS NOT NULL), sum(fallito) FROM visita WHERE "
              "ente > ? GROUP BY ente ORDER BY ente LIMIT ?",
        {"ente", "indirizzi", "con_file", "non_riusciti"})
        .bind(1, page.after)
        .bind(2, limitOf(page))
        .read(page.size, {0});
}

// Here fallito is itself the condition: rows where it is 0 or NULL are passed over.
QueryRows BrowseQueries::harvestFailures(const PageRequest& page)
{
    return Reading(m_database,
        std::string(latestHarvestVisits)
            + "SELECT id, indirizzo, esito, stato_http, messaggio, quando FROM visita WHERE "
              "fallito AND id > ? ORDER BY id LIMIT ?",
        {"id", "indirizzo", "esito", "stato_http", "messaggio", "quando"})
        .bind(1, numberKey(page.after))
        .bind(2, limitOf(page))
        .read(page.size, {0});
}

// One table stands for all three, because refreshSearchIndex() makes them in a single transaction.
bool BrowseQueries::hasSearchIndex()
{
    return m_database.single("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = "
                             "'ricerca_lotto'")
        > 0;
}

// Results come in the order of rowid, not of relevance, because the page key needs an order that
// the next page can resume. The words are turned into an expression anew for each page, so the
// caller must send the same words along with the key.
QueryRows BrowseQueries::search(SearchKind kind, const std::string& words, const PageRequest& page)
{
    // A table of its own per kind, so that a kind's page stops at its own rows.
    const char* sql = kind == SearchKind::Party
        ? "SELECT 'operatore', chiave, etichetta, rowid FROM ricerca_operatore WHERE "
          "ricerca_operatore MATCH ? AND rowid > ? ORDER BY rowid LIMIT ?"
        : kind == SearchKind::Body
        ? "SELECT 'ente', chiave, etichetta, rowid FROM ricerca_ente WHERE ricerca_ente MATCH ? "
          "AND rowid > ? ORDER BY rowid LIMIT ?"
        : "SELECT 'lotto', chiave, etichetta, rowid FROM ricerca_lotto WHERE ricerca_lotto MATCH "
          "? AND rowid > ? ORDER BY rowid LIMIT ?";
    return Reading(m_database, sql, {"tipo", "chiave", "etichetta", "rowid"})
        .bind(1, searchExpression(words))
        .bind(2, numberKey(page.after))
        .bind(3, limitOf(page))
        .read(page.size, {3});
}

// The strings are set side by side, which FTS5 reads as "all of them". The words: strada "nuova"
// 12AB become: "strada"* """nuova"""* "12AB". The star after a string also accepts longer words
// that begin with it.
std::string searchExpression(std::string_view words)
{
    // Each word a string of FTS5's, its quotes doubled, so that nothing the
    // reader types is read as the query language's own.
    std::string expression;
    std::size_t at = 0;
    // Only ASCII characters separate, so the bytes of an accented letter in UTF-8 are never split.
    auto separator = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ';';
    };
    while (at < words.size()) {
        while (at < words.size() && separator(words[at]))
            ++at;
        std::size_t end = at;
        while (end < words.size() && !separator(words[end]))
            ++end;
        // The end equals the start only when separators close the text; without this test they
        // would add an empty string to the expression.
        if (end > at) {
            if (!expression.empty())
                expression += ' ';
            expression += '"';
            for (const char c : words.substr(at, end - at)) {
                // Within an FTS5 string a quote is written twice; a single one would end the
                // string and let the rest be read as syntax.
                if (c == '"')
                    expression += '"';
                expression += c;
            }
            // A word with a digit is a code (a CIG, a tax code): matched whole, as
            // its prefix would be shared by a great many codes.
            const std::string_view word = words.substr(at, end - at);
            const bool code = word.find_first_of("0123456789") != std::string_view::npos;
            expression += code ? "\"" : "\"*";
        }
        // Stands on the separator that ended the word, or at the end of the text; the next round
        // skips it.
        at = end;
    }
    return expression;
}

// Rebuilds the three search tables whole from the rows of the archive, so it has to run again
// after files are added for the search to find them. Gives false, with nothing changed, when
// SQLite has no FTS5.
bool refreshSearchIndex(Database& database)
{
    // An SQLite built without FTS5 leaves the archive without index, which the
    // search page tells.
    if (database.single("SELECT sqlite_compileoption_used('ENABLE_FTS5')") == 0)
        return false;
    // Immediate takes SQLite's write lock at the start instead of at the first change. Until the
    // commit other connections go on seeing the old tables, never the state between the drops and
    // the last insert.
    Database::Transaction transaction(database, Database::Transaction::Kind::Immediate);
    // Only testo is searched; chiave and etichetta are stored to be shown. testo holds every name
    // a party or body was entered under, so an older name finds it too, while the label shows just
    // one. The coalesce() calls matter because a single NULL would make the whole joined text
    // NULL. Accents are dropped on both sides, so "citta" finds "città". Rowids are given afresh,
    // so a search page key from before a rebuild may no longer point to the same place.
    database.execute(R"sql(
DROP TABLE IF EXISTS ricerca_operatore;
DROP TABLE IF EXISTS ricerca_ente;
DROP TABLE IF EXISTS ricerca_lotto;
CREATE VIRTUAL TABLE ricerca_operatore USING fts5(chiave UNINDEXED, etichetta UNINDEXED, testo,
    tokenize = 'unicode61 remove_diacritics 2');
CREATE VIRTUAL TABLE ricerca_ente USING fts5(chiave UNINDEXED, etichetta UNINDEXED, testo,
    tokenize = 'unicode61 remove_diacritics 2');
CREATE VIRTUAL TABLE ricerca_lotto USING fts5(chiave UNINDEXED, etichetta UNINDEXED, testo,
    tokenize = 'unicode61 remove_diacritics 2');
INSERT INTO ricerca_operatore (chiave, etichetta, testo)
SELECT chiave, max(ragioneSociale),
    coalesce(group_concat(DISTINCT ragioneSociale), '') || ' '
        || coalesce(max(codiceFiscale), '') || ' ' || coalesce(max(identificativoFiscaleEstero), '')
FROM soggetto WHERE segnaposto = 0 AND chiave IS NOT NULL GROUP BY chiave;
INSERT INTO ricerca_ente (chiave, etichetta, testo)
SELECT codiceFiscaleProp, max(denominazione),
    codiceFiscaleProp || ' ' || coalesce(group_concat(DISTINCT denominazione), '')
FROM lotto WHERE codiceFiscaleProp IS NOT NULL GROUP BY codiceFiscaleProp;
INSERT INTO ricerca_lotto (chiave, etichetta, testo)
SELECT chiave_lotto, coalesce(max(cig), '') || ' ' || coalesce(max(oggetto), ''),
    coalesce(max(cig), '') || ' ' || coalesce(max(oggetto), '')
FROM lotto GROUP BY chiave_lotto;
)sql");
    transaction.commit();
    return true;
}

} // namespace esiti
