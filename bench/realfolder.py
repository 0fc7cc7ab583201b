#!/usr/bin/env python3
"""Makes a folder of small esiti files from the real ones, as a region's archive
holds them: each file one body's year, with the header (metadata) of a real file,
its body and year changed so that every file is a file of its own, and a run of
that real file's lots, few in most files and many in some.
  bench/realfolder.py REALDATA_DIR COUNT OUT_DIR
Deterministic: the same arguments make the same bytes."""
import os
import random
import re
import sys

source, count, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
os.makedirs(out, exist_ok=True)
datasets = []
for name in sorted(os.listdir(source)):
    if not name.endswith(".xml"):
        continue
    with open(os.path.join(source, name), encoding="utf-8") as file:
        xml = file.read()
    lots = re.findall(r"<lotto>.*?</lotto>", xml, re.S)
    if len(lots) < 2:
        continue  # an index, or a file too small to share out
    head = xml[:xml.index("<lotto>")]
    tail = xml[xml.rindex("</lotto>") + len("</lotto>"):]
    datasets.append((name, head, lots, tail))

rng = random.Random(2013)
for i in range(count):
    name, head, lots, tail = datasets[i % len(datasets)]
    # Most bodies award a few lots a year; a few award hundreds.
    size = min(len(lots), max(1, int(rng.paretovariate(1.2) * 4)))
    start = rng.randrange(len(lots) - size + 1)
    year = 2013 + i % 11
    body = f"Ente di prova {i // 11:04d}"
    header = re.sub(r"<entePubblicatore>[^<]*<", f"<entePubblicatore>{body}<", head)
    header = re.sub(r"<annoRiferimento>[^<]*<", f"<annoRiferimento>{year}<", header)
    with open(os.path.join(out, f"{i:05d}-{name}"), "w", encoding="utf-8") as file:
        file.write(header + "\n".join(lots[start:start + size]) + tail)
