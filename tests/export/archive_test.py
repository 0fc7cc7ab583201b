"""Reads back what esiti-report --export sqlite writes, with Python's own sqlite3,
never with the code that wrote it.

Run by ctest (label system) with the environment it sets: ESITI_REPORT (the
program), ESITI_SHARED (the real files, beside the repository).
"""
import csv
import io
import json
import os
import shutil
import signal
import sqlite3
import subprocess
import tempfile
import time
import unittest
from decimal import Decimal

REPORT = os.environ.get("ESITI_REPORT", "")
REAL = os.path.join(os.environ.get("ESITI_SHARED", ""), "realdata")
SMALL = os.path.join(REAL, "sito-2022-small.xml")
FIRST_LAYOUT = os.path.join(os.environ.get("ESITI_TEST_DATA", ""), "archive", "layout1.sqlite")

# The views of the archive's first layout, which ranked every lot at each
# reading: what the kept readings of later layouts must equal.
FIRST_VIEWS = """
CREATE TEMP VIEW prima_lotto_ultimo AS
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
CREATE TEMP VIEW prima_aggiudicazione AS
SELECT l.id AS lotto_id, l.chiave_lotto, l.cig, l.codiceFiscaleProp, l.denominazione,
    l.oggetto, l.sceltaContraente, l.importoAggiudicazione, l.importoSommeLiquidate,
    l.annoRiferimento, l.entePubblicatore, s.raggruppamento, s.codiceFiscale,
    s.identificativoFiscaleEstero, s.ragioneSociale, s.ruolo, s.chiave, s.segnaposto
FROM prima_lotto_ultimo l JOIN soggetto s ON s.lotto_id = l.id
WHERE s.elenco = 'aggiudicatari';

-- One row per party, by its key; a placeholder key (segnaposto: none, ND, one
-- digit repeated) never joins parties, so each of its names is a row of its own.
-- Lots are counted in their latest reading, each once per party. A lot won
-- jointly (by a grouping, or by several winners) counts whole for each of its
-- winners: the amounts of different parties do not add up to the total awarded.
-- Its three parts are put together by one grouping, not joined, so that it
-- takes one sort however many parties there are.
CREATE TEMP VIEW prima_operatore AS
WITH parte AS MATERIALIZED (
    SELECT s.lotto_id, s.elenco, s.ragioneSociale, s.segnaposto,
        CASE WHEN s.segnaposto = 0 THEN s.chiave
            ELSE coalesce(s.chiave, '') || ' ' || upper(trim(coalesce(s.ragioneSociale, '')))
        END AS chiave
    FROM soggetto s JOIN prima_lotto_ultimo l ON l.id = s.lotto_id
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
"""


def run(*args):
    return subprocess.run([REPORT, *args], capture_output=True)


def archive(db, *inputs):
    result = run("--export", "sqlite", *inputs, "-o", db)
    assert result.returncode == 0, result.stderr.decode()
    return result.stdout.decode()


def rows(db, sql, *parameters):
    with sqlite3.connect(db) as connection:
        return connection.execute(sql, parameters).fetchall()


def views_as_first_layout_made_them(test, db):
    """The views read the kept readings as the first layout's views rank the
    rows; sums to the cent, as they are added in another order."""
    def rounded(row):
        return tuple(round(value, 2) if isinstance(value, float) else value for value in row)
    with sqlite3.connect(db) as connection:
        connection.executescript(FIRST_VIEWS)
        for view in ["lotto_ultimo", "aggiudicazione", "operatore"]:
            kept = sorted(map(rounded, connection.execute(f"SELECT * FROM {view}")), key=repr)
            ranked = sorted(map(rounded, connection.execute(f"SELECT * FROM prima_{view}")),
                            key=repr)
            test.assertEqual(kept, ranked, view)
            test.assertEqual(connection.execute(f"SELECT count(*) FROM {view}").fetchone()[0],
                             len(ranked))
        # The years' figures, kept in cents, are those of the latest readings.
        years = connection.execute(
            "SELECT annoRiferimento, lotti, importoAggiudicazione, importoSommeLiquidate FROM "
            "anno_ultimo ORDER BY annoRiferimento").fetchall()
        ranked = connection.execute(
            "SELECT annoRiferimento, count(*), "
            "coalesce(sum(CAST(round(importoAggiudicazione * 100) AS INTEGER)), 0) / 100.0, "
            "coalesce(sum(CAST(round(importoSommeLiquidate * 100) AS INTEGER)), 0) / 100.0 "
            "FROM prima_lotto_ultimo GROUP BY 1 ORDER BY 1").fetchall()
        test.assertEqual(years, ranked)


def read_csv(data):
    """The rows of the export's CSV for Italian spreadsheets, its identifiers
    and texts unwrapped as a spreadsheet reads them."""
    table = list(csv.reader(io.StringIO(data[3:].decode("utf-8"), newline=""), delimiter=";"))

    def cell(text):
        if text.startswith('="') and text.endswith('"'):
            return text[2:-1]
        return text[1:] if text.startswith("'") else text
    return [[cell(text) for text in row] for row in table[1:]]


def cents(amounts):
    return sum((Decimal(str(a)).quantize(Decimal("0.01")) for a in amounts if a is not None),
               Decimal("0.00"))


# A dataset of one body, a year of its own: (CIG, procedure, amount, paid, winners)
# per lot, each winner a (code, name).
def dataset(year, lots, updated="2015-01-31"):
    body = "<strutturaProponente><codiceFiscaleProp>00246180590</codiceFiscaleProp>" \
           "<denominazione>Comune di Prova</denominazione></strutturaProponente>"
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<legge190:pubblicazione xmlns:legge190="legge190_1_0">\n<metadata>'
            f'<titolo>Prova</titolo><abstract>Prova {year}</abstract>'
            f'<dataPubblicazioneDataset>{updated}</dataPubblicazioneDataset>'
            '<entePubblicatore>Comune di Prova</entePubblicatore>'
            f'<dataUltimoAggiornamentoDataset>{updated}</dataUltimoAggiornamentoDataset>'
            f'<annoRiferimento>{year}</annoRiferimento>'
            '<urlFile>http://example.invalid/prova.xml</urlFile><licenza>IODL 2.0</licenza>'
            '</metadata>\n<data>\n')
    for cig, procedure, amount, paid, winners in lots:
        parties = "".join(f"<aggiudicatario><codiceFiscale>{code}</codiceFiscale>"
                          f"<ragioneSociale>{name}</ragioneSociale></aggiudicatario>"
                          for code, name in winners)
        text += (f"<lotto><cig>{cig}</cig>{body}<oggetto>Lavori</oggetto>"
                 f"<sceltaContraente>{procedure}</sceltaContraente>"
                 f"<partecipanti/><aggiudicatari>{parties}</aggiudicatari>"
                 f"<importoAggiudicazione>{amount}</importoAggiudicazione>"
                 "<tempiCompletamento><dataInizio>2014-01-01</dataInizio>"
                 "<dataUltimazione>2014-12-31</dataUltimazione></tempiCompletamento>"
                 f"<importoSommeLiquidate>{paid}</importoSommeLiquidate></lotto>\n")
    return text + "</data>\n</legge190:pubblicazione>\n"


class Folder(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.db = os.path.join(self.folder, "archivio.sqlite")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def write(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)
        return path


class RealFiles(Folder):
    def test_every_lot_and_party_of_each_file_and_the_sums_of_the_check(self):
        told = archive(self.db, REAL)
        views_as_first_layout_made_them(self, self.db)
        checked = run("--check", "--format", "json", REAL)
        reports = [json.loads(line) for line in checked.stdout.decode().splitlines()]
        files = {report["file"]: report for report in reports if "file" in report}
        self.assertIn(f"{len(files)} file aggiunti", told)
        self.assertEqual(rows(self.db, "SELECT count(*) FROM file"), [(len(files),)])
        for path, report in files.items():
            with self.subTest(path):
                summary = report["summary"]
                (file_id, kind, errors, warnings, notes, whole), = rows(
                    self.db, "SELECT id, tipo, errori, avvisi, note, leggibile FROM file "
                    "WHERE percorso = ?", os.path.realpath(path))
                self.assertEqual((errors, warnings, notes, whole),
                                 (summary["errors"], summary["warnings"], summary["notes"], 1))
                if kind == "indice":
                    listed, = rows(self.db, "SELECT count(*) FROM indice_dataset "
                                   "WHERE file_id = ?", file_id)[0]
                    self.assertEqual(listed, summary["datasets"])
                    continue
                lots = rows(self.db, "SELECT numero, cig, oggetto, importoAggiudicazione, "
                            "importoAggiudicazione_testo, importoSommeLiquidate FROM lotto "
                            "WHERE file_id = ? ORDER BY numero", file_id)
                self.assertEqual(len(lots), summary["lots"])
                self.assertEqual([lot[0] for lot in lots], list(range(1, len(lots) + 1)))
                self.assertEqual(str(cents(lot[3] for lot in lots)), summary["awarded"])
                self.assertEqual(str(cents(lot[5] for lot in lots)), summary["paid"])
                # The workbook's tables, row for row.
                lot_rows = read_csv(run("--export", "csv-lotti", path).stdout)
                self.assertEqual([(row[1], row[4]) for row in lot_rows],
                                 [(lot[1] or "", lot[2] or "") for lot in lots])
                party_rows = read_csv(run("--export", "csv", path).stdout)
                parties = rows(self.db, "SELECT l.numero, s.elenco, s.codiceFiscale, "
                               "s.ragioneSociale FROM soggetto s JOIN lotto l ON l.id = s.lotto_id "
                               "WHERE l.file_id = ? ORDER BY s.id", file_id)
                self.assertEqual(
                    [(int(row[0]), row[2], row[4], row[6]) for row in party_rows],
                    [(number, "aggiudicatario" if side == "aggiudicatari" else "partecipante",
                      code or "", name or "") for number, side, code, name in parties])

    def test_a_second_run_adds_nothing_and_a_changed_file_is_replaced(self):
        for name in ["terracina-2013.xml", "openavcp-2014-01.xml"]:
            shutil.copy(os.path.join(REAL, name), self.folder)
        archive(self.db, self.folder)
        before = rows(self.db, "SELECT id, percorso, sha256 FROM file ORDER BY id")
        lots = rows(self.db, "SELECT * FROM lotto ORDER BY id")
        told = archive(self.db, self.folder)
        self.assertIn("0 file aggiunti, 0 file sostituiti", told)
        self.assertIn("2 file già presenti", told)
        self.assertEqual(rows(self.db, "SELECT id, percorso, sha256 FROM file ORDER BY id"), before)
        self.assertEqual(rows(self.db, "SELECT * FROM lotto ORDER BY id"), lots)

        changed = os.path.join(self.folder, "terracina-2013.xml")
        with open(changed, encoding="utf-8") as file:
            text = file.read()
        self.write("terracina-2013.xml",
                   text.replace("<oggetto>manutenzione sw CIVILIA OPEN</oggetto>",
                                "<oggetto>manutenzione del programma</oggetto>"))
        told = archive(self.db, self.folder)
        self.assertIn("0 file aggiunti, 1 file sostituito", told)
        after = rows(self.db, "SELECT id, percorso, sha256 FROM file ORDER BY id")
        self.assertEqual([row[:2] for row in after], [row[:2] for row in before])
        self.assertNotEqual(after, before)
        self.assertEqual(rows(self.db, "SELECT count(*) FROM lotto"), [(len(lots),)])
        self.assertEqual(rows(self.db, "SELECT count(*) FROM lotto WHERE oggetto = ?",
                              "manutenzione del programma"), [(1,)])
        other, = [row[0] for row in before if row[1] != os.path.realpath(changed)]
        self.assertEqual(rows(self.db, "SELECT * FROM lotto WHERE file_id = ? ORDER BY id", other),
                         [lot for lot in lots if lot[1] == other])

        # A file that cannot be opened now keeps its earlier reading.
        stored = rows(self.db, "SELECT * FROM file ORDER BY id")
        os.remove(changed)
        told = archive(self.db, self.folder, changed)
        self.assertIn("1 file che ora non si apre", told)
        self.assertEqual(rows(self.db, "SELECT * FROM file ORDER BY id"), stored)


class BrokenFiles(Folder):
    def test_a_cut_file_keeps_its_whole_lots_and_a_missing_one_its_reason(self):
        with open(SMALL, "rb") as file:
            data = file.read()
        cut = data[:len(data) // 2]
        whole = cut.count(b"</lotto>")
        self.assertGreater(whole, 0)
        with open(os.path.join(self.folder, "tagliato.xml"), "wb") as file:
            file.write(cut)
        missing = os.path.join(self.folder, "mancante.xml")
        archive(self.db, os.path.join(self.folder, "tagliato.xml"), missing)
        (file_id, readable, message, kind), = rows(
            self.db, "SELECT id, leggibile, messaggio, tipo FROM file WHERE percorso LIKE ?",
            "%tagliato.xml")
        self.assertEqual((readable, kind), (0, None))
        self.assertTrue(message)
        self.assertEqual(rows(self.db, "SELECT count(*) FROM lotto WHERE file_id = ?", file_id),
                         [(whole,)])
        self.assertEqual(rows(self.db, "SELECT codice FROM segnalazione WHERE file_id = ? AND "
                              "gravita = 'errore'", file_id), [("XML-NON-BEN-FORMATO",)])
        (readable, message), = rows(self.db, "SELECT leggibile, messaggio FROM file "
                                    "WHERE percorso LIKE ?", "%mancante.xml")
        self.assertEqual(readable, 0)
        self.assertIn("mancante.xml", message)

    def test_names_with_quotes_and_semicolons_are_kept_as_they_are(self):
        name = "l'anno \"2013\"; ente;.xml"
        shutil.copy(os.path.join(REAL, "terracina-2013.xml"), os.path.join(self.folder, name))
        db = os.path.join(self.folder, "arch'ivio; \"x\".sqlite")
        archive(db, os.path.join(self.folder, name))
        self.assertEqual(rows(db, "SELECT percorso FROM file"),
                         [(os.path.join(os.path.realpath(self.folder), name),)])


class Views(Folder):
    def test_two_years_of_one_body_make_one_row_per_lot_and_placeholders_stay_apart(self):
        nobody = [("99999999999", "NON CLASSIFICATO")]
        self.write("2014.xml", dataset(2014, [
            ("5044003AF1", "23-AFFIDAMENTO DIRETTO", "1000.00", "100.00",
             [("01763870225", "DEDAGROUP S.P.A.")]),
            ("0000000000", "23-AFFIDAMENTO DIRETTO", "500.00", "0.00", nobody),
            ("0000000000", "23-AFFIDAMENTO DIRETTO", "700.00", "0.00",
             [("99999999999", "ALTRA DITTA")]),
        ], "2015-01-31"))
        self.write("2015.xml", dataset(2015, [
            ("5044003AF1", "23-AFFIDAMENTO DIRETTO", "1000.00", "900.00",
             [("01763870225", "DEDAGROUP SPA")]),
            # The same lot, its amount written another way.
            ("0000000000", "23-AFFIDAMENTO DIRETTO", "500", "500.00", nobody),
            ("48453930CC", "23-AFFIDAMENTO DIRETTO", "300.00", "300.00",
             [("01763870225", "DEDAGROUP S.P.A.")]),
        ], "2016-01-31"))
        archive(self.db, self.folder)
        self.assertEqual(rows(self.db, "SELECT count(*) FROM lotto"), [(6,)])
        latest = rows(self.db, "SELECT cig, chiave_lotto_tipo, importoSommeLiquidate, "
                      "annoRiferimento, letture FROM lotto_ultimo ORDER BY cig, importoAggiudicazione")
        self.assertEqual(latest, [
            ("0000000000", "composta", 500.0, 2015, 2),
            ("0000000000", "composta", 0.0, 2014, 1),
            ("48453930CC", "cig", 300.0, 2015, 1),
            ("5044003AF1", "cig", 900.0, 2015, 2),
        ])
        winners = rows(self.db, "SELECT cig, ragioneSociale FROM aggiudicazione ORDER BY cig, "
                       "ragioneSociale")
        self.assertEqual(len(winners), 4)
        parties = rows(self.db, "SELECT chiave, segnaposto, ragioneSociale, nomi, "
                       "lotti_aggiudicati, importoAggiudicazione FROM operatore ORDER BY chiave")
        self.assertEqual(parties, [
            ("01763870225", 0, "DEDAGROUP S.P.A.", 2, 2, 1300.0),
            ("99999999999 ALTRA DITTA", 1, "ALTRA DITTA", 1, 1, 700.0),
            ("99999999999 NON CLASSIFICATO", 1, "NON CLASSIFICATO", 1, 1, 500.0),
        ])

    def test_the_kept_readings_follow_files_added_replaced_and_changed(self):
        def lots(year, paid, winner):
            return [("5044003AF1", "23-AFFIDAMENTO DIRETTO", "1000.00", paid, [winner]),
                    ("0000000000", "23-AFFIDAMENTO DIRETTO", "500.00", "0.00",
                     [("99999999999", "NON CLASSIFICATO")]),
                    (f"48453930C{year % 10}", "23-AFFIDAMENTO DIRETTO", "300.00", "10.00",
                     [("01763870225", "DEDAGROUP S.P.A.")])]
        dedagroup = ("01763870225", "DEDAGROUP S.P.A.")
        other = ("00488410010", "TELECOM ITALIA")
        steps = [
            # A new archive, its figures made whole at the end.
            [("2014.xml", dataset(2014, lots(2014, "100.00", dedagroup), "2015-01-31"))],
            # A later year: the lots read again become its.
            [("2015.xml", dataset(2015, lots(2015, "900.00", dedagroup), "2016-01-31"))],
            # The later year replaced: the lot won by another party; an earlier year
            # added, which is no lot's latest reading.
            [("2015.xml", dataset(2015, lots(2015, "950.00", other), "2016-02-28")),
             ("2013.xml", dataset(2013, lots(2013, "0.00", dedagroup), "2014-01-31"))],
            # The later year's lots all gone: the earlier readings are the latest again.
            [("2015.xml", dataset(2015, [], "2016-03-31"))],
        ]
        for number, files in enumerate(steps):
            with self.subTest(run=number):
                paths = [self.write(name, text) for name, text in files]
                archive(self.db, *paths)
                views_as_first_layout_made_them(self, self.db)
        self.assertEqual(rows(self.db, "SELECT cig, importoSommeLiquidate, annoRiferimento, "
                              "letture FROM lotto_ultimo WHERE cig = '5044003AF1'"),
                         [("5044003AF1", 100.0, 2014, 2)])

    def test_the_first_layout_is_upgraded_in_place_and_its_rows_kept(self):
        db = os.path.join(self.folder, "primo.sqlite")
        shutil.copy(FIRST_LAYOUT, db)
        tables = ["file", "lotto", "soggetto", "segnalazione", "indice_dataset"]
        before = {table: rows(db, f"SELECT * FROM {table} ORDER BY id") for table in tables}
        # Its page is not made until a run has upgraded it, which is said.
        page = os.path.join(self.folder, "pagina.html")
        result = run("--archive", db, "--html", page)
        self.assertEqual(result.returncode, 1)
        self.assertIn("--export sqlite lo aggiorna una volta", result.stderr.decode())
        self.assertFalse(os.path.exists(page))
        views_before = rows(db, "SELECT * FROM lotto_ultimo ORDER BY id")
        told = archive(db, SMALL)
        self.assertIn("1 file aggiunto", told)
        self.assertEqual(rows(db, "PRAGMA user_version"), [(2,)])
        for table in tables:
            self.assertEqual(rows(db, f"SELECT * FROM {table} WHERE id <= ? ORDER BY id",
                                  len(before[table]) and before[table][-1][0]), before[table])
        views_as_first_layout_made_them(self, db)
        self.assertTrue(set(views_before) <= set(rows(db, "SELECT * FROM lotto_ultimo")))
        self.assertEqual(run("--archive", db, "--html", page).returncode, 0)


class Refusals(Folder):
    def test_another_layout_or_another_file_is_left_untouched(self):
        other = os.path.join(self.folder, "altro.sqlite")
        with sqlite3.connect(other) as connection:
            connection.execute("CREATE TABLE file (nome TEXT)")
            connection.execute("PRAGMA user_version = 7")
        text = self.write("note.sqlite", "appunti, non un database\n")
        for db, said in [(other, "non è un archivio di questa versione"),
                         (text, "non è un archivio SQLite")]:
            with self.subTest(db):
                with open(db, "rb") as file:
                    before = file.read()
                result = run("--export", "sqlite", SMALL, "-o", db)
                self.assertEqual(result.returncode, 1)
                self.assertIn(said, result.stderr.decode())
                with open(db, "rb") as file:
                    self.assertEqual(file.read(), before)

    def test_an_archive_another_run_is_writing_is_refused(self):
        archive(self.db, os.path.join(REAL, "terracina-2013.xml"))
        connection = sqlite3.connect(self.db, isolation_level=None)
        connection.execute("BEGIN EXCLUSIVE")
        try:
            result = run("--export", "sqlite", SMALL, "-o", self.db)
        finally:
            connection.execute("ROLLBACK")
            connection.close()
        self.assertEqual(result.returncode, 1)
        self.assertIn("è in uso da un'altra esecuzione", result.stderr.decode())
        self.assertEqual(rows(self.db, "SELECT count(*) FROM file"), [(1,)])

    def test_a_run_killed_midway_leaves_whole_files_and_the_next_completes_it(self):
        copies = 120
        for i in range(copies):
            shutil.copy(SMALL, os.path.join(self.folder, f"copia-{i:03}.xml"))
        expected = json.loads(run("--check", "--format", "json", SMALL).stdout)["summary"]["lots"]
        db = os.path.join(tempfile.mkdtemp(), "archivio.sqlite")
        process = subprocess.Popen([REPORT, "--export", "sqlite", self.folder, "-o", db],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Killed once the first files are committed, while the rest are read: the
        # archive is locked while written, so its growth tells, and files go in
        # about once a second.
        while process.poll() is None and (not os.path.exists(db)
                                          or os.path.getsize(db) < 2_000_000):
            time.sleep(0.05)
        time.sleep(1.5)
        process.send_signal(signal.SIGKILL)
        process.wait()
        self.assertEqual(rows(db, "PRAGMA integrity_check"), [("ok",)])
        counts = rows(db, "SELECT count(l.id) FROM file f LEFT JOIN lotto l ON l.file_id = f.id "
                      "GROUP BY f.id")
        self.assertTrue(all(count == expected for count, in counts), counts)
        archive(db, self.folder)
        self.assertEqual(rows(db, "SELECT count(*), count(DISTINCT percorso) FROM file"),
                         [(copies, copies)])
        self.assertEqual(rows(db, "SELECT count(*) FROM lotto"), [(copies * expected,)])
        views_as_first_layout_made_them(self, db)
        shutil.rmtree(os.path.dirname(db))


if __name__ == "__main__":
    unittest.main()
