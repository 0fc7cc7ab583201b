#!/usr/bin/env bash
# The harvest's benchmark: 10,000 small files served by a local web server on
# 127.0.0.1, fetched and archived by esiti-report --harvest (8 connections, as
# many to the one host, no pause) against curl --parallel --parallel-max 8
# fetching the same list followed by esiti-report --export sqlite of the folder
# it filled. One run each (it takes a few minutes); prints one row: the two
# times, their ratio (target: at most 1.5) and the harvest's peak memory.
#   bench/harvest.sh                 a Release build of its own in build-bench
#   ESITI_REPORT=build/esiti-report FILES=2000 bench/harvest.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh

esiti_install_packages "${esiti_packages[@]}" curl time python3
if [ -z "${ESITI_REPORT:-}" ]; then
    esiti_build_quietly build-bench -DCMAKE_BUILD_TYPE=Release -DESITI_BUILD_TESTS=OFF \
        -DESITI_BUILD_GUI=OFF
    ESITI_REPORT=$PWD/build-bench/esiti-report
fi
files=${FILES:-10000}
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT

# The site: each file the sample with a title of its own, so that no two are
# the same content.
mkdir -p "$work/site/ente"
python3 - "$work/site/ente" "$files" samples/esiti-sample.xml <<'PY'
import sys
folder, count, sample = sys.argv[1], int(sys.argv[2]), open(sys.argv[3], "rb").read()
for i in range(count):
    body = sample.replace(b"<titolo>", b"<titolo>%d " % i, 1)
    with open(f"{folder}/esiti-{i:05d}.xml", "wb") as f:
        f.write(body)
PY
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$work/site" && exec python3 -c '
import http.server, sys
class Quiet(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args): pass
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Quiet).serve_forever()
' "$port") &
server=$!
for _ in $(seq 50); do curl -sf "http://127.0.0.1:$port/" >/dev/null && break; sleep 0.1; done

for i in $(seq -f %05g 0 $((files - 1))); do
    echo "http://127.0.0.1:$port/ente/esiti-$i.xml"
done > "$work/list.txt"
sed 's|^http://127.0.0.1:[0-9]*/\(.*\)$|url = "&"\noutput = "'"$work"'/curl/\1"|' "$work/list.txt" \
    > "$work/curl.config"

seconds() { python3 -c 'import sys; print(f"{float(sys.argv[1]):.2f}")' "$1"; }
start=$(date +%s.%N)
curl --silent --fail --parallel --parallel-max 8 --create-dirs --config "$work/curl.config" \
    2>/dev/null
"$ESITI_REPORT" --export sqlite "$work/curl" -o "$work/curl.sqlite" >/dev/null
end=$(date +%s.%N)
baseline=$(python3 -c "print($end - $start)")

start=$(date +%s.%N)
/usr/bin/time -f %M -o "$work/memory" "$ESITI_REPORT" --harvest "$work/list.txt" \
    -o "$work/harvest.sqlite" --parallel 8 --per-host 8 --pause 0 >/dev/null
end=$(date +%s.%N)
harvest=$(python3 -c "print($end - $start)")

kept=$(python3 -c "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute(\"SELECT count(*) FROM scaricamento WHERE esito = 'ok'\").fetchone()[0])" "$work/harvest.sqlite")
printf '%-10s %-8s %-14s %-14s %-8s %s\n' files kept "curl+export s" "harvest s" ratio "peak MB"
printf '%-10s %-8s %-14s %-14s %-8s %s\n' "$files" "$kept" "$(seconds "$baseline")" \
    "$(seconds "$harvest")" "$(python3 -c "print(f'{$harvest / $baseline:.2f}')")" \
    "$(( $(cat "$work/memory") / 1024 ))"
