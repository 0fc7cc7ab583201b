"""What a real spreadsheet program makes of the export: LibreOffice Calc, headless,
imports the CSVs as an Italian user does (";" between fields, UTF-8, the Italian
locale) and turns the workbook into a PDF.

Run by ctest (label system) with the environment spreadsheet_test.py has, and
ESITI_TEST_OUTPUT, where the PDF's first page is left as a picture. Prints
"skipped: ..." and passes where LibreOffice or poppler's tools are missing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zipfile
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from spreadsheet_test import (MAIN, RELS, OFFICE_RELS, SITO, TABLES, by_name, column_index,
                              read_workbook, run)

OUTPUT = os.environ.get("ESITI_TEST_OUTPUT", "")
# The Lotti sheet of sito-2022.xml printed on 599 A4 portrait pages before the
# workbook set its pages up.
LOTS_PAGES_BEFORE = 599
CODE_HEADERS = {"CIG", "Codice fiscale proponente", "Codice fiscale",
                "Identificativo fiscale estero"}


def libreoffice(folder, *args):
    """soffice with a profile of its own, so that it never meets another one."""
    profile = "file://" + os.path.join(folder, "profile")
    environment = dict(os.environ, LC_ALL="it_IT.UTF-8", LANG="it_IT.UTF-8")
    result = subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless",
                             "--norestore", *args], capture_output=True, env=environment,
                            timeout=600)
    assert result.returncode == 0, result.stderr


def imported_cells(path):
    """The first sheet of a workbook LibreOffice wrote: for each row the value of
    each cell as text, the result of a formula included; None where empty."""
    with zipfile.ZipFile(path) as archive:
        strings = []
        if "xl/sharedStrings.xml" in archive.namelist():
            for item in ET.fromstring(archive.read("xl/sharedStrings.xml")):
                strings.append("".join(t.text or "" for t in item.iter(f"{MAIN}t")))
        workbook = ET.fromstring(archive.read("xl/workbook.xml"))
        targets = {rel.get("Id"): rel.get("Target") for rel in ET.fromstring(
            archive.read("xl/_rels/workbook.xml.rels")).iter(f"{RELS}Relationship")}
        first = next(workbook.iter(f"{MAIN}sheet")).get(f"{OFFICE_RELS}id")
        root = ET.fromstring(archive.read("xl/" + targets[first]))
    rows = []
    for row in root.iter(f"{MAIN}row"):
        while len(rows) < int(row.get("r")):
            rows.append([])
        cells = rows[-1]
        for cell in row.iter(f"{MAIN}c"):
            index = column_index(cell.get("r"))
            cells.extend([None] * (index + 1 - len(cells)))
            value = cell.find(f"{MAIN}v")
            if value is None:
                continue
            kind = cell.get("t", "n")
            cells[index] = ("text", strings[int(value.text)] if kind == "s" else value.text) \
                if kind in ("s", "str") else ("number", value.text)
    return rows


def csv_export(table, source, folder, name):
    path = os.path.join(folder, name)
    result = run("--export", table, source, "-o", path)
    assert result.returncode == 0, result.stderr
    return path


def written_texts(workbook, sheet):
    """The texts of the code columns in our own workbook, by header."""
    sheet = by_name(read_workbook(workbook))[sheet]
    return {header: [cell[1] if cell else None for cell in sheet.column(header)]
            for header in sheet.header() if header in CODE_HEADERS}


@unittest.skipUnless(os.path.exists(SITO), f"the real file is not at {SITO}")
class LibreOffice(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        folder = cls.folder.name
        cls.workbooks = {}
        csvs = []
        for source, name in [(TABLES, "tables"), (SITO, "sito")]:
            workbook = os.path.join(folder, name + ".xlsx")
            assert run("--export", "xlsx", source, "-o", workbook).returncode == 0
            cls.workbooks[name] = workbook
            csvs.append(csv_export("csv-lotti", source, folder, name + "-lotti.csv"))
            csvs.append(csv_export("csv", source, folder, name + "-soggetti.csv"))
        # LibreOffice's own sums below sito-2022's lots: a copy of its CSV with one
        # more row of formulas.
        with open(os.path.join(folder, "sito-lotti.csv"), "rb") as original:
            lots = original.read()
        lots_count = lots.count(b"\r\n") - 1
        with open(os.path.join(folder, "sito-somme.csv"), "wb") as sums:
            sums.write(lots + f";;;;;;=SUM(G2:G{lots_count + 1});;;=SUM(J2:J{lots_count + 1})"
                       f";;;\r\n".encode())
        csvs.append(sums.name)
        # Field separator ";", text delimiter '"', UTF-8 (76), from line 1, standard
        # columns, Italian (1040): the import dialog as an Italian user fills it in.
        libreoffice(folder, "--infilter=CSV:59,34,76,1,,1040", "--convert-to", "xlsx",
                    "--outdir", os.path.join(folder, "imported"), *csvs)
        libreoffice(folder, "--convert-to", "pdf", "--outdir", folder, cls.workbooks["sito"])
        cls.imported = {os.path.basename(csv)[:-4]: imported_cells(
            os.path.join(folder, "imported", os.path.basename(csv)[:-4] + ".xlsx"))
            for csv in csvs}

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_identifiers_stay_as_written_in_the_imported_csv(self):
        for name in ["tables", "sito"]:
            for table, sheet in [("lotti", "Lotti"), ("soggetti", "Soggetti")]:
                rows = self.imported[f"{name}-{table}"]
                header = [cell[1] for cell in rows[0]]
                for column, texts in written_texts(self.workbooks[name], sheet).items():
                    index = header.index(column)
                    imported = [row[index] if index < len(row) else None for row in rows[1:]]
                    self.assertEqual([cell[1] if cell else None for cell in imported], texts,
                                     f"{name} {table} {column}")
                    # Text, never a number: 7014570E45 is no 7.01E+51 and
                    # 00246180590 keeps its zeros.
                    self.assertEqual({cell[0] for cell in imported if cell}, {"text"})

    def test_amounts_and_dates_are_numbers_and_invalid_ones_their_text(self):
        rows = self.imported["tables-lotti"]
        self.assertEqual(rows[1][6:10], [("number", "1234.5"), ("number", "44621"),
                                         ("number", "44926"), ("number", "1000")])
        self.assertEqual(rows[2][6:9], [("text", "1.234,56"), ("text", "2022-03-01+01:00"),
                                        ("text", "2022-02-30")])

    def test_libreoffice_sums_the_lots_of_the_real_file(self):
        sums = self.imported["sito-somme"][-1]
        self.assertEqual([Decimal(sums[index][1]).quantize(Decimal("0.01"))
                          for index in (6, 9)],
                         [Decimal("13215132.51"), Decimal("10743846.89")])

    def test_the_lots_print_on_a_third_of_the_pages_they_took(self):
        pdf = os.path.join(self.folder.name, "sito.pdf")
        text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True,
                              check=True).stdout.decode()
        # Every page is headed by the file's name and its sheet's.
        headings = [next((line.split() for line in page.splitlines() if line.strip()), [])
                    for page in text.split("\f")]
        lots_pages = [i + 1 for i, words in enumerate(headings) if words[-1:] == ["Lotti"]]
        print(f"Lotti of sito-2022.xml: {len(lots_pages)} pages, {LOTS_PAGES_BEFORE} before")
        self.assertTrue(lots_pages)
        self.assertLessEqual(len(lots_pages), LOTS_PAGES_BEFORE // 3)
        self.assertTrue(all(words[0] == "sito-2022.xml" for words in headings if words))
        if OUTPUT:
            os.makedirs(OUTPUT, exist_ok=True)
            subprocess.run(["pdftoppm", "-f", "1", "-l", "1", "-r", "80", "-png", "-singlefile",
                            pdf, os.path.join(OUTPUT, "workbook-lotti-page1")], check=True)


if __name__ == "__main__":
    missing = [tool for tool in ["soffice", "pdftotext", "pdftoppm"] if not shutil.which(tool)]
    if missing:
        print("skipped: LibreOffice's and poppler's tools are missing:", ", ".join(missing))
        sys.exit(0)
    unittest.main()
