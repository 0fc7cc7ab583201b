#include "ArchiveLayout.h"

#include "Database.h"

#include <string>
#include <string_view>

namespace esiti {

namespace {

// The layout, made in a new database. Columns are named after the format's
// elements; an amount or a date is a number or an ISO date only when valid, and
// its text as written is always kept beside it (_testo). Changing anything here
// means a new ArchiveLayout::Version.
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
)sql";

// The tables of the second layout, which keep what the views read.
constexpr const char* keptTables = R"sql(
-- The latest reading of each lot, and the figures of each party over the
-- latest readings: kept by each run for the lots and parties its files touched,
-- in the same transactions as their rows, so that reading them ranks nothing.
CREATE TABLE lettura_ultima (
    lotto_id INTEGER PRIMARY KEY,
    letture INTEGER NOT NULL
);
CREATE TABLE operatore_cifre (
    chiave TEXT PRIMARY KEY,
    segnaposto INTEGER,
    ragioneSociale TEXT,
    nomi INTEGER,
    lotti_partecipati INTEGER,
    lotti_aggiudicati INTEGER,
    importoAggiudicazione REAL,
    importoSommeLiquidate REAL
) WITHOUT ROWID;
-- The latest readings by their file's year: how many, and their sums in cents.
CREATE TABLE anno_cifre (
    annoRiferimento INTEGER,
    lotti INTEGER NOT NULL,
    aggiudicato INTEGER NOT NULL,
    liquidato INTEGER NOT NULL
);
-- What a run left to the next: 'cifre_da_rifare' while the two tables above
-- wait for a run to make them whole (a new archive's first run was stopped).
CREATE TABLE stato (
    nome TEXT PRIMARY KEY,
    valore
) WITHOUT ROWID;
)sql";

// The views, which read the kept readings.
constexpr const char* views = R"sql(
-- One row per lot of a body: a lot reappears in each year's file with its sums
-- paid updated, and this is its latest reading (by annoRiferimento, then the
-- file's last update, then its path). A lot is known by the proposing body's
-- code and its CIG; one without a valid CIG by the body's code, the amount
-- awarded, the procedure and the winners' codes (chiave_lotto_tipo 'composta').
CREATE VIEW lotto_ultimo AS
SELECT l.id, l.file_id, l.numero, l.riga, l.cig, l.codiceFiscaleProp, l.denominazione,
    l.oggetto, l.sceltaContraente, l.importoAggiudicazione, l.importoAggiudicazione_testo,
    l.importoSommeLiquidate, l.importoSommeLiquidate_testo, l.dataInizio, l.dataInizio_testo,
    l.dataUltimazione, l.dataUltimazione_testo, l.chiave_lotto, l.chiave_lotto_tipo,
    f.annoRiferimento, f.entePubblicatore, f.percorso, u.letture
FROM lettura_ultima u JOIN lotto l ON l.id = u.lotto_id JOIN file f ON f.id = l.file_id;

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
CREATE VIEW anno_ultimo AS
SELECT annoRiferimento, lotti, aggiudicato / 100.0 AS importoAggiudicazione,
    liquidato / 100.0 AS importoSommeLiquidate
FROM anno_cifre;

CREATE VIEW operatore AS
SELECT chiave, segnaposto, ragioneSociale, nomi, lotti_partecipati, lotti_aggiudicati,
    importoAggiudicazione, importoSommeLiquidate
FROM operatore_cifre;
)sql";

// The views above, by name.
const std::string viewNames = "'lotto_ultimo', 'aggiudicazione', 'anno_ultimo', 'operatore'";
constexpr std::size_t viewCount = 4;

// The views of the first layout, which ranked every lot at each reading.
constexpr const char* firstViews = "DROP VIEW operatore; DROP VIEW aggiudicazione; "
                                   "DROP VIEW lotto_ultimo;";

// The party's key in operatore: a placeholder key never joins parties.
#define ESITI_PARTY_KEY                                                                            \
    "CASE WHEN s.segnaposto = 0 THEN s.chiave "                                                    \
    "ELSE coalesce(s.chiave, '') || ' ' || upper(trim(coalesce(s.ragioneSociale, ''))) END"

// The latest reading of each lot whose key is in `where` (all when empty).
std::string latestReadings(std::string_view where)
{
    return R"sql(
INSERT INTO lettura_ultima (lotto_id, letture)
SELECT id, letture FROM (
    SELECT l.id, l.chiave_lotto, count(*) OVER (PARTITION BY l.chiave_lotto) AS letture,
        row_number() OVER (PARTITION BY l.chiave_lotto ORDER BY f.annoRiferimento DESC,
            f.dataUltimoAggiornamentoDataset DESC, f.percorso DESC, l.numero DESC) AS ordine
    FROM lotto l JOIN file f ON f.id = l.file_id )sql"
        + std::string(where) + R"sql(
)
WHERE ordine = 1;
)sql";
}

// The figures of each party whose parties are `parties` (all when empty),
// counted over the latest readings. Its three parts are put together by one
// grouping, not joined, so that it takes one sort however many parties there
// are.
std::string partyFigures(std::string_view parties, std::string_view where)
{
    return R"sql(
INSERT INTO operatore_cifre (chiave, segnaposto, ragioneSociale, nomi, lotti_partecipati,
    lotti_aggiudicati, importoAggiudicazione, importoSommeLiquidate)
WITH parte AS MATERIALIZED (
    SELECT * FROM (
        SELECT s.lotto_id, s.elenco, s.ragioneSociale, s.segnaposto, )sql" ESITI_PARTY_KEY
           R"sql( AS chiave
        FROM )sql"
        + std::string(parties) + R"sql( JOIN lettura_ultima u ON u.lotto_id = s.lotto_id
    ) )sql"
        + std::string(where) + R"sql(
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
}

// The count and sums by year of the latest readings of `lots`, added with `sign`
// to what the run's changes make.
std::string yearChange(std::string_view sign, std::string_view lots)
{
    return "INSERT INTO temp.anno_delta (anno, lotti, aggiudicato, liquidato) SELECT "
           "f.annoRiferimento, "
        + std::string(sign) + "count(*), " + std::string(sign)
        + "coalesce(sum(CAST(round(l.importoAggiudicazione * 100) AS INTEGER)), 0), "
        + std::string(sign)
        + "coalesce(sum(CAST(round(l.importoSommeLiquidate * 100) AS INTEGER)), 0) FROM "
          "lettura_ultima u JOIN lotto l ON l.id = u.lotto_id JOIN file f ON f.id = l.file_id "
          "WHERE "
        + std::string(lots) + " GROUP BY f.annoRiferimento";
}

// The changes by year added to the kept figures; a year left without lots goes.
constexpr const char* applyYearChanges = R"sql(
INSERT INTO anno_cifre (annoRiferimento, lotti, aggiudicato, liquidato)
SELECT DISTINCT anno, 0, 0, 0 FROM temp.anno_delta d
WHERE NOT EXISTS (SELECT 1 FROM anno_cifre a WHERE a.annoRiferimento IS d.anno);
UPDATE anno_cifre SET
    lotti = lotti + coalesce((SELECT sum(lotti) FROM temp.anno_delta d
        WHERE d.anno IS anno_cifre.annoRiferimento), 0),
    aggiudicato = aggiudicato + coalesce((SELECT sum(aggiudicato) FROM temp.anno_delta d
        WHERE d.anno IS anno_cifre.annoRiferimento), 0),
    liquidato = liquidato + coalesce((SELECT sum(liquidato) FROM temp.anno_delta d
        WHERE d.anno IS anno_cifre.annoRiferimento), 0);
DELETE FROM anno_cifre WHERE lotti = 0;
DELETE FROM temp.anno_delta;
)sql";

// The keys a run touched, on its connection only.
constexpr const char* touchedTables = R"sql(
CREATE TEMP TABLE IF NOT EXISTS anno_delta (anno INTEGER, lotti INTEGER, aggiudicato INTEGER,
    liquidato INTEGER);
CREATE TEMP TABLE IF NOT EXISTS lotti_toccati (chiave TEXT PRIMARY KEY) WITHOUT ROWID;
CREATE TEMP TABLE IF NOT EXISTS parti_toccate (chiave TEXT PRIMARY KEY, grezza TEXT)
    WITHOUT ROWID;
)sql";

// The parties (their operatore key and their own) of the latest readings of `lots`.
std::string partiesOfLatest(std::string_view lots)
{
    return "INSERT OR IGNORE INTO temp.parti_toccate (chiave, grezza) SELECT " ESITI_PARTY_KEY
           ", s.chiave FROM soggetto s JOIN lettura_ultima u ON u.lotto_id = s.lotto_id WHERE "
        + std::string(lots);
}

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

// The parties whose own key is one of those touched, by the index on it.
constexpr std::string_view touchedParties
    = "(SELECT * FROM soggetto WHERE chiave IN (SELECT grezza FROM temp.parti_toccate) "
      "UNION ALL SELECT * FROM soggetto WHERE chiave IS NULL AND EXISTS (SELECT 1 FROM "
      "temp.parti_toccate WHERE grezza IS NULL)) s";

} // namespace

ArchiveLayout::Found ArchiveLayout::inspect(Database& database)
{
    Found found;
    found.version = database.single("PRAGMA user_version");
    found.empty = database.single("SELECT count(*) FROM sqlite_master") == 0;
    found.complete = database.single(
                         "SELECT count(*) FROM sqlite_master WHERE (type = 'table' AND name IN "
                         "('file', 'lotto', 'soggetto')) OR (type = 'view' AND name = 'operatore')")
        == 4;
    if (found.version >= 2 && found.complete)
        found.figuresPending
            = database.single("SELECT count(*) FROM stato WHERE nome = 'cifre_da_rifare'") > 0;
    if (found.version == Version && found.complete) {
        // Only the views' texts are compared: a view is the one query the
        // program reads from the file rather than from its own code.
        Database::Statement stored(database,
            "SELECT name, sql FROM sqlite_master WHERE type = "
            "'view' AND name IN ("
                + viewNames + ")");
        std::size_t asMade = 0;
        while (stored.step()) {
            if (std::string_view(views).find(stored.text(1)) != std::string_view::npos)
                ++asMade;
        }
        found.viewsAsMade = asMade == viewCount;
    }
    return found;
}

void ArchiveLayout::remakeViews(Database& database)
{
    std::string drop;
    for (std::string_view name : {"operatore", "anno_ultimo", "aggiudicazione", "lotto_ultimo"})
        drop += "DROP VIEW IF EXISTS " + std::string(name) + ";";
    database.execute(drop);
    database.execute(views);
}

void ArchiveLayout::make(Database& database)
{
    database.execute(layout);
    database.execute(keptTables);
    database.execute(views);
    database.execute(std::string(rowByRowIndexes));
    // Filled whole at the end of the first run, once the lots are in.
    database.execute("INSERT INTO stato (nome, valore) VALUES ('cifre_da_rifare', 1)");
}

void ArchiveLayout::upgradeFromFirst(Database& database)
{
    database.execute(firstViews);
    database.execute(keptTables);
    database.execute(views);
    makeMissingIndexes(database);
    refreshWhole(database);
}

void ArchiveLayout::beginRun(Database& database)
{
    database.execute(touchedTables);
    database.execute("DELETE FROM temp.lotti_toccati; DELETE FROM temp.parti_toccate");
}

void ArchiveLayout::fileLeaving(Database& database, std::int64_t fileId)
{
    // Its lots, and the parties of those that were a latest reading, which
    // count no more.
    database
        .statement("INSERT OR IGNORE INTO temp.lotti_toccati (chiave) SELECT chiave_lotto FROM "
                   "lotto WHERE file_id = ?")
        .bind(1, fileId)
        .run();
    database.statement(partiesOfLatest("s.lotto_id IN (SELECT id FROM lotto WHERE file_id = ?)"))
        .bind(1, fileId)
        .run();
    database.statement(yearChange("-", "l.file_id = ?")).bind(1, fileId).run();
    // Gone from the latest readings now, so that no id a later lot may take
    // again is left there.
    database
        .statement("DELETE FROM lettura_ultima WHERE lotto_id IN (SELECT id FROM lotto WHERE "
                   "file_id = ?)")
        .bind(1, fileId)
        .run();
}

void ArchiveLayout::fileWritten(Database& database, std::int64_t fileId)
{
    database
        .statement("INSERT OR IGNORE INTO temp.lotti_toccati (chiave) SELECT chiave_lotto FROM "
                   "lotto WHERE file_id = ?")
        .bind(1, fileId)
        .run();
}

void ArchiveLayout::refreshTouched(Database& database)
{
    constexpr std::string_view touchedLots
        = "s.lotto_id IN (SELECT id FROM lotto WHERE chiave_lotto IN (SELECT chiave FROM "
          "temp.lotti_toccati))";
    constexpr std::string_view latestOfTouched
        = "l.chiave_lotto IN (SELECT chiave FROM temp.lotti_toccati)";
    // The parties of the lots' latest readings before and after count again,
    // and their years' figures change by the difference.
    database.statement(partiesOfLatest(touchedLots)).run();
    database.statement(yearChange("-", latestOfTouched)).run();
    database.execute("DELETE FROM lettura_ultima WHERE lotto_id IN (SELECT id FROM lotto WHERE "
                     "chiave_lotto IN (SELECT chiave FROM temp.lotti_toccati))");
    database.execute(
        latestReadings("WHERE l.chiave_lotto IN (SELECT chiave FROM temp.lotti_toccati)"));
    database.statement(partiesOfLatest(touchedLots)).run();
    database.statement(yearChange("+", latestOfTouched)).run();
    database.execute(applyYearChanges);
    database.execute("DELETE FROM operatore_cifre WHERE chiave IN (SELECT chiave FROM "
                     "temp.parti_toccate)");
    database.execute(
        partyFigures(touchedParties, "WHERE chiave IN (SELECT chiave FROM temp.parti_toccate)"));
    database.execute("DELETE FROM temp.lotti_toccati; DELETE FROM temp.parti_toccate");
}

void ArchiveLayout::refreshWhole(Database& database)
{
    database.execute("DELETE FROM lettura_ultima; DELETE FROM operatore_cifre; DELETE FROM "
                     "anno_cifre; DELETE FROM temp.anno_delta");
    database.execute(latestReadings(""));
    database.execute(partyFigures("soggetto s", ""));
    database.execute(yearChange("", "1"));
    database.execute(applyYearChanges);
    database.execute("DELETE FROM stato WHERE nome = 'cifre_da_rifare'");
    database.execute("DELETE FROM temp.lotti_toccati; DELETE FROM temp.parti_toccate");
}

void ArchiveLayout::makeMissingIndexes(Database& database)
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
    database.execute(sql);
}

void ArchiveLayout::writeVersion(Database& database)
{
    database.execute("PRAGMA user_version = " + std::to_string(Version));
}

} // namespace esiti
