#!/bin/sh
# Makes the guides' pictures of the check pages from the sample files, in
# Italian (docs/immagini/NAME.png) and German (docs/immagini/NAME-de.png): the
# check page of esiti-con-errori.xml and the page of a publication of both
# sample files. The pages are made in a scratch folder from names without a
# path, so that no machine's folder shows in them.
#   tools/guide-pictures.sh [BUILD_DIR]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
report=$build/esiti-report
browser=$(command -v chromium || command -v chromium-browser)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/pubblicazione"
cp "$root/samples/esiti-con-errori.xml" "$work/"
cp "$root/samples/esiti-con-errori.xml" "$root/samples/esiti-sample.xml" "$work/pubblicazione/"
cd "$work"
for lang in it de; do
    suffix=$([ "$lang" = it ] && echo "" || echo "-$lang")
    # A check that finds errors ends with status 1: the page is written all the same.
    "$report" --lang "$lang" --check esiti-con-errori.xml --html "verifica$suffix.html" >/dev/null || true
    "$report" --lang "$lang" --check pubblicazione --html "verifica-pubblicazione$suffix.html" \
        >/dev/null || true
    for page in verifica verifica-pubblicazione; do
        "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
            --window-size=1366,1100 --screenshot="$work/$page$suffix.png" \
            "file://$work/$page$suffix.html" 2>/dev/null
        cp "$work/$page$suffix.png" "$root/docs/immagini/$page$suffix.png"
    done
done
