#!/usr/bin/env python3
"""Prints the benchmark's table and its targets from its times and memory files."""
import statistics
import sys

times = {}
for line in open(sys.argv[1]):
    if line.strip():
        inp, tool, seconds = line.rstrip("\n").split("\t")
        times.setdefault((inp, tool), []).append(float(seconds))
data = {}
for line in open(sys.argv[2]):
    if line.strip():
        inp, tool, rss_kb, size = line.rstrip("\n").split("\t")
        data[(inp, tool)] = (statistics.median(times[(inp, tool)]), int(rss_kb) * 1024, int(size))

print(f"{'input':16} {'tool':13} {'median s':>9} {'/ floor':>8} {'/ xslt':>7} {'peak RSS MB':>12} {'RSS/input':>10}")
for (inp, tool), (median, rss, size) in data.items():
    floor = data.get((inp, "xmllint"), (None,))[0]
    xslt = data.get((inp, "xsltproc"), (None,))[0]
    ratio = f"{median / floor:8.2f}" if floor else f"{'':8}"
    vs_xslt = f"{median / xslt:7.2f}" if xslt else f"{'':7}"
    print(f"{inp:16} {tool:13} {median:9.3f} {ratio} {vs_xslt} {rss / 2**20:12.1f} {rss / size:10.2f}")

def r(inp, tool="esiti-report"):
    return data[(inp, tool)]

# A run over some inputs only (INPUTS=...) tells the targets it measured: a
# target whose inputs were not run is left out.
targets = [
    ("100 MB: time <= 2.5 x xmllint --stream", lambda: r("lots100")[0] / r("lots100", "xmllint")[0], 2.5),
    ("100 MB: time <= 0.25 x xsltproc", lambda: r("lots100")[0] / r("lots100", "xsltproc")[0], 0.25),
    ("100 MB: peak RSS <= 3 x input", lambda: r("lots100")[1] / r("lots100")[2], 3.0),
    ("time per MB, 100 MB / 10 MB <= 1.25",
     lambda: (r("lots100")[0] / r("lots100")[2]) / (r("lots10")[0] / r("lots10")[2]), 1.25),
    ("P = 20,000 lot <= 3 x ordinary lots of its size", lambda: r("p20000")[0] / r("same-as-p20000")[0], 3.0),
    ("P = 20,000 <= 25 x P = 1,000", lambda: r("p20000")[0] / r("p1000")[0], 25.0),
    ("100 MB: window run <= 1.3 x esiti-report -o",
     lambda: r("lots100", "esiti-window")[0] / r("lots100", "report-file")[0], 1.3),
    ("100 MB: window's peak RSS <= 1.5 x esiti-report -o",
     lambda: r("lots100", "esiti-window")[1] / r("lots100", "report-file")[1], 1.5),
    ("100 MB: check <= 1.5 x report", lambda: r("lots100", "esiti-check")[0] / r("lots100")[0], 1.5),
    ("100 MB: check's peak RSS <= report's", lambda: r("lots100", "esiti-check")[1] / r("lots100")[1], 1.0),
    ("100 MB: JSON check's peak RSS <= report's", lambda: r("lots100", "check-json")[1] / r("lots100")[1], 1.0),
    ("check, P = 20,000 lot <= 3 x ordinary lots of its size",
     lambda: r("p20000", "esiti-check")[0] / r("same-as-p20000", "esiti-check")[0], 3.0),
    ("check, P = 20,000 <= 25 x P = 1,000",
     lambda: r("p20000", "esiti-check")[0] / r("p1000", "esiti-check")[0], 25.0),
    ("100 MB: workbook export <= 2 x report", lambda: r("lots100", "export-xlsx")[0] / r("lots100")[0], 2.0),
    ("100 MB: workbook export's peak RSS <= report's",
     lambda: r("lots100", "export-xlsx")[1] / r("lots100")[1], 1.0),
    ("40 files of 1 MB: folder at once <= 0.65 x one by one",
     lambda: r("folder40", "check-folder")[0] / r("folder40", "check-each")[0], 0.65),
    ("100 MB: archive <= 2 x check",
     lambda: r("lots100", "archive")[0] / r("lots100", "esiti-check")[0], 2.0),
    ("2,000 small files: archive <= 2 x xmllint on both cores",
     lambda: r("folder2000", "archive")[0] / r("folder2000", "xmllint-P2")[0], 2.0),
]
# The archive's pace over many small files, for the estimate of a whole archive.
if ("folder2000", "archive") in data:
    seconds, _, size = data[("folder2000", "archive")]
    print(f"\narchive of folder2000: {2000 / seconds:.0f} files/s, {size / 2**20 / seconds:.1f} MB/s")
# SQLite's own share of each archive, against the same measure as its target.
for inp, measure in (("lots10", "esiti-check"), ("lots100", "esiti-check"), ("folder2000", "xmllint-P2")):
    if (inp, "sqlite-alone") in data and (inp, measure) in data:
        alone = data[(inp, "sqlite-alone")][0]
        print(f"{inp}: SQLite alone writes the archive's rows in {alone:.2f} s, "
              f"{alone / data[(inp, measure)][0]:.2f} x {measure}")
checks = []
for name, value, limit in targets:
    try:
        checks.append((name, value(), limit))
    except KeyError:
        pass
print()
failed = 0
for name, value, limit in checks:
    ok = value <= limit
    failed += not ok
    print(f"{'met   ' if ok else 'MISSED'} {name}: {value:.2f}")
sys.exit(1 if failed else 0)
