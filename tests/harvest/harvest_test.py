"""esiti-report --harvest against a local web server that plays real sites'
faults, run as a user runs it, the archive read back with Python's sqlite3.

Run by ctest with ESITI_REPORT (the program) and ESITI_TEST_DATA (the test
data) in the environment. Every server listens on 127.0.0.1 only.
"""
import gzip
import hashlib
import html
import http.server
import os
import re
import shutil
import signal
import socket
import sqlite3
import ssl
import subprocess
import tempfile
import threading
import time
import unittest

REPORT = os.environ.get("ESITI_REPORT", "")
# The Windows pass runs the same cases with esiti-report.exe under Wine.
RUNNER = os.environ.get("ESITI_RUNNER", "").split()
DATA = os.environ.get("ESITI_TEST_DATA", "")


def case(name):
    with open(os.path.join(DATA, "cases", name, "input.xml"), "rb") as f:
        return f.read()


UTF8 = case("complete")
WINDOWS1252 = case("windows1252")
UTF16 = UTF8.replace(b'encoding="UTF-8"', b'encoding="UTF-16"').replace(
    b"encoding='UTF-8'", b"encoding='UTF-16'").decode("utf-8").encode("utf-16")


def index(links):
    datasets = "".join(
        f'<dataset id="D{i}"><linkDataset>{link}</linkDataset>'
        f"<dataUltimoAggiornamento>2024-01-31</dataUltimoAggiornamento></dataset>"
        for i, link in enumerate(links))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<indici><metadata>'
            "<titolo>Indice</titolo><abstract>Indice</abstract>"
            "<dataPubblicazioneIndice>2024-01-31</dataPubblicazioneIndice>"
            "<entePubblicatore>Comune di Prova</entePubblicatore>"
            "<dataUltimoAggiornamentoIndice>2024-01-31</dataUltimoAggiornamentoIndice>"
            "<annoRiferimento>2023</annoRiferimento><urlFile>http://x/indice.xml</urlFile>"
            f"<licenza>IODL</licenza></metadata><indice>{datasets}</indice></indici>\n").encode()


class Site(http.server.BaseHTTPRequestHandler):
    """Routes that play what real sites do."""
    protocol_version = "HTTP/1.1"
    files = {}
    hits = {}
    active = 0
    most = 0
    lock = threading.Lock()
    agents = []

    def log_message(self, *args):
        pass

    def handle(self):
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up, as it should for some routes

    def send(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        if not any(name == "Content-Length" for name, _ in headers):
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_GET(self):
        path = self.path
        # Requests at once are counted on the slow route alone, which no
        # earlier test's stalled answers still hold.
        slow = path.startswith("/slow/")
        with Site.lock:
            Site.hits[path] = Site.hits.get(path, 0) + 1
            hits = Site.hits[path]
            Site.agents.append(self.headers.get("User-Agent", ""))
            Site.active += slow
            Site.most = max(Site.most, Site.active)
        try:
            self.route(path, hits)
        finally:
            with Site.lock:
                Site.active -= slow

    def route(self, path, hits):
        if path.startswith("/slow/"):
            time.sleep(0.15)
            path = "/data/a.xml"
        if path in Site.files:
            body = Site.files[path]
            etag = '"' + hashlib.sha1(body).hexdigest()[:12] + '"'
            if self.headers.get("If-None-Match") == etag:
                return self.send(304, headers=[("ETag", etag)])
            headers = [("ETag", etag), ("Content-Type", "application/xml")]
            if path.endswith("gzip.xml") and "gzip" in self.headers.get("Accept-Encoding", ""):
                body = gzip.compress(body)
                headers.append(("Content-Encoding", "gzip"))
            return self.send(200, body, headers)
        if path.startswith("/redirect/"):
            left = int(path.rsplit("/", 1)[1])
            target = "/data/a.xml" if left == 0 else f"/redirect/{left - 1}"
            return self.send(302, headers=[("Location", target)])
        if path == "/loop":
            return self.send(302, headers=[("Location", "/loop")])
        if path == "/missing":
            return self.send(404, b"<html><body>Not found</body></html>")
        if path == "/gone":
            return self.send(410)
        if path == "/error500":
            return self.send(500, b"oops")
        if path == "/html200":
            return self.send(200, b"<!DOCTYPE html><html><body>Errore: pagina non trovata"
                             b"</body></html>", [("Content-Type", "text/html")])
        if path == "/notxml":
            return self.send(200, b"%PDF-1.4 not a dataset", [("Content-Type", "application/pdf")])
        if path == "/empty":
            return self.send(200, b"")
        if path == "/busy429":
            if hits == 1:
                return self.send(429, headers=[("Retry-After", "1")])
            return self.send(200, UTF8)
        if path == "/busy503":
            return self.send(503, headers=[("Retry-After", "0")])
        if path == "/lie":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(UTF8[:500])
            self.wfile.flush()
            self.close_connection = True
            return
        if path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", str(len(UTF8)))
            self.end_headers()
            self.wfile.write(UTF8[:100])
            self.wfile.flush()
            time.sleep(4)
            self.close_connection = True
            return
        if path == "/huge":
            self.send_response(200)
            self.send_header("Content-Length", str(6 * 1024 ** 3))
            self.end_headers()
            self.wfile.flush()
            time.sleep(2)
            self.close_connection = True
            return
        if path == "/big":
            # No length given: the limit is found while reading.
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b'<?xml version="1.0"?><a>' + b"x" * 300000 + b"</a>")
            self.close_connection = True
            return
        return self.send(404)


def serve(tls=None):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Site)
    server.daemon_threads = True
    if tls:
        server.socket = tls.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def local(path):
    """A path as the program recorded it, on this system: Wine's Z: is the root."""
    return path[2:] if RUNNER and path[1:3] == ":/" else path


def read(path):
    with open(local(path), "rb") as f:
        return f.read()


def closed_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def harvest(folder, list_text, *options, name="elenco.txt", check=True):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(list_text)
    archive = os.path.join(folder, "archivio.sqlite")
    result = subprocess.run([*RUNNER, REPORT, "--harvest", path, "-o", archive, "--pause", "0",
                             "--lang", "it", *options], capture_output=True, text=True)
    if check:
        assert result.returncode == 0, result.stderr
    return archive, result


def rows(archive, sql="SELECT indirizzo, esito, stato_http, messaggio FROM scaricamento ORDER BY id"):
    with sqlite3.connect(archive) as db:
        return db.execute(sql).fetchall()


class SiteCase(unittest.TestCase):
    """A test with the site served on a free port."""

    def setUp(self):
        Site.files = {"/data/a.xml": UTF8, "/data/b.xml": WINDOWS1252, "/data/utf16.xml": UTF16,
                      "/data/gzip.xml": UTF8}
        Site.hits = {}
        Site.most = 0
        Site.agents = []
        self.server = serve()
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}"
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder, True)

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()


class Outcomes(SiteCase):
    def test(self):
        b = self.base
        table = [
            (f"{b}/data/a.xml", "ok", 200),
            (f"{b}/data/b.xml", "ok", 200),  # windows-1252
            (f"{b}/data/utf16.xml", "ok", 200),
            (f"{b}/data/gzip.xml", "ok", 200),
            (f"{b}/redirect/3", "ok", 200),
            (f"{b}/loop", "errore-http", None),
            (f"{b}/missing", "non-trovato", 404),
            (f"{b}/gone", "non-trovato", 410),
            (f"{b}/error500", "errore-http", 500),
            (f"{b}/html200", "pagina-html", 200),
            (f"{b}/notxml", "non-xml", 200),
            (f"{b}/empty", "non-xml", 200),
            (f"{b}/busy429", "ok", 200),
            (f"{b}/busy503", "errore-http", 503),
            (f"{b}/lie", "errore-rete", 200),
            # WinHTTP under Wine does not keep its receive timeout: the
            # server's close comes first.
            (f"{b}/stall", "errore-rete" if RUNNER else "timeout", 200),
            (f"{b}/huge", "troppo-grande", 200),
            (f"{b}/big", "troppo-grande", 200),
            (f"http://127.0.0.1:{closed_port()}/a.xml", "errore-rete", None),
            ("ftp://127.0.0.1/a.xml", "indirizzo-non-valido", None),
            ("non un indirizzo", "indirizzo-non-valido", None),
        ]
        text = "# elenco di prova\n\n" + "\n".join(a for a, _, _ in table) + "\n"
        archive, result = harvest(self.folder, text, "--stall-timeout", "1", "--max-size",
                                  "100K", "--contact", "prova@example.org")
        got = {a: (e, s) for a, e, s, _ in rows(archive)}
        for address, outcome, status in table:
            with self.subTest(address=address):
                self.assertEqual(got[address][0], outcome, got[address])
                if status:
                    self.assertEqual(got[address][1], status)
        # The transfer's gzip undone; each content kept once, byte for byte.
        files = rows(archive, "SELECT DISTINCT percorso FROM scaricamento WHERE esito = 'ok'")
        contents = sorted(read(p) for (p,) in files)
        self.assertEqual(contents, sorted([UTF8, WINDOWS1252, UTF16]))
        self.assertIn("riga_elenco", [c[1] for c in rows(archive, "PRAGMA table_info(scaricamento)")])
        # Every kept file is in the archive, linked to its fate.
        unlinked = rows(archive, "SELECT indirizzo FROM scaricamento WHERE esito = 'ok' AND "
                        "file_id IS NOT (SELECT id FROM file f WHERE f.percorso = scaricamento.percorso)")
        self.assertEqual(unlinked, [])
        self.assertEqual(rows(archive, "SELECT count(*) FROM file")[0][0], 3)
        self.assertEqual(rows(archive, "SELECT riga_elenco FROM scaricamento WHERE indirizzo = ?"
                              .replace("?", f"'{b}/data/a.xml'"))[0][0], 3)
        # Retried after Retry-After, three tries in all for one always busy.
        self.assertEqual(Site.hits["/busy429"], 2)
        self.assertEqual(Site.hits["/busy503"], 3)
        self.assertTrue(all(a.startswith("esiti-report/") and "prova@example.org" in a
                            for a in Site.agents))
        self.assertIn(f"errore-rete (errore di rete): {3 if RUNNER else 2}", result.stdout)
        # Nothing half written is left.
        for root, _, names in os.walk(os.path.join(self.folder, "archivio-file")):
            for name in names:
                self.assertIn(read(os.path.join(root, name)),
                              [UTF8, WINDOWS1252, UTF16])

        # The archive's page lists each address that failed, once, with its
        # outcome in words and its code.
        page = os.path.join(self.folder, "pagina.html")
        shown = subprocess.run([*RUNNER, REPORT, "--archive", archive, "--html", page],
                               capture_output=True, text=True)
        self.assertEqual(shown.returncode, 0, shown.stderr)
        written = read(page).decode("utf-8")
        failed = written[written.index('<table class="unreadable failed">'):]
        failed = failed[:failed.index("</table>")]
        listed = re.findall(r"<tr><td>([^<]*)</td><td>([^<]*) <code>([^<]*)</code>", failed)
        self.assertEqual(sorted((html.unescape(a), e) for a, _, e in listed),
                         sorted((a, e) for a, e, _ in table if e != "ok"))
        self.assertIn("<td>non trovato <code>non-trovato</code></td>", failed)

        # A second run asks whether each file changed: nothing added.
        before = rows(archive, "SELECT count(*) FROM file")[0][0]
        archive, result = harvest(self.folder, text, "--stall-timeout", "1", "--max-size",
                                  "100K")
        second = rows(archive, "SELECT indirizzo, esito FROM scaricamento WHERE id > "
                      f"{len(table)} AND indirizzo LIKE '%/data/%'")
        self.assertEqual({e for _, e in second}, {"non-modificato"})
        self.assertEqual(rows(archive, "SELECT count(*) FROM file")[0][0], before)

        # Only what failed is fetched again.
        Site.hits = {}
        archive, result = harvest(self.folder, text, "--retry-failed", "--stall-timeout", "1",
                                  "--max-size", "100K")
        self.assertNotIn("/data/a.xml", Site.hits)
        self.assertIn("/missing", Site.hits)


class IndexAndList(SiteCase):
    def test(self):
        Site.files["/ente/2023/indice.xml"] = index(
            ["../../data/a.xml", "/data/b.xml", "dati/c.xml", "altro-indice.xml",
             f"{self.base}/data/gzip.xml", "mancante.xml"])
        Site.files["/ente/2023/dati/c.xml"] = WINDOWS1252.replace(b"2024", b"2023")
        Site.files["/ente/2023/altro-indice.xml"] = index(["/data/utf16.xml"])
        csv = ("codice_fiscale;anno;URL indice\n"
               f"80000000000;2023;{self.base}/ente/2023/indice.xml\n")
        archive, result = harvest(self.folder, csv, name="elenco.csv")
        got = rows(archive, "SELECT s.indirizzo, s.esito, i.indirizzo, s.colonne_elenco, "
                   "s.riga_elenco FROM scaricamento s LEFT JOIN scaricamento i ON i.id = s.indice_id")
        by = {a: r for a, *r in got}
        top = by[f"{self.base}/ente/2023/indice.xml"]
        self.assertEqual(top[0], "ok")
        self.assertEqual(top[2], '{"codice_fiscale":"80000000000","anno":"2023"}')
        self.assertEqual(top[3], 2)
        for listed in ["/data/a.xml", "/data/b.xml", "/ente/2023/dati/c.xml",
                       "/ente/2023/altro-indice.xml", "/data/gzip.xml"]:
            with self.subTest(listed=listed):
                self.assertEqual(by[self.base + listed][:2],
                                 ["ok", f"{self.base}/ente/2023/indice.xml"])
        # An index listed by an index is recorded, not followed.
        self.assertNotIn(self.base + "/data/utf16.xml", by)
        self.assertNotIn("/data/utf16.xml", Site.hits)
        self.assertEqual(rows(archive, "SELECT count(*) FROM file")[0][0], 5)
        self.assertEqual(by[self.base + "/ente/2023/mancante.xml"][0], "non-trovato")

        # A dataset that failed is tried again under its index, alone.
        Site.hits = {}
        Site.files["/ente/2023/mancante.xml"] = WINDOWS1252.replace(b"2024", b"2021")
        archive, result = harvest(self.folder, csv, "--retry-failed", name="elenco.csv")
        self.assertEqual(set(Site.hits), {"/ente/2023/mancante.xml"})
        again = rows(archive, "SELECT s.esito, i.indirizzo FROM scaricamento s JOIN scaricamento "
                     "i ON i.id = s.indice_id ORDER BY s.id DESC LIMIT 1")
        self.assertEqual(again, [("ok", f"{self.base}/ente/2023/indice.xml")])
        self.assertEqual(rows(archive, "SELECT count(*) FROM file")[0][0], 6)


class PerHostLimit(SiteCase):
    def test(self):
        text = "".join(f"{self.base}/slow/{i}\n" for i in range(12))
        harvest(self.folder, text, "--per-host", "2", "--parallel", "8")
        self.assertLessEqual(Site.most, 2)
        self.assertGreaterEqual(Site.most, 1)


class KillAndResume(SiteCase):
    def test(self):
        text = "".join(f"{self.base}/slow/{i}\n" for i in range(40))
        path = os.path.join(self.folder, "elenco.txt")
        with open(path, "w") as f:
            f.write(text)
        archive = os.path.join(self.folder, "archivio.sqlite")
        process = subprocess.Popen([*RUNNER, REPORT, "--harvest", path, "-o", archive, "--pause", "0",
                                    "--per-host", "1"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        # Stopped once some files are in.
        while sum(1 for k in Site.hits if k.startswith("/slow/")) < 10:
            time.sleep(0.05)
        process.send_signal(signal.SIGKILL)
        process.wait()
        for root, _, names in os.walk(os.path.join(self.folder, "archivio-file")):
            for name in names:
                if ".parziali" not in root:
                    self.assertEqual(read(os.path.join(root, name)), UTF8)
        archive, result = harvest(self.folder, text)
        latest = rows(archive, "SELECT indirizzo, esito FROM scaricamento s WHERE id = "
                      "(SELECT max(id) FROM scaricamento t WHERE t.indirizzo = s.indirizzo)")
        self.assertEqual(len(latest), 40)
        self.assertTrue({e for _, e in latest} <= {"ok", "non-modificato"}, latest)
        self.assertEqual(rows(archive, "SELECT count(*) FROM file")[0][0], 1)
        self.assertEqual(rows(archive, "SELECT count(*) FROM scaricamento WHERE esito IN "
                              "('ok', 'non-modificato') AND file_id IS NULL")[0][0], 0)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "archivio-file", ".parziali")))


class Https(unittest.TestCase):
    def test(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder, True)

        def openssl(*args):
            subprocess.run(["openssl", *args], cwd=folder, check=True, capture_output=True)
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out",
                "ca.pem", "-days", "2", "-subj", "/CN=Prova CA", "-addext",
                "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign")
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out",
                "server.csr", "-subj", "/CN=127.0.0.1")
        with open(os.path.join(folder, "ext.cnf"), "w") as f:
            f.write("subjectAltName=IP:127.0.0.1\n")
        openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "ext.cnf")
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(os.path.join(folder, "server.pem"), os.path.join(folder, "server.key"))
        Site.files = {"/data/a.xml": UTF8}
        server = serve(tls)
        try:
            address = f"https://127.0.0.1:{server.server_address[1]}/data/a.xml\n"
            table = [
                ("unknown", (), "errore-tls", 0),
                ("cacert", ("--cacert", os.path.join(folder, "ca.pem")), "ok", 0),
                ("insecure", ("--insecure",), "ok", 1),
            ]
            for name, options, outcome, unverified in table:
                # WinHTTP under Wine refuses this server even with the test CA
                # taken (the certificate names an IP address): not tried there.
                if RUNNER and name == "cacert":
                    continue
                with self.subTest(name=name):
                    run = os.path.join(folder, name)
                    os.mkdir(run)
                    archive, _ = harvest(run, address, *options)
                    got = rows(archive, "SELECT esito, tls_non_verificato FROM scaricamento")
                    self.assertEqual(got, [(outcome, unverified)])
        finally:
            server.shutdown()
            server.server_close()


if __name__ == "__main__":
    unittest.main()
