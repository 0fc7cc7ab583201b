#!/usr/bin/env python3
"""Times the README's example queries on a large archive.
  bench/large-archive.py ESITI-REPORT SAMPLE.xml ARCHIVE.sqlite [LOTS]

The archive is made by esiti-report from SAMPLE.xml (its layout and one file),
then filled by SQL with LOTS generated lots (default 1,000,000) of 2,000 bodies
over five years, each with a winner and two participants drawn from 200,000
firms, a lot in three of its body's yearly files on average. Its kept figures
are then made by esiti-report itself (a run that finds them left to do makes
them whole), and each query is timed, the best of three, as a reader of the
archive runs it."""
import os
import sqlite3
import subprocess
import sys
import time

report, sample, db = sys.argv[1:4]
lots = int(sys.argv[4]) if len(sys.argv) > 4 else 1_000_000

if os.path.exists(db):
    os.remove(db)
subprocess.run([report, "--export", "sqlite", sample, "-o", db], check=True,
               stdout=subprocess.DEVNULL)

start = time.monotonic()
connection = sqlite3.connect(db, isolation_level=None)
connection.executescript(f"""
PRAGMA cache_size = -262144;
BEGIN;
-- 2,000 bodies, five years each: a file per body and year.
INSERT INTO file (percorso, sha256, letto, tipo, leggibile, entePubblicatore,
    annoRiferimento, annoRiferimento_testo, dataUltimoAggiornamentoDataset, errori, avvisi, note)
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)
SELECT '/grande/ente-' || (i / 5) || '/' || (2012 + i % 5) || '.xml', 'x', '2026-01-01T00:00:00Z',
    'dataset', 1, 'Ente ' || (i / 5), 2012 + i % 5, CAST(2012 + i % 5 AS TEXT),
    (2013 + i % 5) || '-01-31', 0, 0, 0
FROM n;
CREATE TEMP TABLE files (k INTEGER PRIMARY KEY, id INTEGER NOT NULL);
INSERT INTO files SELECT row_number() OVER (ORDER BY id) - 1, id FROM file
    WHERE percorso LIKE '/grande/%';
-- Each lot: a body, a lot of that body (a third as many as readings), a year.
INSERT INTO lotto (file_id, numero, riga, cig, codiceFiscaleProp, denominazione, oggetto,
    sceltaContraente, importoAggiudicazione, importoAggiudicazione_testo,
    importoSommeLiquidate, importoSommeLiquidate_testo, chiave_lotto, chiave_lotto_tipo)
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {lots} - 1)
SELECT (SELECT id FROM files WHERE k = (i % 2000) * 5 + (i / 2000) % 5), i / 2000 + 1, i,
    printf('%010X', (i % 2000) * 1000000 + (i / 6000)), printf('%011d', i % 2000), 'Ente',
    'Lavori', '01-PROCEDURA APERTA', 1000 + (i * 7919) % 500000, 'x', (i * 104729) % 400000, 'x',
    printf('%011d', i % 2000) || '|' || printf('%010X', (i % 2000) * 1000000 + (i / 6000)), 'cig'
FROM n;
-- A winner and two participants per lot.
INSERT INTO soggetto (lotto_id, elenco, codiceFiscale, ragioneSociale, chiave, segnaposto,
    aggiudicatario)
SELECT l.id, p.elenco, printf('%011d', (l.id * p.f) % 200000),
    'Impresa ' || ((l.id * p.f) % 200000), printf('%011d', (l.id * p.f) % 200000), 0, p.vince
FROM lotto l, (SELECT 'aggiudicatari' AS elenco, 7 AS f, 1 AS vince UNION ALL
    SELECT 'partecipanti', 13, 0 UNION ALL SELECT 'partecipanti', 7, 1) p
WHERE l.file_id IN (SELECT id FROM files);
-- Left for the next writing run to make whole.
INSERT OR IGNORE INTO stato (nome, valore) VALUES ('cifre_da_rifare', 1);
COMMIT;
""")
connection.close()
print(f"filled: {time.monotonic() - start:.1f} s")

start = time.monotonic()
subprocess.run([report, "--export", "sqlite", sample, "-o", db], check=True,
               stdout=subprocess.DEVNULL)
print(f"kept figures made whole by esiti-report: {time.monotonic() - start:.1f} s")

QUERIES = [
    "SELECT * FROM anno_ultimo ORDER BY annoRiferimento",
    "SELECT annoRiferimento, count(*), sum(importoAggiudicazione), sum(importoSommeLiquidate) "
    "FROM lotto_ultimo GROUP BY 1",
    "SELECT ragioneSociale, cig, importoAggiudicazione FROM aggiudicazione "
    "WHERE codiceFiscaleProp = '00000000042' ORDER BY 3 DESC",
    "SELECT ragioneSociale, nomi, lotti_aggiudicati, importoAggiudicazione FROM operatore "
    "WHERE segnaposto = 0 ORDER BY importoAggiudicazione DESC LIMIT 50",
    "SELECT linkDataset FROM indice_dataset WHERE dataset_file_id IS NULL",
]
reader = sqlite3.connect(f"file:{db}?mode=ro", uri=True)
print("lots:", reader.execute("SELECT count(*) FROM lotto").fetchone()[0],
      "latest readings:", reader.execute("SELECT count(*) FROM lettura_ultima").fetchone()[0],
      "parties:", reader.execute("SELECT count(*) FROM operatore_cifre").fetchone()[0])
for sql in QUERIES:
    best = None
    for _ in range(3):
        start = time.monotonic()
        count = len(reader.execute(sql).fetchall())
        elapsed = time.monotonic() - start
        best = elapsed if best is None else min(best, elapsed)
    print(f"{best * 1000:8.1f} ms  {count:6} rows  {sql}")
