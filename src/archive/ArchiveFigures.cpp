/*
 * Turns an exported SQLite archive into one ArchiveFigures value, using fixed SQL queries and
 * small helpers that convert columns to counts and cents. readArchive opens the file, starts a
 * transaction and has the layout inspected; a layout it cannot use ends in an Error before a
 * figure is read. It then fills the figures in three announced steps: bodies and years, operators
 * with their names, unreadable files. The harvest part is read last, and only when the archive
 * holds such a record. The queries and the code that reads them are tied by column position, so a
 * changed SELECT list needs the same change in its loop.
 */
#include "ArchiveFigures.h"

#include "ArchiveLayout.h"
#include "ArchivePhrases.h"
#include "Database.h"
#include "Error.h"
#include "FileSystem.h"
#include "HarvestRecord.h"
#include "SystemReason.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>

namespace esiti {

namespace {

// A negative value becomes 0 here; cast directly to the unsigned type it would turn into a huge
// count.
std::size_t count(const Database::Statement& statement, int column)
{
    return static_cast<std::size_t>(std::max<std::int64_t>(0, statement.integer(column)));
}

// A sum of amounts in euros as cents: the archive keeps only amounts of at most
// 15 digits, which a double holds to the cent.
AmountTotal amount(const Database::Statement& statement, int column)
{
    AmountTotal total;
    // The product is rounded, not cut: 0.29 * 100 is 28.999999999999996 as a double, which a plain
    // cast would make 28 cents instead of 29. A NULL, zero or negative sum adds nothing to the
    // total.
    const double euros = statement.real(column);
    if (!statement.isNull(column) && euros > 0)
        total.add(static_cast<std::uint64_t>(std::llround(euros * 100)));
    return total;
}

// For sums the query has already made in whole cents, lot by lot, so nothing is scaled here; a
// column in euros must go through amount instead.
AmountTotal cents(const Database::Statement& statement, int column)
{
    AmountTotal total;
    if (const std::int64_t value = statement.integer(column); value > 0)
        total.add(static_cast<std::uint64_t>(value));
    return total;
}

DatabaseWords readingWords(const std::string& path)
{
    DatabaseWords words;
    words.busy = say(phrases::ArchiveBusy, path);
    words.notDatabase = say(phrases::ArchiveNotSqliteForPage, path);
    words.failed = say(phrases::ArchiveCannotRead, path);
    // A hot journal: a run that writes the archive was stopped midway, and only
    // a writer may undo its last part.
    words.halfWritten = say(phrases::ArchiveHalfWritten, path);
    words.cannotOpen = say(phrases::ArchiveCannotOpen, path);
    return words;
}

// The archive opened read-only. SQLite would report a missing file only as
// "unable to open": the system's own words are clearer, and nothing is ever
// made there.
std::unique_ptr<Database> openForReading(const std::string& path)
{
    std::error_code error;
    // The overload with an error code does not throw. A failure other than a missing file, such as
    // a folder that may not be searched, matches neither test below and is left for the opening
    // itself to report.
    const auto status = std::filesystem::status(fileSystemPath(path), error);
    if (status.type() == std::filesystem::file_type::not_found)
        throw Error(say(phrases::ArchiveCannotOpen, path), reasonOfErrno(ENOENT));
    if (status.type() == std::filesystem::file_type::directory)
        throw Error(say(phrases::ArchiveCannotOpen, path), reasonOfErrno(EISDIR));
    return std::make_unique<Database>(path, Database::Access::ReadOnly, readingWords(path));
}

// Sums each file's lots first, then the files of each body and year.
constexpr std::string_view bodyYearsSql = R"sql(
SELECT nullif(trim(f.entePubblicatore), '') AS ente, f.annoRiferimento,
    CASE WHEN f.annoRiferimento IS NULL THEN f.annoRiferimento_testo END AS anno_testo,
    count(*), sum(f.leggibile = 0), sum(f.errori), sum(coalesce(l.lotti, 0)),
    sum(coalesce(l.aggiudicato, 0)), sum(coalesce(l.liquidato, 0))
FROM file f LEFT JOIN (
    SELECT file_id, count(*) AS lotti,
        sum(CAST(round(importoAggiudicazione * 100) AS INTEGER)) AS aggiudicato,
        sum(CAST(round(importoSommeLiquidate * 100) AS INTEGER)) AS liquidato
    FROM lotto GROUP BY file_id
) l ON l.file_id = f.id
GROUP BY ente, f.annoRiferimento, anno_testo
ORDER BY ente IS NULL, ente, f.annoRiferimento IS NULL, f.annoRiferimento, anno_testo
)sql";

// Parties without an amount come last, and the key settles equal amounts, so that the limit cuts
// at the same place on each reading.
constexpr std::string_view operatorsSql = R"sql(
SELECT chiave, ragioneSociale, lotti_aggiudicati, lotti_partecipati, importoAggiudicazione,
    importoSommeLiquidate
FROM operatore
WHERE segnaposto = 0 AND lotti_aggiudicati > 0
ORDER BY importoAggiudicazione IS NULL, importoAggiudicazione DESC, chiave
LIMIT ?
)sql";

// Counts rows of soggetto over the files of all years, not just the latest readings: a lot
// repeated in three yearly files counts a name three times, but is one lot taken part in.
constexpr std::string_view namesSql = R"sql(
SELECT ragioneSociale, count(*) FROM soggetto
WHERE chiave = ? AND segnaposto = 0 AND ragioneSociale IS NOT NULL
GROUP BY ragioneSociale
ORDER BY count(*) DESC, ragioneSociale
)sql";

constexpr std::string_view unreadableSql = R"sql(
SELECT percorso, messaggio, letto FROM file WHERE leggibile = 0 ORDER BY percorso LIMIT ?
)sql";

constexpr std::string_view outcomesSql = "SELECT esito, count(*) FROM visita GROUP BY esito "
                                         "ORDER BY esito";

// A comparison is 1 or 0 in SQLite, so its sum is the number of rows where it holds.
constexpr std::string_view harvestBodiesSql
    = "SELECT ente, count(*), sum(file_id IS NOT NULL), sum(fallito) FROM visita GROUP BY ente "
      "ORDER BY ente";

constexpr std::string_view failuresSql
    = "SELECT indirizzo, esito, stato_http, messaggio, quando FROM visita WHERE fallito ORDER BY "
      "indirizzo LIMIT ?";

// The queries on visita must be prepared through here, with latestHarvestVisits in front of their
// text.
std::string withLatestVisits(std::string_view query)
{
    return std::string(latestHarvestVisits) + std::string(query);
}

ArchiveFigures::Harvest readHarvest(Database& archive)
{
    ArchiveFigures::Harvest harvest;
    Database::Statement outcomes(archive, withLatestVisits(outcomesSql));
    while (outcomes.step())
        harvest.outcomes.push_back({outcomes.text(0), count(outcomes, 1)});
    Database::Statement bodies(archive, withLatestVisits(harvestBodiesSql));
    while (bodies.step())
        harvest.bodies.push_back(
            {bodies.text(0), count(bodies, 1), count(bodies, 2), count(bodies, 3)});
    // Counted apart because the list below is capped: with 1500 failures, failedCount is 1500 and
    // failures holds 1000.
    Database::Statement failed(
        archive, withLatestVisits("SELECT count(*) FROM visita WHERE fallito"));
    // A count without GROUP BY gives exactly one row, even over no visits, so the result of the
    // step is not tested.
    failed.step();
    harvest.failedCount = count(failed, 0);
    failed.reset();
    Database::Statement failures(archive, withLatestVisits(failuresSql));
    failures.bind(1, static_cast<std::int64_t>(ArchiveFailuresListed));
    while (failures.step())
        harvest.failures.push_back({failures.text(0), failures.text(1), failures.text(2),
            failures.text(3), failures.text(4)});
    return harvest;
}

} // namespace

ArchiveFigures readArchive(const std::string& path, const ArchiveStep& step)
{
    // Calling an empty std::function would throw, and step is empty by default. The 3 is the
    // number of begin calls below and must change with them.
    auto begin = [&](std::size_t number, const PhraseOf<0>& what) {
        if (step)
            step(number, 3, say(what));
    };
    const std::unique_ptr<Database> opened = openForReading(path);
    // The owner is declared before the transaction and the statements, so these are destroyed
    // first, also when an Error leaves the function.
    Database& archive = *opened;
    // One reading: a run that adds files meanwhile waits, or is waited for.
    Database::Transaction reading(archive);
    const ArchiveLayout::Found found = ArchiveLayout::inspect(archive);
    if (found.version == 1 && found.complete)
        throw Error(say(phrases::ArchiveOlderVersionForPage, path, std::to_string(found.version),
            std::to_string(ArchiveLayout::Version)));
    // Version 0 is what SQLite gives when none was ever set, so it is left to the next test, which
    // says that the file is not an export.
    if (found.version != ArchiveLayout::Version && found.version != 0)
        throw Error(say(phrases::ArchiveOtherVersionForPage, path, std::to_string(found.version),
            std::to_string(ArchiveLayout::Version)));
    // Must stay ahead of the two tests after it: inspect compares the views only for a complete
    // archive of the current version.
    if (found.version != ArchiveLayout::Version || !found.complete)
        throw Error(say(phrases::ArchiveNotWrittenByExport, path));
    // The page runs the program's own queries only, never another program's.
    if (!found.viewsAsMade)
        throw Error(say(phrases::ArchiveViewsChanged, path));
    // A new archive's first run was stopped before its figures were made.
    if (found.figuresPending)
        throw Error(say(phrases::ArchiveHalfWritten, path));

    ArchiveFigures figures;
    {
        // With no files this still gives a row, with count 0 and a NULL date.
        Database::Statement files(archive, "SELECT count(*), max(letto) FROM file");
        files.step();
        figures.files = count(files, 0);
        figures.lastRead = files.text(1);
        files.reset();
        // Counts each lot in each file, so one republished yearly counts again, unlike in the
        // operators' figures.
        figures.lots = static_cast<std::size_t>(archive.single("SELECT count(*) FROM lotto"));
    }

    begin(1, phrases::BodiesAndYearsStep);
    Database::Statement bodyYears(archive, bodyYearsSql);
    while (bodyYears.step()) {
        ArchiveFigures::BodyYear& row = figures.bodyYears.emplace_back();
        row.body = bodyYears.text(0);
        // The query gives the year's text only when the number is NULL, so a row never has both.
        if (!bodyYears.isNull(1))
            row.year = bodyYears.integer(1);
        row.yearText = bodyYears.text(2);
        row.files = count(bodyYears, 3);
        row.unreadable = count(bodyYears, 4);
        row.errors = count(bodyYears, 5);
        row.lots = count(bodyYears, 6);
        row.awarded = cents(bodyYears, 7);
        row.paid = cents(bodyYears, 8);
    }

    begin(2, phrases::OperatorsStep);
    Database::Statement operators(archive, operatorsSql);
    // SQLite numbers parameters from 1, but result columns from 0.
    operators.bind(1, static_cast<std::int64_t>(ArchiveTopOperators));
    while (operators.step()) {
        ArchiveFigures::Operator& party = figures.operators.emplace_back();
        party.key = operators.text(0);
        party.name = operators.text(1);
        party.lotsWon = count(operators, 2);
        party.lotsTakenPart = count(operators, 3);
        // The operatore view gives its sums in euros, hence amount and not cents.
        party.awarded = amount(operators, 4);
        party.paid = amount(operators, 5);
    }
    Database::Statement names(archive, namesSql);
    // One prepared statement serves all the listed parties; each key's rows are read to the end
    // before the next key is bound.
    for (ArchiveFigures::Operator& party : figures.operators) {
        names.bind(1, party.key);
        while (names.step())
            party.names.emplace_back(names.text(0), count(names, 1));
    }

    begin(3, phrases::UnreadableFilesStep);
    figures.unreadableCount
        = static_cast<std::size_t>(archive.single("SELECT count(*) FROM file WHERE leggibile = 0"));
    Database::Statement unreadable(archive, unreadableSql);
    unreadable.bind(1, static_cast<std::int64_t>(ArchiveUnreadableListed));
    while (unreadable.step())
        figures.unreadable.push_back({unreadable.text(0), unreadable.text(1), unreadable.text(2)});
    // Without a harvest record the optional stays empty, which differs from a harvest with no
    // visits. This part belongs to the third step and announces none of its own.
    if (hasHarvestRecord(archive))
        figures.harvest = readHarvest(archive);
    return figures;
}

} // namespace esiti
