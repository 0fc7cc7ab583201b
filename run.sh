#!/usr/bin/env bash
# Installs what is missing, builds, and shows the report of the bundled sample.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

esiti_install_packages "${esiti_packages[@]}"
esiti_build build >/dev/null

report="${TMPDIR:-/tmp}/esiti-sample.html"
build/esiti-report samples/esiti-sample.xml -o "$report"
echo "Report of samples/esiti-sample.xml written to: $report"
