#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer. Without a display it
# writes the report of the bundled sample with the command-line tool instead.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

esiti_install_packages "${esiti_packages[@]}"
esiti_build build >/dev/null

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/esiti-viewer "$@"
fi
report="${TMPDIR:-/tmp}/esiti-sample.html"
build/esiti-report samples/esiti-sample.xml -o "$report"
echo "No display: the report of samples/esiti-sample.xml was written to: $report"
