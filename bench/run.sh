#!/usr/bin/env bash
# The benchmark: esiti-report against the parser's streaming floor
# (xmllint --noout --stream) and against what the older view costs a browser
# (xsltproc with the esiti stylesheet), on generated files. Prints one table of
# medians, ratios and peak memory, then the targets. Ratios are what count: the
# machines are shared and noisy.
#   bench/run.sh            all inputs (about 10 minutes)
#   RUNS=3 bench/run.sh     fewer runs per command
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh

esiti_install_packages "${esiti_packages[@]}" hyperfine time libxml2-utils xsltproc python3
# A build of its own, optimised, so the benchmark never races a test build.
esiti_build build-bench -DCMAKE_BUILD_TYPE=Release -DESITI_BUILD_GUI=OFF -DESITI_BUILD_TESTS=OFF \
    >/dev/null

runs=${RUNS:-5}
data=build-bench/data
mkdir -p "$data"
generate() { [ -s "$data/$2.xml" ] || python3 bench/generate.py "$1" "$3" "$data/$2.xml"; }
generate lots lots10 10
generate lots lots100 100
for p in 1000 5000 20000; do generate participants "p$p" "$p"; done
# Ordinary lots of the same size as the largest single lot.
p20000_mb=$(python3 -c "import os; print(os.path.getsize('$data/p20000.xml') / 1048576)")
generate lots same-as-p20000 "$p20000_mb"

report="build-bench/esiti-report"
xslt="resources/stylesheets/esiti.xsl"
results="$data/results.tsv"
: >"$results"
measure() { # name input command...
    local name=$1 input=$2
    shift 2
    hyperfine --runs "$runs" --warmup 1 --style none --export-json "$data/hf.json" \
        "$*" >/dev/null
    local median rss
    median=$(python3 -c "import json; print(json.load(open('$data/hf.json'))['results'][0]['median'])")
    rss=$(/usr/bin/time -f %M bash -c "$* >/dev/null" 2>&1 >/dev/null | tail -n 1)
    printf '%s\t%s\t%s\t%s\t%s\n' "$input" "$name" "$median" "$rss" \
        "$(stat -c %s "$data/$input.xml")" >>"$results"
}
for input in lots10 lots100 p1000 p5000 p20000 same-as-p20000; do
    file="$data/$input.xml"
    measure esiti-report "$input" "$report $file > /dev/null"
    measure xmllint "$input" "xmllint --noout --stream $file"
    case $input in lots10 | lots100) measure xsltproc "$input" "xsltproc $xslt $file > /dev/null" ;; esac
done

python3 bench/report.py "$results"
