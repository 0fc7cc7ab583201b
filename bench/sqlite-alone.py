#!/usr/bin/env python3
"""Prints the SQL that writes an archive's rows again into a new database of the
same layout, as esiti-report writes them: the same settings, one transaction,
the indexes on ids kept row by row and those on codes and names sorted at the
end. Timed with the sqlite3 shell (the same library), it is SQLite's own share
of an archive: no reading, no check, no rows to build.
  bench/sqlite-alone.py ARCHIVE.sqlite > COPY.sql; sqlite3 NEW.sqlite < COPY.sql"""
import sqlite3
import sys

# Made at the end of a run that makes the archive, as the program does.
SORTED = {"lotto_cig", "lotto_chiave", "lotto_proponente", "soggetto_chiave"}

archive = sys.argv[1]
db = sqlite3.connect(f"file:{archive}?mode=ro", uri=True)
objects = db.execute("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL").fetchall()
tables = [name for kind, name, _ in objects if kind == "table"]
print("PRAGMA locking_mode = EXCLUSIVE; PRAGMA foreign_keys = ON;")
print("PRAGMA cache_size = -65536; PRAGMA temp_store = MEMORY;")
print(f"ATTACH '{archive}' AS old;")
print("BEGIN;")
for kind, name, sql in objects:
    if kind == "table" or (kind == "index" and name not in SORTED):
        print(sql + ";")
for table in tables:
    # "WHERE 1": a row at a time, as the program inserts them, not SQLite's
    # copy of whole records from a table of the same layout.
    print(f"INSERT INTO main.{table} SELECT * FROM old.{table} WHERE 1;")
for kind, name, sql in objects:
    if kind == "view" or (kind == "index" and name in SORTED):
        print(sql + ";")
print("COMMIT;")
