"""Reads back what esiti-report --export writes, with Python's own zip, XML and
CSV readers, never with the code that wrote it.

Run by ctest (label system) with the environment it sets: ESITI_REPORT (the
program), ESITI_EXPORT_PROBE (writes a workbook with few rows per sheet),
ESITI_TEST_DATA and ESITI_SHARED (the real files, beside the repository).
"""
import csv
import datetime
import io
import json
import os
import re
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zipfile
from decimal import Decimal

REPORT = os.environ.get("ESITI_REPORT", "")
PROBE = os.environ.get("ESITI_EXPORT_PROBE", "")
DATA = os.path.join(os.environ.get("ESITI_TEST_DATA", ""), "export")
TABLES = os.path.join(DATA, "tables.xml")
SITO = os.path.join(os.environ.get("ESITI_SHARED", ""), "realdata", "sito-2022.xml")

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
RELS = "{http://schemas.openxmlformats.org/package/2006/relationships}"
OFFICE_RELS = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"

LOT_HEADER = ["Lotto", "CIG", "Codice fiscale proponente", "Denominazione proponente", "Oggetto",
              "Scelta del contraente", "Importo di aggiudicazione", "Data di inizio",
              "Data di ultimazione", "Importo delle somme liquidate", "Partecipanti",
              "Aggiudicatari", "Nomi degli aggiudicatari"]
PARTY_HEADER = ["Lotto", "CIG", "Tipo", "Raggruppamento", "Codice fiscale",
                "Identificativo fiscale estero", "Ragione sociale", "Ruolo",
                "Tra gli aggiudicatari"]
SUMMARY_HEADER = ["Sezione", "Voce", "Valore"]
FINDING_HEADER = ["Gravità", "Codice", "Riga", "Lotto", "CIG", "Problema e rimedio"]


def run(*args):
    return subprocess.run([REPORT, *args], capture_output=True)


def unescape(text):
    """A spreadsheet's reading of "_xHHHH_": the character it names."""
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), text)


def column_index(reference):
    letters = re.match(r"[A-Z]+", reference).group(0)
    index = 0
    for letter in letters:
        index = index * 26 + ord(letter) - ord("A") + 1
    return index - 1


class Sheet:
    """A sheet's cells as a spreadsheet shows them: each a (kind, value) pair,
    kind "text", "number", "amount" or "date"; None where a cell is empty."""

    def __init__(self, name, root, formats, bold):
        self.name = name
        pane = root.find(f"{MAIN}sheetViews/{MAIN}sheetView/{MAIN}pane")
        self.frozen_rows = (int(pane.get("ySplit", "0"))
                            if pane is not None and pane.get("state") == "frozen" else 0)
        autofilter = root.find(f"{MAIN}autoFilter")
        self.autofilter = autofilter.get("ref") if autofilter is not None else None
        self.widths = {}
        for col in root.iter(f"{MAIN}col"):
            for index in range(int(col.get("min")), int(col.get("max")) + 1):
                self.widths[index - 1] = float(col.get("width"))
        self.formulas = len(list(root.iter(f"{MAIN}f")))
        self.rows = []
        self.bold_rows = set()
        for row in root.iter(f"{MAIN}row"):
            number = int(row.get("r")) - 1
            while len(self.rows) <= number:
                self.rows.append([])
            cells = self.rows[number]
            all_bold = True
            for cell in row.iter(f"{MAIN}c"):
                index = column_index(cell.get("r"))
                while len(cells) <= index:
                    cells.append(None)
                style = int(cell.get("s", "0"))
                all_bold = all_bold and bold[style]
                cells[index] = self.value(cell, formats[style])
            if cells and all_bold:
                self.bold_rows.add(number)

    @staticmethod
    def value(cell, number_format):
        kind = cell.get("t", "n")
        if kind == "inlineStr":
            return ("text", unescape("".join(t.text or "" for t in cell.iter(f"{MAIN}t"))))
        if kind == "n":
            number = Decimal(cell.find(f"{MAIN}v").text)
            if number_format == "dd/mm/yyyy":
                # Serial days from 1899-12-30 (Excel's count, right from March 1900).
                return ("date", datetime.date(1899, 12, 30) + datetime.timedelta(days=int(number)))
            if number_format == "#,##0.00":
                # Written with 16 digits ("95507.28999999999"): the same double as
                # the amount's own, which a spreadsheet shows as 95507.29.
                cents = number.quantize(Decimal("0.01"))
                assert float(cents) == float(number), number
                return ("amount", cents)
            return ("number", number)
        return (kind, cell.find(f"{MAIN}v").text)

    def header(self):
        return [cell[1] for cell in self.rows[0]]

    def data(self):
        """The rows below the header, each as long as the header."""
        width = len(self.rows[0])
        return [row + [None] * (width - len(row)) for row in self.rows[1:]]

    def column(self, header):
        index = self.header().index(header)
        return [row[index] for row in self.data()]


def read_workbook(path):
    with zipfile.ZipFile(path) as archive:
        workbook = ET.fromstring(archive.read("xl/workbook.xml"))
        relationships = ET.fromstring(archive.read("xl/_rels/workbook.xml.rels"))
        targets = {rel.get("Id"): rel.get("Target")
                   for rel in relationships.iter(f"{RELS}Relationship")}
        styles = ET.fromstring(archive.read("xl/styles.xml"))
        codes = {int(f.get("numFmtId")): f.get("formatCode") for f in styles.iter(f"{MAIN}numFmt")}
        fonts = [font.find(f"{MAIN}b") is not None for font in styles.find(f"{MAIN}fonts")]
        xfs = list(styles.find(f"{MAIN}cellXfs"))
        formats = [codes.get(int(xf.get("numFmtId", "0"))) for xf in xfs]
        bold = [fonts[int(xf.get("fontId", "0"))] for xf in xfs]
        sheets = []
        for sheet in workbook.iter(f"{MAIN}sheet"):
            target = targets[sheet.get(f"{OFFICE_RELS}id")]
            root = ET.fromstring(archive.read("xl/" + target))
            sheets.append(Sheet(sheet.get("name"), root, formats, bold))
        return sheets


def by_name(sheets):
    return {sheet.name: sheet for sheet in sheets}


def text(value):
    return ("text", value)


def number(value):
    return ("number", Decimal(value))


def amount(value):
    return ("amount", Decimal(value))


def date(year, month, day):
    return ("date", datetime.date(year, month, day))


class WorkbookOfAFileOfOurOwn(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.path = os.path.join(cls.folder.name, "esiti.xlsx")
        result = run("--export", "xlsx", TABLES, "-o", cls.path)
        assert result.returncode == 0, result.stderr
        cls.sheets = read_workbook(cls.path)
        cls.sheet = by_name(cls.sheets)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_sheets_have_bold_frozen_headers_filters_and_widths(self):
        self.assertEqual([s.name for s in self.sheets],
                         ["Lotti", "Soggetti", "Riepilogo", "Problemi"])
        headers = [LOT_HEADER, PARTY_HEADER, SUMMARY_HEADER, FINDING_HEADER]
        for sheet, header in zip(self.sheets, headers):
            with self.subTest(sheet=sheet.name):
                self.assertEqual(sheet.header(), header)
                self.assertEqual(sheet.bold_rows, {0})
                self.assertEqual(sheet.frozen_rows, 1)
                last = chr(ord("A") + len(header) - 1)
                self.assertEqual(sheet.autofilter, f"A1:{last}{len(sheet.rows)}")
                self.assertEqual(sorted(sheet.widths), list(range(len(header))))
                self.assertTrue(all(width >= 8 for width in sheet.widths.values()))
                self.assertEqual(sheet.formulas, 0)

    def test_lots_have_numbers_dates_and_texts_kept_as_written(self):
        lots = self.sheet["Lotti"].data()
        self.assertEqual(len(lots), 3)
        self.assertEqual(lots[0], [
            number(1), text("Z1A2B3C4D5"), text("00987650321"),
            text("Comune di Valprova - Area Tecnica"), text("Manutenzione delle strade comunali"),
            text("01-PROCEDURA APERTA"), amount("1234.5"), date(2022, 3, 1), date(2022, 12, 31),
            amount("1000"), number(4), number(1), text("Alfa Costruzioni S.r.l.; Beta Bau GmbH")])
        # Values a formula, a comma amount, a time zone or a made-up day would
        # change stay their text; an amount with blanks around is still valid.
        self.assertEqual(lots[1], [
            number(2), text("=SUM(1+1)"), text("-"), text('+39 Ufficio; "Gare" & contratti'),
            text("Pulizia degli <uffici> _x0041_ su due\nrighe"), text("23-AFFIDAMENTO DIRETTO"),
            text("1.234,56"), text("2022-03-01+01:00"), text("2022-02-30"), amount("500.25"),
            number(1), number(2), text("@Eta Sistemi; Theta\rLtd")])
        self.assertEqual(lots[2], [
            number(3), text("0000000000"), text("00987650321"), text("Comune di Valprova"),
            text("Lotto senza partecipanti"), text("01-PROCEDURA APERTA"), amount("0"), None, None,
            None, number(0), number(0), None])

    def test_parties_one_row_each_in_file_order(self):
        no, yes = text("no"), text("sì")
        winner, participant = text("aggiudicatario"), text("partecipante")
        cig1, cig2 = text("Z1A2B3C4D5"), text("=SUM(1+1)")
        self.assertEqual(self.sheet["Soggetti"].data(), [
            [number(1), cig1, participant, number(1), text("01234567890"), None,
             text("Alfa Costruzioni S.r.l."), text("02-MANDATARIA"), yes],
            [number(1), cig1, participant, number(1), None, text("DE123456789"),
             text("Beta Bau GmbH"), text("01-MANDANTE"), yes],
            [number(1), cig1, participant, number(2), text("02345678901"), None,
             text("Gamma S.p.A."), text("04-CAPOGRUPPO"), no],
            [number(1), cig1, participant, number(2), text("03456789012"), None,
             text("Delta Impianti S.n.c."), text("03-ASSOCIATA"), no],
            [number(1), cig1, participant, None, text("04567890123"), None,
             text("Epsilon Servizi S.r.l."), None, no],
            # Without an identifier, whether it won cannot be told.
            [number(1), cig1, participant, None, None, None, text("Zeta senza codice"), None, None],
            [number(1), cig1, winner, number(1), text("01234567890"), None,
             text("Alfa Costruzioni S.r.l."), text("02-MANDATARIA"), None],
            [number(1), cig1, winner, number(1), None, text(" de123456789 "),
             text("Beta Bau GmbH"), text("01-MANDANTE"), None],
            [number(2), cig2, participant, None, text("05678901234"), None,
             text("@Eta Sistemi"), None, yes],
            [number(2), cig2, winner, None, text("05678901234"), None, text("@Eta Sistemi"), None,
             None],
            [number(2), cig2, winner, None, None, text("GB999"), text("Theta\rLtd"), None, None],
        ])

    def test_the_summary_has_metadata_totals_procedures_and_the_checks_verdict(self):
        rows = {(row[0][1], row[1][1]): row[2] for row in self.sheet["Riepilogo"].data()}
        self.assertEqual(rows[("Metadati", "Titolo")],
                         text("Esiti di prova per il foglio di calcolo"))
        self.assertEqual(rows[("Metadati", "Data di pubblicazione del dataset")], date(2023, 1, 31))
        self.assertEqual(rows[("Metadati", "Anno di riferimento")], text("2022"))
        self.assertEqual(rows[("Totali", "Lotti")], number(3))
        # A single party or a grouping counts one, as in the check's summary.
        self.assertEqual(rows[("Totali", "Partecipanti (singoli e raggruppamenti)")], number(5))
        self.assertEqual(rows[("Totali", "Aggiudicatari (singoli e raggruppamenti)")], number(3))
        self.assertEqual(
            rows[("Totali", "Importo di aggiudicazione (somma degli importi validi)")],
            amount("1234.5"))
        self.assertEqual(
            rows[("Totali", "Importo delle somme liquidate (somma degli importi validi)")],
            amount("1500.25"))
        # The sums say how many amounts they left out, one each in this file.
        self.assertEqual(
            rows[("Totali", "Importi di aggiudicazione non validi, esclusi dalla somma")],
            number(1))
        self.assertEqual(
            rows[("Totali", "Importi delle somme liquidate non validi, esclusi dalla somma")],
            number(1))
        # The finding told once for lots 1 and 3 is one row for two findings.
        self.assertEqual(
            rows[("Verifica",
                  "Segnalazioni ripetute in altri lotti, in Problemi nella riga del primo lotto")],
            number(1))
        self.assertEqual(rows[("Procedure", "01-PROCEDURA APERTA")], number(2))
        self.assertEqual(rows[("Procedure", "23-AFFIDAMENTO DIRETTO")], number(1))
        self.assertEqual(rows[("Verifica", "Versione del formato")], text("1.1"))
        self.assertEqual(rows[("Verifica", "Valido per lo schema ANAC")], text("no"))
        self.assertEqual(rows[("Verifica", "Errori")], number(17))
        self.assertEqual(rows[("Verifica", "Verdetto")],
                         text("Lo schema ANAC (versione 1.1) rifiuta il file. "
                              "Nei dati: 17 errori e 1 avviso."))

    def test_the_problems_are_the_checks_findings(self):
        checked = run("--check", "--format", "json", TABLES)
        findings = json.loads(checked.stdout)["findings"]
        expected = [[text(f["severity"]), text(f["code"]), number(f["line"]) if f["line"] else None,
                     number(f["lot"]) if f["lot"] else None, text(f["cig"]) if f["cig"] else None,
                     text(f["message"])] for f in findings]
        # The same finding in several lots comes once; made twice in one lot, at both its lines.
        self.assertEqual(len(expected), 19)
        self.assertEqual(self.sheet["Problemi"].data(), expected)


def read_csv(data):
    """The rows of a CSV for Italian spreadsheets, after checking its byte order
    mark and that every row ends with CR LF."""
    assert data.startswith(b"\xef\xbb\xbf"), data[:10]
    rows = list(csv.reader(io.StringIO(data[3:].decode("utf-8"), newline=""), delimiter=";"))
    assert data.endswith(b"\r\n")
    assert data.count(b"\r\n") >= len(rows)
    return rows


class CsvOfAFileOfOurOwn(unittest.TestCase):
    def test_the_parties_as_csv(self):
        result = run("--export", "csv", TABLES)
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = read_csv(result.stdout)
        self.assertEqual(len(rows), 12)
        self.assertEqual({len(row) for row in rows}, {len(PARTY_HEADER)})
        self.assertEqual(rows[0], PARTY_HEADER)
        # Identifiers as text formulas, which spreadsheets show as the text itself.
        self.assertEqual(rows[1], ["1", '="Z1A2B3C4D5"', "partecipante", "1", '="01234567890"',
                                   "", "Alfa Costruzioni S.r.l.", "02-MANDATARIA", "sì"])
        # Another text a spreadsheet would take for a formula is marked with "'".
        self.assertEqual(rows[9], ["2", '="=SUM(1+1)"', "partecipante", "", '="05678901234"', "",
                                   "'@Eta Sistemi", "", "sì"])
        self.assertEqual(rows[11][6], "Theta\rLtd")

    def test_the_lots_as_csv(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "lotti.csv")
            result = run("--export", "csv-lotti", TABLES, "-o", path)
            self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))
            with open(path, "rb") as file:
                rows = read_csv(file.read())
        self.assertEqual(len(rows), 4)
        self.assertEqual({len(row) for row in rows}, {len(LOT_HEADER)})
        self.assertEqual(rows[0], LOT_HEADER)
        self.assertEqual(rows[1][6:12],
                         ["1234,50", "01/03/2022", "31/12/2022", "1000,00", "4", "1"])
        # Amounts and dates a spreadsheet cannot read as such stay their text.
        self.assertEqual(rows[2], [
            "2", '="=SUM(1+1)"', '="-"', "'+39 Ufficio; \"Gare\" & contratti",
            "Pulizia degli <uffici> _x0041_ su due\nrighe", "23-AFFIDAMENTO DIRETTO",
            '="1.234,56"', '="2022-03-01+01:00"', '="2022-02-30"', "500,25", "1", "2",
            "'@Eta Sistemi; Theta\rLtd"])
        self.assertEqual(rows[3][6:], ["0,00", "", "", "", "0", "0", ""])


FILE_HEADER = ["File", "Ente pubblicatore", "Anno di riferimento"]


def read_data_csv(data):
    """The rows of a CSV for programs: RFC 4180 with commas, no byte order mark."""
    assert not data.startswith(b"\xef\xbb\xbf")
    assert data.endswith(b"\r\n")
    return list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))


def copy_with(source, target, publisher, year):
    """A copy of the dataset at `source` with another body and year."""
    with open(source, encoding="utf-8") as file:
        xml = file.read()
    xml = re.sub(r"<entePubblicatore>[^<]*<", f"<entePubblicatore>{publisher}<", xml)
    xml = re.sub(r"<annoRiferimento>[^<]*<", f"<annoRiferimento>{year}<", xml)
    with open(target, "w", encoding="utf-8") as file:
        file.write(xml)


class ManyFiles(unittest.TestCase):
    """Several files and folders make one table, each row led by its file."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.years = os.path.join(self.folder.name, "anni")
        os.makedirs(self.years)
        for year in ("2021", "2022"):
            copy_with(TABLES, os.path.join(self.years, f"esiti-{year}.xml"), "Comune di Prova", year)
        self.single = os.path.join(self.folder.name, "singolo.xml")
        copy_with(TABLES, self.single, "Ente \"Altro\"; S.p.A.", "2020")

    def export(self, form, *inputs):
        result = run("--export", form, *inputs)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        return result.stdout

    def test_a_folder_and_a_file_make_one_csv_led_by_the_file(self):
        rows = read_csv(self.export("csv-lotti", self.years, self.single))
        self.assertEqual(rows[0], FILE_HEADER + LOT_HEADER)
        one = read_csv(self.export("csv-lotti", TABLES))[1:]
        self.assertEqual(len(rows), 1 + 3 * len(one))
        expected = []
        for name, publisher, year in [(f"{self.years}/esiti-2021.xml", "Comune di Prova", "2021"),
                                      (f"{self.years}/esiti-2022.xml", "Comune di Prova", "2022"),
                                      (self.single, 'Ente "Altro"; S.p.A.', "2020")]:
            expected += [[name, publisher, year] + row for row in one]
        self.assertEqual(rows[1:], expected)

    def test_the_parties_carry_their_lots_amounts(self):
        lots = read_csv(self.export("csv-lotti", self.years))[1:]
        parties = read_csv(self.export("csv", self.years))
        self.assertEqual(parties[0], FILE_HEADER + PARTY_HEADER + [
            "Importo di aggiudicazione del lotto", "Importo delle somme liquidate del lotto"])
        amounts = {(row[0], row[3]): [row[9], row[12]] for row in lots}
        self.assertEqual(len(parties), 1 + 2 * (12 - 1))
        for row in parties[1:]:
            self.assertEqual(row[-2:], amounts[(row[0], row[3])], row)

    def test_the_tables_for_programs(self):
        lots = read_data_csv(self.export("csv-lotti-dati", TABLES))
        self.assertEqual(lots[0], [
            "file", "entePubblicatore", "annoRiferimento", "lotto", "cig", "codiceFiscaleProp",
            "denominazione", "oggetto", "sceltaContraente", "importoAggiudicazione",
            "dataInizio", "dataUltimazione", "importoSommeLiquidate", "partecipanti",
            "aggiudicatari", "nomiAggiudicatari"])
        self.assertEqual(lots[1][3:5] + lots[1][9:15],
                         ["1", "Z1A2B3C4D5", "1234.50", "2022-03-01", "2022-12-31", "1000.00",
                          "4", "1"])
        # Every text as written, with no mark: "-", "=SUM(1+1)", values not valid.
        self.assertEqual(lots[2][4:13], [
            "=SUM(1+1)", "-", "+39 Ufficio; \"Gare\" & contratti",
            "Pulizia degli <uffici> _x0041_ su due\nrighe", "23-AFFIDAMENTO DIRETTO",
            "1.234,56", "2022-03-01+01:00", "2022-02-30", "500.25"])
        parties = read_data_csv(self.export("csv-dati", self.years, TABLES))
        self.assertEqual(parties[0][-3:], [
            "traGliAggiudicatari", "importoAggiudicazione", "importoSommeLiquidate"])
        self.assertEqual(parties[1][3:], ["1", "Z1A2B3C4D5", "partecipante", "1", "01234567890",
                                          "", "Alfa Costruzioni S.r.l.", "02-MANDATARIA", "sì",
                                          "1234.50", "1000.00"])
        self.assertEqual(len(parties), 1 + 3 * 11)

    def test_a_workbook_of_many_files(self):
        path = os.path.join(self.folder.name, "tutti.xlsx")
        result = run("--export", "xlsx", self.years, self.single, "-o", path)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        sheets = by_name(read_workbook(path))
        self.assertEqual(list(sheets), ["Lotti", "Soggetti", "Riepilogo", "Problemi"])
        self.assertEqual(len(sheets["Lotti"].data()), 9)
        self.assertEqual(sheets["Lotti"].column("Anno di riferimento")[:4],
                         [number("2021")] * 3 + [number("2022")])
        files = sheets["Riepilogo"]
        self.assertEqual(files.column("File"), [text(f"{self.years}/esiti-2021.xml"),
                                                text(f"{self.years}/esiti-2022.xml"),
                                                text(self.single)])
        self.assertEqual(files.column("Lotti"), [number("3")] * 3)
        self.assertEqual(files.column("Lettura"), [text("letto per intero")] * 3)
        problems = sheets["Problemi"]
        self.assertEqual(len(problems.data()) % 3, 0)
        self.assertEqual(problems.column("File")[0], text(f"{self.years}/esiti-2021.xml"))

    def test_a_file_that_cannot_be_read_through_is_told_and_the_others_kept(self):
        cut = os.path.join(self.folder.name, "tagliato.xml")
        with open(TABLES, encoding="utf-8") as file:
            xml = file.read()
        with open(cut, "w", encoding="utf-8") as file:
            file.write(xml[:xml.index("<lotto>", xml.index("</lotto>"))] + "<lotto><cig>")
        missing = os.path.join(self.folder.name, "manca.xml")
        result = run("--export", "csv-lotti", cut, missing, self.single)
        self.assertEqual(result.returncode, 1)
        rows = read_csv(result.stdout)
        self.assertEqual([row[0] for row in rows[1:]], [cut] + [self.single] * 3)
        told = result.stderr.decode("utf-8").splitlines()
        self.assertEqual(len(told), 2, told)
        # What the tables kept, then the check's sentence of the fault.
        self.assertTrue(told[0].startswith(
            f"esiti-report: {cut}: non è XML ben formato: nelle tabelle ci sono solo i lotti "
            "letti prima del punto guasto (1 lotto). "), told)
        self.assertNotIn("In '", told[0])
        self.assertEqual(told[1], f"esiti-report: {missing}: Il file «{missing}» non si può "
                                  "aprire: file o cartella inesistente: nelle tabelle non c'è "
                                  "nulla di questo file.")

    def test_the_output_is_never_one_of_the_files(self):
        found = os.path.join(self.years, "esiti-2021.xml")
        # A file given is a wrong command line; one found in a folder, an error.
        for inputs, output, status in [((self.years, self.single), self.single, 2),
                                       ((self.years, self.single), found, 1)]:
            result = run("--export", "csv", *inputs, "-o", output)
            self.assertEqual(result.returncode, status, result.stderr)
            # The command line's refusal keeps its usage words; the run's error is Italian.
            said = b"nothing was written" if status == 2 else "non è stato scritto nulla".encode()
            self.assertIn(said, result.stderr)
            with open(output, encoding="utf-8") as file:
                self.assertIn("<legge190:pubblicazione", file.read())


@unittest.skipUnless(os.path.exists(SITO), f"the real file is not at {SITO}")
class TheRealFile(unittest.TestCase):
    def test_the_lots_sum_to_the_files_totals_in_the_workbook_and_the_csv(self):
        awarded, paid = Decimal("13215132.51"), Decimal("10743846.89")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "sito.xlsx")
            result = run("--export", "xlsx", SITO, "-o", path)
            self.assertEqual(result.returncode, 0, result.stderr)
            lots = by_name(read_workbook(path))["Lotti"]
        self.assertEqual(len(lots.data()), 1220)
        for header, total in [("Importo di aggiudicazione", awarded),
                              ("Importo delle somme liquidate", paid)]:
            cells = lots.column(header)
            self.assertEqual(sum(value for kind, value in filter(None, cells) if kind == "amount"),
                             total)
        rows = read_csv(run("--export", "csv-lotti", SITO).stdout)
        self.assertEqual(len(rows), 1221)
        for index, total in [(6, awarded), (9, paid)]:
            values = [row[index] for row in rows[1:] if re.fullmatch(r"\d+,\d\d", row[index])]
            self.assertEqual(sum(Decimal(v.replace(",", ".")) for v in values), total)


class PrintSettings(unittest.TestCase):
    """Read back from the workbook's own XML, sheet by sheet."""

    def test_every_sheet_prints_a4_landscape_one_page_wide_with_its_header(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "esiti & co.xlsx")
            self.assertEqual(run("--export", "xlsx", TABLES, "-o", path).returncode, 0)
            with zipfile.ZipFile(path) as archive:
                workbook = archive.read("xl/workbook.xml").decode()
                styles = ET.fromstring(archive.read("xl/styles.xml"))
                sheets = [ET.fromstring(archive.read(f"xl/worksheets/sheet{n}.xml"))
                          for n in range(1, 5)]
        wrapped = {i for i, xf in enumerate(styles.find(f"{MAIN}cellXfs"))
                   if xf.find(f"{MAIN}alignment") is not None
                   and xf.find(f"{MAIN}alignment").get("wrapText") == "1"}
        for number, (name, sheet) in enumerate(
                zip(["Lotti", "Soggetti", "Riepilogo", "Problemi"], sheets)):
            setup = sheet.find(f"{MAIN}pageSetup")
            self.assertEqual((setup.get("paperSize"), setup.get("orientation"),
                              setup.get("fitToWidth"), setup.get("fitToHeight")),
                             ("9", "landscape", None, "0"), name)  # fitToWidth 1 is the default
            self.assertEqual(sheet.find(f"{MAIN}sheetPr/{MAIN}pageSetUpPr").get("fitToPage"),
                             "1", name)
            self.assertEqual(sheet.find(f"{MAIN}headerFooter/{MAIN}oddHeader").text,
                             "&Ltables.xml&R&A", name)
            self.assertEqual(sheet.find(f"{MAIN}headerFooter/{MAIN}oddFooter").text,
                             "&CPagina &P di &N", name)
            self.assertIn(f'<definedName name="_xlnm.Print_Titles" localSheetId="{number}">'
                          f"{name}!$1:$1</definedName>", workbook)
        # Problemi's messages wrap; Lotti's long texts too, its codes do not.
        problems_messages = [c for c in sheets[3].iter(f"{MAIN}c") if c.get("r")[0] == "F"]
        self.assertTrue(all(int(c.get("s", "0")) in wrapped for c in problems_messages[1:]))
        lots_cells = {c.get("r"): int(c.get("s", "0")) for c in sheets[0].iter(f"{MAIN}c")}
        self.assertIn(lots_cells["E2"], wrapped)
        self.assertNotIn(lots_cells["B2"], wrapped)
        # A row is as high as its wrapped texts need: lot 2's subject has two lines.
        heights = {row.get("r"): row.get("ht") for row in sheets[0].iter(f"{MAIN}row")}
        self.assertEqual(heights["3"], "30")
        # Codes made of digits are text on purpose, which Excel is told.
        ignored = [e.get("sqref") for e in sheets[0].iter(f"{MAIN}ignoredError")
                   if e.get("numberStoredAsText") == "1"]
        self.assertEqual(ignored, ["B2:B1048576 C2:C1048576"])
        ignored = [e.get("sqref") for e in sheets[1].iter(f"{MAIN}ignoredError")]
        self.assertEqual(ignored, ["B2:B1048576 E2:E1048576 F2:F1048576"])


class Limits(unittest.TestCase):
    def test_rows_beyond_a_sheet_go_on_in_further_sheets(self):
        with tempfile.TemporaryDirectory() as folder:
            whole, split = os.path.join(folder, "whole.xlsx"), os.path.join(folder, "split.xlsx")
            self.assertEqual(subprocess.run([PROBE, TABLES, whole, "1048576"]).returncode, 0)
            self.assertEqual(subprocess.run([PROBE, TABLES, split, "4"]).returncode, 0)
            whole_sheets, split_sheets = by_name(read_workbook(whole)), read_workbook(split)
        # The further sheets come after the four, in the order they were needed.
        names = [s.name for s in split_sheets]
        self.assertEqual(names[:4], ["Lotti", "Soggetti", "Riepilogo", "Problemi"])
        for name in ["Lotti", "Soggetti", "Riepilogo", "Problemi"]:
            parts = [s for s in split_sheets if s.name == name or s.name.startswith(name + " (")]
            self.assertEqual([s.name for s in parts],
                             [name] + [f"{name} ({n})" for n in range(2, len(parts) + 1)])
            for part in parts:
                self.assertEqual(part.header(), whole_sheets[name].header())
                self.assertEqual(part.frozen_rows, 1)
                self.assertLessEqual(len(part.rows), 4)
            self.assertEqual([row for part in parts for row in part.data()],
                             whole_sheets[name].data())

    def test_a_text_longer_than_a_cell_is_cut_and_said_so(self):
        # 40,000 UTF-16 units: 20,000 characters outside the Basic Multilingual Plane.
        long_subject = "\U0001D11E" * 20000
        with open(TABLES, encoding="utf-8") as file:
            source = file.read().replace("Manutenzione delle strade comunali", long_subject)
        with tempfile.TemporaryDirectory() as folder:
            xml, path = os.path.join(folder, "long.xml"), os.path.join(folder, "long.xlsx")
            with open(xml, "w", encoding="utf-8") as file:
                file.write(source)
            result = run("--export", "xlsx", xml, "-o", path)
            self.assertEqual(result.returncode, 0, result.stderr)
            sheets = by_name(read_workbook(path))
        self.assertEqual(sheets["Lotti"].data()[0][4], text("\U0001D11E" * 16383))
        cut = [row for row in sheets["Problemi"].data() if row[1] == text("TESTO-TAGLIATO")]
        self.assertEqual(len(cut), 1)
        self.assertEqual(cut[0][0], text("avviso"))
        # The line, and the lot and CIG of the row the text stands in.
        self.assertEqual(cut[0][2:5], [number(20), number(1), text("Z1A2B3C4D5")])
        self.assertIn("20.000 caratteri", cut[0][5][1])
        self.assertIn("Oggetto", cut[0][5][1])


    def test_numbers_are_written_alike_under_a_locale_with_a_decimal_comma(self):
        # The window's toolkit sets the user's locale, which the C library's
        # number printing follows.
        with tempfile.TemporaryDirectory() as folder:
            made = subprocess.run(["localedef", "-i", "it_IT", "-f", "UTF-8",
                                   os.path.join(folder, "it_IT.UTF-8")], capture_output=True)
            if made.returncode not in (0, 1):  # 1: made, with warnings
                self.skipTest("localedef cannot make it_IT.UTF-8: " + made.stderr.decode())
            path = os.path.join(folder, "esiti.xlsx")
            # glibc keeps what it read of LOCPATH for the program's life, which a
            # leak checker of a sanitized build would count against the probe.
            environment = dict(os.environ, LOCPATH=folder,
                               ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
            result = subprocess.run([PROBE, TABLES, path, "1048576", "it_IT.UTF-8"],
                                    env=environment, capture_output=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            lots = by_name(read_workbook(path))["Lotti"].data()
        self.assertEqual(lots[0][6], amount("1234.5"))
        self.assertEqual(lots[1][9], amount("500.25"))


class Failures(unittest.TestCase):
    def test_a_file_that_is_not_well_formed_writes_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            broken = os.path.join(folder, "rotto.xml")
            with open(broken, "w") as file:
                file.write("<legge190:pubblicazione><metadata></legge190:pubblicazione>")
            # The report command keeps the XML reader's words; the exports tell the
            # check's sentence, in the run's language.
            self.assertTrue(run(broken).stderr.startswith(b"esiti-report: In 'file://"))
            expected = ("esiti-report: Alla riga 1 il tag di chiusura </legge190:pubblicazione> "
                        "non corrisponde all'elemento <metadata> aperto alla riga 1: chiudere gli "
                        "elementi nell'ordine inverso a quello in cui sono aperti, con lo stesso "
                        "nome.\n").encode()
            for export in ["xlsx", "csv", "csv-lotti"]:
                with self.subTest(export=export):
                    output = os.path.join(folder, "uscita")
                    with open(output, "w") as file:
                        file.write("previous")
                    result = run("--export", export, broken, "-o", output)
                    self.assertEqual((result.returncode, result.stdout, result.stderr),
                                     (1, b"", expected))
                    with open(output) as file:
                        self.assertEqual(file.read(), "previous")
                    self.assertEqual(sorted(os.listdir(folder)), ["rotto.xml", "uscita"])
            result = run("--export", "csv", broken)
            self.assertEqual((result.returncode, result.stdout, result.stderr), (1, b"", expected))

    def test_standard_output_and_pipes_take_the_workbook_in_place(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "esiti.xlsx")
            run("--export", "xlsx", TABLES, "-o", path)
            expected = [(s.name, s.rows) for s in read_workbook(path)]
            for output in ["-", "/dev/stdout"]:
                with self.subTest(output=output):
                    result = run("--export", "xlsx", TABLES, "-o", output)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    written = read_workbook(io.BytesIO(result.stdout))
                    self.assertEqual([(s.name, s.rows) for s in written], expected)
            self.assertEqual(os.listdir(folder), ["esiti.xlsx"])


if __name__ == "__main__":
    unittest.main()
