#!/usr/bin/env bash
# The README's stylesheet view example, run as written: build/esiti-report and
# dati/2024.xml are there in a scratch folder, and its /tmp/vista, which does
# not exist beforehand, is a folder of the scratch one.
#   readme_examples_test.sh ESITI-REPORT
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
report=$1
command -v xsltproc >/dev/null || { echo "skipped: xsltproc is not installed"; exit 0; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/build" "$scratch/dati"
ln -s "$report" "$scratch/build/esiti-report"
cp "$root/samples/esiti-sample.xml" "$scratch/dati/2024.xml"

# The lines of the sh block after the sentence that introduces it.
example=$(awk '/turned into a page with/ { found = 1 }
    found && /^```sh/ { inside = 1; next }
    inside && /^```/ { exit }
    inside { print }' "$root/README.md")
grep -q -- "--stylesheet-view esiti dati/2024.xml -d /tmp/vista" <<<"$example" \
    || { echo "FAILED: the README's example is not where it was: $example" >&2; exit 1; }
(cd "$scratch" && bash -euo pipefail -c "${example//\/tmp\/vista/$scratch/tmp/vista}")
grep -q "<html\|<table" "$scratch/tmp/vista/pagina.html" \
    || { echo "FAILED: xsltproc made no page" >&2; exit 1; }
echo "the README's stylesheet view example works as written"
