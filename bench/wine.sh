#!/usr/bin/env bash
# The window's report run on Windows against the command line, both under Wine:
# esiti-viewer.exe from the click on View XML to its completion box, against
# `esiti-report.exe FILE -o OUT` as a whole, on the generated 10 MB file. Rounds
# alternate the two, and the medians are compared: the machines are shared and
# noisy. Needs the Windows build of tools/windows-pass.sh.
#   bench/wine.sh [WORK]        WORK: the Windows build folder (default build-windows/)
#   ROUNDS=9 bench/wine.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
esiti_install_packages python3 xvfb xdotool imagemagick
work=$(realpath "${1:-build-windows}")
exe=$work/build/esiti-viewer.exe
report=$work/build/esiti-report.exe
files=$work/bench-wine
shots=$files
rounds=${ROUNDS:-7}
[ -f "$exe" ] && [ -f "$report" ] || { echo "No Windows build in $work: run tools/windows-pass.sh" >&2; exit 1; }
mkdir -p "$files"
data=$files/lots10.xml
[ -s "$data" ] || python3 bench/generate.py lots 10 "$data"

WINE_WINDOW_PREFIX=$work/window-wine
pollSeconds=0.01
source tools/wine-window.sh

milliseconds() { echo $(($(date +%s%N) / 1000000)); }
: >"$files/times.tsv"
for ((round = 1; round <= rounds; round++)); do
    begin=$(milliseconds)
    wine "$report" "$(windowsPath "$data")" -o "$(windowsPath "$files/report.html")" </dev/null
    echo "esiti-report.exe	$(($(milliseconds) - begin))" >>"$files/times.tsv"

    start "$(windowsPath "$data")"
    begin=$(milliseconds)
    clickViewXml
    waitEvent '^box inform Elaborazione'
    echo "esiti-viewer.exe	$(($(milliseconds) - begin))" >>"$files/times.tsv"
    answerBox Return
    waitEvent '^box inform Impossibile avviare il browser'
    answerBox Return
    clickExit
    waitEnd "$program" 100
done
python3 - "$files/times.tsv" "$(stat -c %s "$data")" <<'REPORT'
import statistics, sys
times = {}
for line in open(sys.argv[1]):
    name, ms = line.split("\t")
    times.setdefault(name, []).append(int(ms))
cli, window = (statistics.median(times[n]) for n in ("esiti-report.exe", "esiti-viewer.exe"))
print(f"{int(sys.argv[2]) / 1e6:.1f} MB file, {len(times['esiti-report.exe'])} rounds, medians under Wine:")
print(f"  esiti-report.exe FILE -o OUT         {cli / 1000:.2f} s  (runs: {sorted(times['esiti-report.exe'])})")
print(f"  esiti-viewer.exe View XML to its box {window / 1000:.2f} s  (runs: {sorted(times['esiti-viewer.exe'])})")
print(f"  ratio {window / cli:.2f} (target: at most 1.3)")
REPORT
