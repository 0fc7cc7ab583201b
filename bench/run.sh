#!/usr/bin/env bash
# The benchmark: esiti-report against the parser's streaming floor
# (xmllint --noout --stream) and against what the older view costs a browser
# (xsltproc with the esiti stylesheet), the window's own report run
# (esiti-window-run, offscreen) against esiti-report, the check
# (esiti-report --check) and the spreadsheet export (esiti-report --export)
# against the report, and the archive (esiti-report --export sqlite) against the
# check, on generated files; an archive's folder of 2,000 small files made from
# the real ones against xmllint on both cores; and SQLite's own share of each
# archive (sqlite-alone: its rows written again by the sqlite3 shell into a new
# database of the same layout, bench/sqlite-alone.py). Prints one table of
# medians, ratios and peak memory, then the targets. Ratios are what count: the
# machines are shared and noisy, so every command is timed in several rounds,
# each round going through all of them, and the median is taken over all runs:
# a slow spell of the machine then weighs on every command alike. A folder of 40
# files of about 1 MB is checked at once (on every core) and one file at a time.
#   bench/run.sh                    all inputs (a few minutes)
#   INPUTS=folder40 bench/run.sh    only those inputs
#   ROUNDS=2 RUNS=3 bench/run.sh    fewer rounds, fewer runs per command and round
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh

esiti_install_packages "${esiti_packages[@]}" hyperfine time libxml2-utils xsltproc python3 sqlite3
# A build of its own, optimised, so the benchmark never races a test build.
esiti_build_quietly build-bench -DCMAKE_BUILD_TYPE=Release -DESITI_BUILD_TESTS=OFF

rounds=${ROUNDS:-4}
runs=${RUNS:-3}
data=build-bench/data
mkdir -p "$data"
wanted() { [ -z "${INPUTS:-}" ] || [[ " $INPUTS " == *" $1 "* ]]; }
generate() { ! wanted "$2" || [ -s "$data/$2.xml" ] || python3 bench/generate.py "$1" "$3" "$data/$2.xml"; }
generate lots lots10 10
generate lots lots100 100
for p in 1000 5000 20000; do generate participants "p$p" "$p"; done
# Ordinary lots of the same size as the largest single lot.
if wanted same-as-p20000; then
    generate participants p20000 20000
    p20000_mb=$(python3 -c "import os; print(os.path.getsize('$data/p20000.xml') / 1048576)")
    generate lots same-as-p20000 "$p20000_mb"
fi
mkdir -p "$data/folder40"
for i in $(seq -w 1 40); do
    ! wanted folder40 || [ -s "$data/folder40/esiti-$i.xml" ] \
        || python3 bench/generate.py lots 1 "$data/folder40/esiti-$i.xml"
done

# An archive's folder: 2,000 small files made from the real ones.
if wanted folder2000 && [ ! -d "$data/folder2000" ]; then
    python3 bench/realfolder.py ../shared/realdata 2000 "$data/folder2000"
fi

report="build-bench/esiti-report"
# Each archive's rows, made once by this build, to be written again by SQLite alone.
alone_sql() { # input, what it reads
    if wanted "$1"; then
        rm -f "$data/$1.sqlite"
        $report --export sqlite "$2" -o "$data/$1.sqlite" >/dev/null
        python3 bench/sqlite-alone.py "$data/$1.sqlite" >"$data/$1-alone.sql"
    fi
}
alone_sql lots10 "$data/lots10.xml"
alone_sql lots100 "$data/lots100.xml"
alone_sql folder2000 "$data/folder2000"
window="build-bench/esiti-window-run"
windowOut="$data/window-out"
mkdir -p "$windowOut"
xslt="resources/stylesheets/esiti.xsl"
times="$data/times.tsv"
memory="$data/memory.tsv"
: >"$times"
: >"$memory"
commands() { # calls "$1 NAME INPUT COMMAND" for every command of the benchmark
    local input file
    for input in ${INPUTS:-lots10 lots100 p1000 p5000 p20000 same-as-p20000 folder40 folder2000}; do
        file="$data/$input.xml"
        if [ "$input" = folder2000 ]; then
            # The parser's floor on both cores, fifty files a call as xmllint takes them.
            "$1" xmllint-P2 "$input" \
                "find $data/folder2000 -name '*.xml' -print0 | xargs -0 -n 50 -P2 xmllint --noout --stream"
            "$1" check-folder "$input" "$report --check $data/folder2000 > /dev/null || true"
            "$1" archive "$input" \
                "rm -f $windowOut/archive.sqlite && $report --export sqlite $data/folder2000 -o $windowOut/archive.sqlite > /dev/null"
            "$1" sqlite-alone "$input" "rm -f $windowOut/alone.sqlite && sqlite3 $windowOut/alone.sqlite < $data/$input-alone.sql > /dev/null"
            continue
        fi
        if [ "$input" = folder40 ]; then
            "$1" check-folder "$input" "$report --check $data/folder40 > /dev/null || true"
            "$1" check-each "$input" \
                "for f in $data/folder40/*.xml; do $report --check \$f; done > /dev/null || true"
            continue
        fi
        "$1" esiti-report "$input" "$report $file > /dev/null"
        # A check exits with 1 when the file has errors, as these files have.
        "$1" esiti-check "$input" "$report --check $file > /dev/null || true"
        "$1" xmllint "$input" "xmllint --noout --stream $file"
        case $input in lots10 | lots100)
            "$1" xsltproc "$input" "xsltproc $xslt $file > /dev/null"
            "$1" check-json "$input" "$report --check --format json $file > /dev/null || true"
            "$1" report-file "$input" "$report $file -o $windowOut/cli.html"
            "$1" esiti-window "$input" "$window $file $windowOut"
            "$1" export-xlsx "$input" "$report --export xlsx $file -o $windowOut/export.xlsx"
            "$1" export-csv "$input" "$report --export csv $file -o $windowOut/export.csv"
            "$1" archive "$input" \
                "rm -f $windowOut/archive.sqlite && $report --export sqlite $file -o $windowOut/archive.sqlite > /dev/null"
            "$1" sqlite-alone "$input" "rm -f $windowOut/alone.sqlite && sqlite3 $windowOut/alone.sqlite < $data/$input-alone.sql > /dev/null"
            ;;
        esac
    done
}
time_runs() { # name input command: every run's wall time, one line each
    hyperfine --runs "$runs" --warmup 1 --style none --export-json "$data/hf.json" "$3" >/dev/null
    python3 -c "import json; print(*json.load(open('$data/hf.json'))['results'][0]['times'], sep='\n')" \
        | sed "s/^/$2\t$1\t/" >>"$times"
}
peak_memory() { # name input command: peak RSS in KiB and the input's size
    local rss
    # "|| true": a check exits with 1 for the errors these files have; its memory counts.
    rss=$(/usr/bin/time -f %M bash -c "$3 >/dev/null || true" 2>&1 >/dev/null | tail -n 1)
    local size
    if [ -d "$data/$2" ]; then size=$(du -sb "$data/$2" | cut -f1); else size=$(stat -c %s "$data/$2.xml"); fi
    printf '%s\t%s\t%s\t%s\n' "$2" "$1" "$rss" "$size" >>"$memory"
}
for ((round = 1; round <= rounds; round++)); do
    commands time_runs
done
commands peak_memory

python3 bench/report.py "$times" "$memory"
