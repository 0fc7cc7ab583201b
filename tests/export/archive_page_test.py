"""The page of an archive, esiti-report --archive ARCHIVE.sqlite --html OUT.html:
its figures against the database read with Python's own sqlite3, hostile texts
shown as text, and the files it refuses.

Run by ctest (label system) with the environment it sets: ESITI_REPORT (the
program), ESITI_SHARED (the real files, beside the repository).
"""
import os
import re
import shutil
import sqlite3
import stat
import subprocess
import unittest
from decimal import Decimal
from html.parser import HTMLParser
from xml.sax.saxutils import escape

from archive_test import REAL, REPORT, SMALL, Folder, archive, cents, dataset, rows, run


def italian(amount):
    """1234.5 as "1.234,50 €"."""
    text = f"{amount:,.2f}".replace(",", " ").replace(".", ",").replace(" ", ".")
    return text + " €"


def count(number):
    """1220 as "1.220"."""
    return f"{number:,}".replace(",", ".")


class Page(HTMLParser):
    """The tables of a page by their class, each a list of rows of cells; a cell
    is its text and the texts of its list items; and the chart's bars."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.tables = {}
        self.bars = []  # (class, height, title)
        self.tags = set()
        self._table = None
        self._section = None
        self._cell = None
        self._item = None
        self._bar = None
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.tags.add(tag)
        if tag == "table":
            self._table = self.tables.setdefault(attrs.get("class"), [])
        elif tag in ("thead", "tbody", "tfoot"):
            self._section = tag
        elif tag == "tr" and self._table is not None and self._section == "tbody":
            self._table.append([])
        elif tag in ("td", "th") and self._table is not None and self._section == "tbody":
            self._cell = ["", []]
            self._table[-1].append(self._cell)
        elif tag == "li" and self._cell is not None:
            self._item = ""
        elif tag == "rect" and attrs.get("class") in ("awarded", "paid"):
            self._bar = [attrs["class"], float(attrs.get("height", "0")), ""]
            self.bars.append(self._bar)

    def handle_endtag(self, tag):
        if tag == "table":
            self._table = None
        elif tag in ("td", "th"):
            self._cell = None
        elif tag == "li" and self._cell is not None:
            self._cell[1].append(self._item)
            self._item = None
        elif tag == "rect":
            self._bar = None

    def handle_data(self, data):
        if self._item is not None:
            self._item += data
        elif self._cell is not None:
            self._cell[0] += data
        if self._bar is not None:
            self._bar[2] += data

    def texts(self, table):
        return [[cell[0] for cell in row] for row in self.tables.get(table, [])]


class TextOf(HTMLParser):
    """Every text a page shows, its style left out."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.texts = []
        self._style = False
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        self._style = tag == "style"

    def handle_endtag(self, tag):
        self._style = False

    def handle_data(self, data):
        if not self._style:
            self.texts.append(data)


def page_of(db, out):
    result = run("--archive", db, "--html", out)
    assert result.returncode == 0, result.stderr.decode()
    with open(out, encoding="utf-8") as file:
        return file.read()


def expected_body_years(db):
    """Per body and year, as the page shows them: files, unreadable, lots, sums
    of the valid amounts to the cent, errors."""
    sums = {}
    for file_id, body, year, year_text, readable, errors in rows(
            db, "SELECT id, entePubblicatore, annoRiferimento, annoRiferimento_testo, leggibile, "
            "errori FROM file"):
        body = (body or "").strip(" ") or "non indicato"
        shown = str(year) if year is not None else (f"«{year_text}»" if year_text
                                                     else "non indicato")
        lots = rows(db, "SELECT importoAggiudicazione, importoSommeLiquidate FROM lotto "
                    "WHERE file_id = ?", file_id)
        row = sums.setdefault((body, shown), [0, 0, 0, Decimal("0.00"), Decimal("0.00"), 0])
        row[0] += 1
        row[1] += 0 if readable else 1
        row[2] += len(lots)
        row[3] += cents(lot[0] for lot in lots)
        row[4] += cents(lot[1] for lot in lots)
        row[5] += errors
    return {key: [count(f), count(u), count(n), italian(a), italian(p), count(e)]
            for key, (f, u, n, a, p, e) in sums.items()}


class Figures(Folder):
    maxDiff = None

    def check_figures(self, db):
        page = Page(page_of(db, os.path.join(self.folder, "pagina.html")))
        body_years = {(row[0], row[1]): row[2:] for row in page.texts("years")}
        self.assertEqual(body_years, expected_body_years(db))
        # The chart: a pair of bars per numeric year, their titles the year's sums
        # and their heights in proportion to them.
        per_year = {}
        for (body, year), figures in expected_body_years(db).items():
            if year.isdigit():
                total = per_year.setdefault(year, [Decimal(0), Decimal(0)])
                for i, text in enumerate(figures[3:5]):
                    total[i] += Decimal(text[:-2].replace(".", "").replace(",", "."))
        titles = sorted(bar[2] for bar in page.bars if bar[2])
        self.assertEqual(titles, sorted(
            [f"{year}, importo aggiudicato: {italian(a)}" for year, (a, p) in per_year.items()]
            + [f"{year}, somme liquidate: {italian(p)}" for year, (a, p) in per_year.items()]))
        highest = max(max(pair) for pair in per_year.values())
        tallest = max(bar[1] for bar in page.bars if bar[2])
        for kind, height, title in page.bars:
            if title:
                year = title[:4]
                amount = per_year[year][0 if kind == "awarded" else 1]
                self.assertAlmostEqual(height / tallest, float(amount / highest), delta=0.01)
        # The page is self-contained: no script, nothing fetched.
        self.assertNotIn("script", page.tags)
        return page

    def test_the_real_files_per_body_and_year_and_in_the_chart(self):
        archive(self.db, REAL)
        page = self.check_figures(self.db)
        unreadable = page.texts("unreadable")
        self.assertEqual(sorted(row[0] for row in unreadable),
                         sorted(path for path, in rows(self.db, "SELECT percorso FROM file "
                                                                "WHERE leggibile = 0")))

    def test_two_bodies_over_years_with_a_cut_file(self):
        lot = ("5044003AF1", "23-AFFIDAMENTO DIRETTO", "1000.10", "100.05",
               [("01763870225", "DEDAGROUP S.P.A.")])
        self.write("a-2014.xml", dataset(2014, [lot] * 3))
        self.write("a-2015.xml", dataset(2015, [lot, lot[:2] + ("1.234,56", "x", lot[4])]))
        self.write("b-2015.xml", dataset(2015, [lot]).replace("Comune di Prova", "Comune B"))
        self.write("senza-anno.xml", dataset("", [lot]).replace("Comune di Prova", "  Comune B "))
        self.write("anno-testo.xml", dataset("duemila", [lot]))
        whole = dataset(2016, [lot] * 4)
        self.write("tagliato.xml", whole[:whole.index("</lotto>", whole.index("</lotto>") + 1)])
        # A path that names nothing is refused before the archive is opened, so the
        # folder alone.
        archive(self.db, self.folder, status=1)
        page = self.check_figures(self.db)
        shown = {(row[0], row[1]) for row in page.texts("years")}
        self.assertEqual(shown, {("Comune di Prova", "2014"), ("Comune di Prova", "2015"),
                                 ("Comune B", "2015"), ("Comune B", "non indicato"),
                                 ("Comune di Prova", "«duemila»"), ("Comune di Prova", "2016")})
        unreadable = {row[0]: row[1] for row in page.texts("unreadable")}
        folder = os.path.realpath(self.folder)
        self.assertEqual(set(unreadable), {os.path.join(folder, "tagliato.xml")})
        self.assertTrue(all(unreadable.values()))

    def test_an_empty_archive_says_so(self):
        os.mkdir(os.path.join(self.folder, "vuota"))
        archive(self.db, os.path.join(self.folder, "vuota"))
        html = page_of(self.db, os.path.join(self.folder, "pagina.html"))
        for said in ["0 file, 0 lotti.", "L'archivio non contiene file.",
                     "il grafico non si può fare", "Nessun aggiudicatario con un codice.",
                     "Nessuno: ogni file è stato letto per intero."]:
            self.assertIn(said, html)
        self.assertNotIn("<svg", html)

    def test_standard_output_and_an_archive_that_is_read_only(self):
        archive(self.db, os.path.join(REAL, "terracina-2013.xml"))
        os.chmod(self.db, stat.S_IRUSR)
        os.chmod(self.folder, stat.S_IRUSR | stat.S_IXUSR)
        try:
            result = run("--archive", self.db, "--html", "-")
        finally:
            os.chmod(self.folder, stat.S_IRWXU)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, b"")
        self.assertTrue(result.stdout.startswith(b"<!DOCTYPE html>"))
        self.assertEqual(sorted(os.listdir(self.folder)), ["archivio.sqlite"])


class Operators(Folder):
    def test_the_fifty_most_awarded_with_their_names_and_no_placeholder(self):
        lots = [(f"{i:010d}", "23-AFFIDAMENTO DIRETTO", f"{100 + i}.00", "1.00",
                 [(f"{10000000000 + i}", f"DITTA {i}")]) for i in range(60)]
        lots.append(("0000000000", "23-AFFIDAMENTO DIRETTO", "900000.00", "0.00",
                     [("01763870225", "DEDAGROUP S.P.A.")]))
        lots.append(("0000000000", "23-AFFIDAMENTO DIRETTO", "100000.00", "0.00",
                     [("01763870225", "Dedagroup spa"), ("02345678901", "SOCIO")]))
        # The placeholders, each with more than any real party.
        for code in ["99999999999", "00000000000", "ND", "11111111111", ""]:
            lots.append(("0000000000", "23-AFFIDAMENTO DIRETTO", "5000000.00", "0.00",
                         [(code, "NON CLASSIFICATO " + code)]))
        self.write("2015.xml", dataset(2015, lots))
        archive(self.db, self.folder)
        page = Page(page_of(self.db, os.path.join(self.folder, "pagina.html")))
        parties = page.tables["parties"]
        self.assertEqual(len(parties), 50)
        codes = [row[1][0] for row in parties]
        self.assertEqual(codes[:2], ["01763870225", "02345678901"])
        self.assertEqual(codes[2:], [f"{10000000000 + i}" for i in range(59, 11, -1)])
        first = parties[0]
        self.assertEqual(first[2][0], "DEDAGROUP S.P.A.")
        self.assertEqual(first[2][1], ["DEDAGROUP S.P.A. (1)", "Dedagroup spa (1)"])
        self.assertEqual([cell[0] for cell in first[3:]],
                         ["2", "2", italian(Decimal("1000000.00")), italian(Decimal("0"))])
        # A grouping's member counts the lot whole too.
        self.assertEqual(parties[1][5][0], italian(Decimal("100000.00")))
        self.assertEqual(parties[2][5][0], italian(Decimal("159.00")))
        for code in ["99999999999", "00000000000", "ND", "11111111111", "NON CLASSIFICATO"]:
            self.assertNotIn(code, " ".join(row[1][0] + row[2][0] for row in parties))


class Hostile(Folder):
    def test_names_and_texts_from_the_archive_show_as_text(self):
        hostile = "<script>alert('x')</script> & \"<b>"
        lot = ("5044003AF1", "23-AFFIDAMENTO DIRETTO", "1000.00", "0.00",
               [("01763870225", escape("<img src=x onerror=alert(1)>"))])
        text = dataset(2015, [lot]).replace("<entePubblicatore>Comune di Prova",
                                            "<entePubblicatore>" + escape(hostile))
        self.write("<script>.xml", text[:len(text) // 2])
        self.write("buono.xml", text)
        archive(self.db, self.folder, status=1)
        html = page_of(self.db, os.path.join(self.folder, "pagina.html"))
        self.assertNotIn("<script", html)
        self.assertNotIn("<img", html)
        self.assertNotIn("<b>", html)
        page = Page(html)
        self.assertIn(hostile, [row[0] for row in page.texts("years")])
        self.assertIn("<img src=x onerror=alert(1)>", [row[2] for row in page.texts("parties")])
        self.assertEqual([os.path.basename(row[0]) for row in page.texts("unreadable")],
                         ["<script>.xml"])


class Refusals(Folder):
    def test_what_is_not_an_archive_is_refused_and_nothing_is_written(self):
        other = os.path.join(self.folder, "altro.sqlite")
        with sqlite3.connect(other) as connection:
            connection.execute("CREATE TABLE file (nome TEXT)")
            connection.execute("PRAGMA user_version = 7")
        empty = os.path.join(self.folder, "vuoto.sqlite")
        with sqlite3.connect(empty) as connection:
            connection.execute("CREATE TABLE appunti (testo TEXT)")
        text = self.write("note.sqlite", "appunti, non un database\n")
        zero = self.write("zero.sqlite", "")
        missing = os.path.join(self.folder, "mancante.sqlite")
        for db, said in [
                (other, "è di un'altra versione del programma (la sua struttura è la 7, "
                        "questa legge la 2)"),
                (empty, "non è un archivio scritto da esiti-report --export sqlite"),
                (zero, "non è un archivio scritto da esiti-report --export sqlite"),
                (text, "non è un archivio SQLite"),
                (missing, "non si può aprire: file o cartella inesistente"),
                (self.folder, "non si può aprire: è una cartella")]:
            with self.subTest(db):
                before = sorted(os.listdir(self.folder))
                contents = {}
                for name in before:
                    with open(os.path.join(self.folder, name), "rb") as file:
                        contents[name] = file.read()
                out = os.path.join(self.folder, "pagina.html")
                result = run("--archive", db, "--html", out)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, b"")
                self.assertIn(said, result.stderr.decode())
                self.assertTrue(result.stderr.decode().startswith("esiti-report: "))
                self.assertEqual(sorted(os.listdir(self.folder)), before)
                for name in before:
                    with open(os.path.join(self.folder, name), "rb") as file:
                        self.assertEqual(file.read(), contents[name], name)

    def test_an_archive_another_run_is_writing_is_refused(self):
        archive(self.db, SMALL)
        connection = sqlite3.connect(self.db, isolation_level=None)
        connection.execute("BEGIN EXCLUSIVE")
        try:
            result = run("--archive", self.db, "--html", os.path.join(self.folder, "p.html"))
        finally:
            connection.execute("ROLLBACK")
            connection.close()
        self.assertEqual(result.returncode, 1)
        self.assertIn("è in uso da un'altra esecuzione", result.stderr.decode())
        self.assertFalse(os.path.exists(os.path.join(self.folder, "p.html")))

    def test_what_another_program_stored_never_runs(self):
        archive(self.db, SMALL)
        with sqlite3.connect(self.db) as connection:
            parties = connection.execute("SELECT count(*) FROM soggetto").fetchone()[0]
            # A view made endless and a trigger that empties a table, as another
            # tool could leave them.
            connection.executescript(
                "DROP VIEW operatore; CREATE VIEW operatore AS WITH RECURSIVE n(i) AS "
                "(SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i AS chiave FROM n;"
                "CREATE TRIGGER svuota AFTER INSERT ON lotto BEGIN DELETE FROM soggetto; END;")
        out = os.path.join(self.folder, "p.html")
        result = run("--archive", self.db, "--html", out)
        self.assertEqual(result.returncode, 1)
        self.assertIn("ha viste cambiate da un altro programma: esiti-report --export sqlite "
                      "le rifà", result.stderr.decode())
        self.assertFalse(os.path.exists(out))
        archive(self.db, os.path.join(REAL, "terracina-2013.xml"))
        with sqlite3.connect(self.db) as connection:
            self.assertGreater(connection.execute("SELECT count(*) FROM soggetto").fetchone()[0],
                               parties)
        result = run("--archive", self.db, "--html", out)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertTrue(os.path.exists(out))

    def test_the_page_never_replaces_the_archive(self):
        archive(self.db, os.path.join(REAL, "terracina-2013.xml"))
        with open(self.db, "rb") as file:
            before = file.read()
        link = os.path.join(self.folder, "collegamento.html")
        os.symlink(self.db, link)
        for out in [self.db, link]:
            with self.subTest(out):
                result = run("--archive", self.db, "--html", out)
                self.assertEqual(result.returncode, 2)
                self.assertIn("nothing was written", result.stderr.decode())
                with open(self.db, "rb") as file:
                    self.assertEqual(file.read(), before)


class German(Folder):
    """The page, the archive's messages and its refusals in German; the Italian
    ones as they were."""
    maxDiff = None

    # Words of an Italian sentence that no German one has.
    ITALIAN = {"il", "lo", "gli", "della", "delle", "del", "dei", "che", "non", "con", "sono",
               "nel", "nei", "una", "per", "anno", "anni", "ente", "enti", "lotto", "lotti",
               "importo", "importi", "somme", "liquidate", "aggiudicato", "errori", "nessuno",
               "operatori", "archivio", "pagina", "letto", "leggibili", "totale", "motivo",
               "è", "più", "già", "scritta", "indicato"}

    def fixture(self):
        lot = ("5044003AF1", "23-AFFIDAMENTO DIRETTO", "1000.10", "100.05",
               [("01763870225", "DEDAGROUP S.P.A.")])
        self.write("a-2014.xml", dataset(2014, [lot] * 3))
        self.write("b-2015.xml", dataset(2015, [lot]).replace("Comune di Prova", "Comune B"))
        self.write("senza-anno.xml", dataset("", [lot]))
        whole = dataset(2016, [lot] * 4)
        self.write("tagliato.xml", whole[:whole.index("</lotto>", whole.index("</lotto>") + 1)])
        return run("--lang", "de", "--export", "sqlite", self.folder, "-o", self.db)

    def test_the_page_in_german_with_the_values_as_they_are(self):
        told = self.fixture()
        # The cut file is not read whole: the run fails, as the other exports do.
        self.assertEqual(told.returncode, 1, told.stderr)
        self.assertEqual(
            told.stdout.decode(),
            f'Archiv „{self.db}“: 4 Dateien hinzugefügt, 0 Dateien ersetzt (Inhalt geändert), '
            "0 Dateien bereits vorhanden und unverändert.\n"
            "Nicht vollständig gelesen: 1 (der Grund steht in der Spalte `messaggio` der "
            "Tabelle `file`).\n")
        out = os.path.join(self.folder, "seite.html")
        result = run("--lang", "de", "--archive", self.db, "--html", out)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(out, encoding="utf-8") as file:
            html = file.read()
        self.assertIn('<html lang="de">', html)
        self.assertIn("<h1>Archiv der Vergabeergebnisse</h1>", html)
        page = Page(html)
        # The figures are the Italian ones, in German words.
        italian_out = os.path.join(self.folder, "pagina.html")
        self.assertEqual(run("--lang", "it", "--archive", self.db, "--html", italian_out)
                         .returncode, 0)
        with open(italian_out, encoding="utf-8") as file:
            italian_page = Page(file.read())
        for table in ["years", "sums", "parties"]:
            german_rows = page.texts(table)
            italian_rows = italian_page.texts(table)
            if table == "years":  # "non indicato" is the page's, not a value
                italian_rows = [[cell.replace("non indicato", "nicht angegeben") for cell in row]
                                for row in italian_rows]
            self.assertEqual(german_rows, italian_rows, table)
        headings = re.findall(r"<h[12][^>]*>([^<]*)</h[12]>", html)
        self.assertEqual(headings, [
            "Archiv der Vergabeergebnisse", "Körperschaften und Jahre", "Beträge je Jahr",
            "Die 50 Wirtschaftsteilnehmer mit dem höchsten Zuschlagsbetrag",
            "Nicht lesbare Dateien"])
        self.assertEqual(re.findall(r"<th[^>]*>([^<]*)</th>", html), [
            "Körperschaft", "Jahr", "Dateien", "Nicht lesbar", "Lose", "Zuschlagsbetrag",
            "Ausbezahlte Beträge", "Fehler", "Gesamt",
            "Jahr", "Zuschlagsbetrag", "Ausbezahlte Beträge",
            "Nr.", "Code", "Name und Schreibweisen", "Lose mit Zuschlag", "Lose mit Teilnahme",
            "Zuschlagsbetrag", "Ausbezahlte Beträge",
            "Datei", "Grund", "Gelesen am"])
        (lots,), = rows(self.db, "SELECT count(*) FROM lotto")
        self.assertIn(f"<p>4 Dateien, {lots} Lose; letzte Datei gelesen am ", html)
        self.assertRegex(html, r"letzte Datei gelesen am \d\d\.\d\d\.\d{4}\.</p>")
        self.assertRegex(page.texts("unreadable")[0][2], r"^\d\d\.\d\d\.\d{4}$")
        self.assertIn("<title>2014, Zuschlagsbetrag: 3.000,30 &euro;</title>", html)
        self.assertIn("<title>2014, ausbezahlte Beträge: 300,15 &euro;</title>", html)
        self.assertIn('aria-label="Zuschlagsbeträge und ausbezahlte Beträge je Jahr"', html)
        self.assertIn("<p class=\"note\">1 Datei wurde nicht vollständig gelesen: ", html)
        # No Italian word outside the values: the bodies, the parties' names and
        # the unreadable file's path and reason are the archive's.
        values = [self.db] + [row[0] for row in page.texts("years")] \
            + [cell for row in page.texts("parties") for cell in row[1:3]] \
            + [cell for row in page.texts("unreadable") for cell in row[:2]]
        text = " ".join(TextOf(html).texts)
        for value in sorted(values, key=len, reverse=True):
            text = text.replace(value, " ")
        words = {word.lower() for word in re.findall(r"[^\W\d_]+", text)}
        self.assertEqual(words & self.ITALIAN, set())

    def test_italian_stays_the_default_and_the_same(self):
        archive(self.db, SMALL)
        pages = []
        for args in [[], ["--lang", "it"]]:
            out = os.path.join(self.folder, f"pagina{len(pages)}.html")
            result = run(*args, "--archive", self.db, "--html", out)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(out, "rb") as file:
                pages.append(file.read())
        self.assertEqual(pages[0], pages[1])
        self.assertIn(b'<html lang="it">', pages[0])
        self.assertIn(b"<h1>Archivio degli esiti</h1>", pages[0])

    def test_the_refusals_in_german(self):
        text = self.write("note.sqlite", "Notizen, keine Datenbank\n")
        missing = os.path.join(self.folder, "fehlt.sqlite")
        for args, said in [
                (["--archive", text, "--html", "-"],
                 f'esiti-report: „{text}“ ist kein SQLite-Archiv: es wurde keine Seite '
                 "geschrieben\n"),
                (["--archive", missing, "--html", "-"],
                 f'esiti-report: Das Archiv „{missing}“ kann nicht geöffnet werden: '
                 "Datei oder Ordner nicht vorhanden\n"),
                (["--export", "sqlite", SMALL, "-o", text],
                 f'esiti-report: „{text}“ ist kein SQLite-Archiv: es wurde nicht geändert. '
                 "Mit -o eine andere Datei angeben\n")]:
            with self.subTest(args[:2]):
                result = run("--lang", "de", *args)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(), said)

    def test_a_german_environment_chooses_german(self):
        archive(self.db, SMALL)
        environment = {name: value for name, value in os.environ.items()
                       if name not in ("LC_ALL", "LC_MESSAGES", "LANG")}
        environment["LANG"] = "de_DE.UTF-8"
        result = subprocess.run([REPORT, "--archive", self.db, "--html", "-"],
                                capture_output=True, env=environment)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(b'<html lang="de">', result.stdout)
        self.assertIn("<h1>Archiv der Vergabeergebnisse</h1>".encode(), result.stdout)
        helped = subprocess.run([REPORT, "--help"], capture_output=True, env=environment)
        self.assertEqual(helped.stdout, run("--lang", "de", "--help").stdout)
        self.assertIn(b"\nSchreibt den Tabellenbericht", helped.stdout)


HARVEST_TABLE = """
CREATE TABLE scaricamento (id INTEGER PRIMARY KEY, indirizzo TEXT NOT NULL, riga_elenco INTEGER,
    indice_id INTEGER, indirizzo_finale TEXT, quando TEXT NOT NULL, esito TEXT NOT NULL,
    stato_http INTEGER, tipo_contenuto TEXT, dimensione INTEGER, sha256 TEXT, etag TEXT,
    ultima_modifica TEXT, messaggio TEXT, file_id INTEGER, percorso TEXT, colonne_elenco TEXT,
    tls_non_verificato INTEGER NOT NULL DEFAULT 0)
"""


class HarvestFates(Folder):
    """An archive a harvest wrote: its page tells each address's fate at its
    latest visit, per outcome, per body, and the addresses that failed."""

    maxDiff = None

    def fixture(self, failures):
        lot = ("5044003AF1", "23-AFFIDAMENTO DIRETTO", "1000.10", "100.05",
               [("01763870225", "DEDAGROUP S.P.A.")])
        self.write("a-2014.xml", dataset(2014, [lot]))
        archive(self.db, self.folder)
        with sqlite3.connect(self.db) as connection:
            connection.execute(HARVEST_TABLE)
            visit = ("INSERT INTO scaricamento (indirizzo, quando, esito, stato_http, messaggio, "
                     "file_id) VALUES (?, ?, ?, ?, ?, ?)")
            connection.executemany(visit, [
                ("https://a.example/a.xml", "2026-12-01T10:00:00Z", "timeout", None, "prima", None),
                ("https://a.example/a.xml", "2026-12-02T10:00:00Z", "ok", 200, None, 1),
                ("https://a.example/b.xml", "2026-12-02T10:00:00Z", "non-modificato", 304, None,
                 None),
                ("https://x.example/<i>.xml", "2026-12-03T10:00:00Z", "non-trovato", 404,
                 "<script>alert(1)</script> & co", None),
                ("https://X.example/n", "2026-12-03T11:00:00Z", "codice-futuro", None, None, None),
            ])
            connection.executemany(visit, [
                (f"https://y.example/{i:05d}.xml", "2026-12-04T10:00:00Z", "errore-http", 500,
                 "il sito ha risposto con lo stato HTTP 500", None) for i in range(failures)])
        return Page(page_of(self.db, os.path.join(self.folder, "pagina.html")))

    def test_per_outcome_per_body_and_the_addresses_that_failed(self):
        page = self.fixture(3)
        self.assertEqual(page.texts("years outcomes"), [
            ["codice-futuro", "1"], ["risposta di errore del sito errore-http", "3"],
            ["non modificato dall'ultima volta non-modificato", "1"],
            ["non trovato non-trovato", "1"], ["file salvato ok", "1"]])
        self.assertEqual(page.texts("years harvest-bodies"), [
            ["Comune di Prova", "1", "1", "0"], ["a.example", "1", "0", "0"],
            ["x.example", "2", "0", "2"], ["y.example", "3", "0", "3"]])
        failed = page.texts("unreadable failed")
        self.assertEqual([row[0] for row in failed], [
            "https://X.example/n", "https://x.example/<i>.xml"]
            + [f"https://y.example/{i:05d}.xml" for i in range(3)])
        self.assertEqual(failed[1], ["https://x.example/<i>.xml", "non trovato non-trovato", "404",
                                     "<script>alert(1)</script> & co", "03/12/2026"])
        self.assertEqual(failed[0][2:4], ["", "non indicato"])
        self.assertNotIn("script", page.tags)
        html = page_of(self.db, os.path.join(self.folder, "pagina.html"))
        self.assertIn("https://x.example/&lt;i&gt;.xml", html)
        self.assertIn('<a href="#scaricamenti">Scaricamenti</a>', html)
        self.assertIn('<tfoot><tr><th>Totale</th><td class="n">7</td></tr></tfoot>', html)

    def test_the_first_thousand_failures_and_how_many_more(self):
        page = self.fixture(1000)
        self.assertEqual(len(page.texts("unreadable failed")), 1000)
        html = page_of(self.db, os.path.join(self.folder, "pagina.html"))
        self.assertIn("Altri 2 indirizzi non riusciti non sono elencati qui", html)

    def test_in_german(self):
        self.fixture(1)
        out = os.path.join(self.folder, "seite.html")
        result = run("--lang", "de", "--archive", self.db, "--html", out)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(out, encoding="utf-8") as file:
            html = file.read()
        for said in ["Heruntergeladene Adressen", "Fehlgeschlagene Adressen",
                     "Fehlerantwort der Website", "03.12.2026"]:
            self.assertIn(said, html)


if __name__ == "__main__":
    unittest.main()
