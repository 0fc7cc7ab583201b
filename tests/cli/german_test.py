"""The program in German, run as a user runs it: the real files checked with
--lang de and under a German environment, read back as a reader would.

Run by ctest (label system) with the environment it sets: ESITI_REPORT (the
program), ESITI_SHARED (the real files), ESITI_TEST_DATA (the word list).
"""
import html
import json
import os
import re
import subprocess
import tempfile
import unittest
import zipfile

REPORT = os.environ.get("ESITI_REPORT", "")
REAL = os.path.join(os.environ.get("ESITI_SHARED", ""), "realdata")
with open(os.path.join(os.environ.get("ESITI_TEST_DATA", ""), "parole-italiane.txt"),
          encoding="utf-8") as words:
    ITALIAN = {w.strip() for w in words if w.strip() and not w.startswith("#")}
LOCALE = ("LC_ALL", "LC_MESSAGES", "LANG")


def real_files():
    return sorted(os.path.join(REAL, name) for name in os.listdir(REAL) if name.endswith(".xml"))


def run(*args, env=None):
    """esiti-report with the locale variables given (none set when env is None)."""
    environment = {k: v for k, v in os.environ.items() if k not in LOCALE}
    environment.update(env or {})
    return subprocess.run([REPORT, *args], capture_output=True, env=environment)


def italian_words(text):
    """The Italian words of a text, leaving out what is quoted from the file and
    words in capitals: finding codes and the format's procedure labels."""
    text = re.sub(r"«[^»]*»|„[^“]*“|`[^`]*`", " ", text)
    return sorted({w.lower() for w in re.findall(r"[\w']+", text)
                   if w.lower() in ITALIAN and not w.isupper()})


def findings(path, lang):
    result = run("--lang", lang, "--check", "--format", "json", path)
    return [json.loads(line) for line in result.stdout.decode().splitlines()]


class Findings(unittest.TestCase):
    def test_every_finding_of_the_real_files_has_a_german_message(self):
        for path in real_files():
            with self.subTest(file=os.path.basename(path)):
                italian, german = findings(path, "it"), findings(path, "de")
                self.assertEqual(len(italian), len(german))
                for it_file, de_file in zip(italian, german):
                    it_list, de_list = it_file.get("findings", []), de_file.get("findings", [])
                    self.assertEqual(len(it_list), len(de_list))
                    for it, de in zip(it_list, de_list):
                        # Only the message speaks German: the rest is for programs.
                        self.assertEqual({k: v for k, v in it.items() if k != "message"},
                                         {k: v for k, v in de.items() if k != "message"})
                        self.assertTrue(de["message"])
                        self.assertNotEqual(it["message"], de["message"])
                        self.assertEqual(italian_words(de["message"]), [], de["message"])


class TextLines(unittest.TestCase):
    def test_the_text_output_of_the_real_folder_has_no_italian_sentence(self):
        result = run("--lang", "de", "--check", REAL)
        self.assertEqual(result.returncode, 1)
        lines = result.stdout.decode().splitlines()
        self.assertTrue(any(" Fehler " in line for line in lines))
        self.assertTrue(any(" Warnung " in line for line in lines))
        for line in lines:
            # The file's path and the lot's CIG are the file's own.
            own = re.sub(r"^[^ ]*\.xml(:\d+)?:", "", line.replace(REAL, ""))
            own = re.sub(r"\(CIG [^)]*\)", "", own)
            self.assertEqual(italian_words(own), [], line)


class Environment(unittest.TestCase):
    def test_the_first_locale_variable_set_chooses_and_italian_is_the_default(self):
        path = os.path.join(REAL, "sito-2022-small.xml")
        german = run("--lang", "de", "--check", path).stdout
        italian = run("--lang", "it", "--check", path).stdout
        self.assertNotEqual(german, italian)
        cases = [({}, italian),
                 ({"LANG": "de_DE.UTF-8"}, german),
                 ({"LANG": "de_IT.UTF-8"}, german),
                 ({"LC_MESSAGES": "de_DE.UTF-8", "LANG": "it_IT.UTF-8"}, german),
                 ({"LC_ALL": "it_IT.UTF-8", "LANG": "de_DE.UTF-8"}, italian),
                 ({"LANG": "en_US.UTF-8"}, italian)]
        for env, expected in cases:
            with self.subTest(env=env):
                self.assertEqual(run("--check", path, env=env).stdout, expected)
        # The option wins over the environment.
        self.assertEqual(run("--lang", "it", "--check", path, env={"LANG": "de_DE.UTF-8"}).stdout,
                         italian)

    def test_an_unknown_language_is_a_usage_error(self):
        result = run("--lang", "fr", "--check", os.path.join(REAL, "sito-2022-small.xml"))
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"unknown language 'fr'", result.stderr)

    def test_the_report_is_the_same_bytes_in_german(self):
        with tempfile.TemporaryDirectory() as folder:
            for path in real_files():
                with self.subTest(file=os.path.basename(path)):
                    outputs = []
                    for name, args, env in [("it", [], {}), ("env", [], {"LANG": "de_DE.UTF-8"}),
                                            ("opt", ["--lang", "de"], {})]:
                        out = os.path.join(folder, name + ".html")
                        run(*args, path, "-o", out, env=env)
                        with open(out, "rb") as report:
                            outputs.append(report.read())
                    self.assertEqual(outputs[0], outputs[1])
                    self.assertEqual(outputs[0], outputs[2])


def visible_text(page):
    """The words a reader sees on a page that are the program's own: without
    the file's values, its name and the format's own procedure labels."""
    page = re.sub(r"(?s)<style.*?</style>|<script.*?</script>", " ", page)
    page = re.sub(r'(?s)<td class="value">.*?</td>|<p class="file">.*?</p>', " ", page)
    page = re.sub(r'(?s)<table class="procedures">.*?</table>', " ", page)
    return html.unescape(re.sub(r"<[^>]*>", " ", page))


class Pages(unittest.TestCase):
    def test_the_check_pages_of_the_real_files_are_german(self):
        with tempfile.TemporaryDirectory() as folder:
            page = os.path.join(folder, "seite.html")
            for path in real_files() + [REAL]:
                with self.subTest(input=os.path.basename(path)):
                    run("--lang", "de", "--check", path, "--html", page)
                    with open(page, encoding="utf-8") as written:
                        text = written.read()
                    self.assertIn('<html lang="de"', text)
                    self.assertEqual(italian_words(visible_text(text)), [])


def first_rows(workbook):
    """Each sheet's name and the texts of its first row, as the workbook holds them."""
    with zipfile.ZipFile(workbook) as book:
        names = re.findall(r'<sheet name="([^"]*)"', book.read("xl/workbook.xml").decode())
        rows = []
        for number, name in enumerate(names, 1):
            sheet = book.read("xl/worksheets/sheet%d.xml" % number).decode()
            row = re.search(r'(?s)<row r="1".*?</row>', sheet)
            cells = re.findall(r"<t[^>]*>([^<]*)</t>", row.group(0) if row else "")
            rows.append((html.unescape(name), [html.unescape(cell) for cell in cells]))
        return rows


class Workbook(unittest.TestCase):
    def test_the_sheets_and_their_headers_are_german(self):
        with tempfile.TemporaryDirectory() as folder:
            book = os.path.join(folder, "mappe.xlsx")
            path = os.path.join(REAL, "sito-2022.xml")
            run("--lang", "de", "--export", "xlsx", path, "-o", book)
            german = first_rows(book)
            run("--lang", "it", "--export", "xlsx", path, "-o", book)
            italian = first_rows(book)
            self.assertEqual([name for name, _ in italian],
                             ["Lotti", "Soggetti", "Riepilogo", "Problemi"])
            for (it_name, it_row), (de_name, de_row) in zip(italian, german):
                self.assertNotEqual(it_name, de_name)
                self.assertEqual(len(it_row), len(de_row))
                self.assertEqual(italian_words(" ".join([de_name] + de_row)), [], de_row)
            for dialect in ("csv", "csv-lotti"):
                csv_out = os.path.join(folder, "t.csv")
                run("--lang", "de", "--export", dialect, path, "-o", csv_out)
                with open(csv_out, encoding="utf-8-sig") as table:
                    header = table.readline()
                self.assertEqual(italian_words(header), [], header)

    def test_a_partys_list_and_yes_or_no_are_german_for_readers_italian_for_programs(self):
        import csv
        terms = {"partecipante": "Teilnehmer", "aggiudicatario": "Zuschlagsempfänger",
                 "sì": "ja", "no": "nein", "": ""}
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "t.csv")

            def rows(lang, dialect):
                run("--lang", lang, "--export", dialect, os.path.join(REAL, "sito-2022.xml"),
                    "-o", out)
                with open(out, encoding="utf-8-sig", newline="") as table:
                    return list(csv.reader(table, delimiter=";" if dialect == "csv" else ","))

            italian, german = rows("it", "csv")[1:], rows("de", "csv")[1:]
            self.assertEqual(len(italian), len(german))
            self.assertEqual({row[2] for row in italian}, {"partecipante", "aggiudicatario"})
            self.assertEqual({row[8] for row in italian}, {"sì", "no", ""})
            for it_row, de_row in zip(italian, german):
                expected = list(it_row)
                expected[2], expected[8] = terms[it_row[2]], terms[it_row[8]]
                self.assertEqual(de_row, expected)
            self.assertEqual(rows("de", "csv-dati"), rows("it", "csv-dati"))


if __name__ == "__main__":
    unittest.main()
