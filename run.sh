#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer. Without a display it
# writes the report of the bundled sample with the command-line tool instead.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

esiti_install_packages "${esiti_packages[@]}"
# The two programs only: the tests are ./test.sh's.
cmake -S . -B build -G Ninja
cmake --build build --target esiti-report esiti-viewer

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/esiti-viewer "$@"
fi
# The viewer's own folder (see the README), with the banner picture beside the report.
folder="${TEMP:-${TMP:-${TMPDIR:-${XDG_CACHE_HOME:-$HOME/.cache}/esiti-viewer}}}"
mkdir -p -m 0700 "$folder"
report="$folder/esiti-sample.html"
build/esiti-report samples/esiti-sample.xml -o "$report"
echo "No display: the report of samples/esiti-sample.xml was written to: $report"
