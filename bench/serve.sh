#!/usr/bin/env bash
# The archive's browser under load: esiti-report --serve on an archive, 64 clients
# at once for 30 s over every kind of page, with Debian's wrk (apt-get install wrk).
#   bench/serve.sh [ARCHIVE.sqlite [LOTS]]
# Without an archive, one of LOTS lots (default 1,000,000) and three parties each is
# made under the build folder by bench/serve_archive.py, then given its search index.
# Prints wrk's latencies with the 95th percentile and the server's peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
report=build/esiti-report
archive=${1:-build/bench/serve-archive.sqlite}
lots=${2:-1000000}
if [ ! -f "$archive" ]; then
    mkdir -p "$(dirname "$archive")"
    "$report" --export sqlite samples/esiti-sample.xml -o "$archive" >/dev/null
    python3 bench/serve_archive.py "$archive" "$lots"
    "$report" --export sqlite samples/esiti-con-errori.xml -o "$archive" >/dev/null
fi
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$report" --serve "$archive" --port "$port" >/dev/null &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
sleep 1
base=http://127.0.0.1:$port
# The addresses: the archive's, its red flags, and bodies, parties, lots and files
# drawn from the archive, each page of them and some tables' JSON and CSV.
urls=$(mktemp)
python3 - "$archive" >"$urls" <<'PY'
import random, sqlite3, sys, urllib.parse
db = sqlite3.connect("file:%s?mode=ro" % sys.argv[1], uri=True)
rnd = random.Random(7)
q = urllib.parse.quote
def some(sql, n):
    rows = [r[0] for r in db.execute(sql)]
    return rnd.sample(rows, min(n, len(rows)))
ids = db.execute("SELECT max(id) FROM lotto").fetchone()[0]
lots = [db.execute("SELECT chiave_lotto FROM lotto WHERE id = ?", (rnd.randrange(1, ids),)).fetchone()
        for _ in range(300)]
print("/"); print("/anomalie"); print("/anomalie?tabella=liquidato-oltre&formato=json")
for code in some("SELECT codiceFiscaleProp FROM lotto WHERE id % 997 = 0", 200):
    print("/ente/" + q(code, safe=""))
    print("/ente/%s?tabella=lotti&ordine=aggiudicato" % q(code, safe=""))
for key in some("SELECT chiave FROM soggetto WHERE id % 4999 = 0 AND segnaposto = 0", 200):
    print("/operatore/" + q(key, safe=""))
for row in lots:
    if row:
        print("/lotto/" + q(row[0], safe=""))
for i in range(200):
    print("/file/%d" % rnd.randrange(1, db.execute("SELECT max(id) FROM file").fetchone()[0]))
    print("/file/%d?tabella=lotti&formato=csv" % rnd.randrange(1, 1000))
for word in ["pulizia", "comune", "servizi", "1000", "edilizia trasporti", "illuminanti"]:
    print("/cerca?q=" + q(word))
PY
echo "$(wc -l <"$urls") addresses"
# Every address once first, as a reader's first visit would.
while read -r path; do curl -s -o /dev/null "$base$path"; done <"$urls"
script=$(mktemp --suffix=.lua)
cat >"$script" <<LUA
local paths = {}
for line in io.lines("$urls") do paths[#paths + 1] = line end
local counter = 0
request = function()
    counter = counter + 1
    return wrk.format("GET", paths[(counter % #paths) + 1])
end
done = function(summary, latency, requests)
    io.write(string.format("requests %d, errors %d (status %d, timeout %d)\n", summary.requests,
        summary.errors.connect + summary.errors.read + summary.errors.write
        + summary.errors.status + summary.errors.timeout, summary.errors.status,
        summary.errors.timeout))
    for _, p in ipairs({50, 90, 95, 99}) do
        io.write(string.format("p%d %.1f ms\n", p, latency:percentile(p) / 1000))
    end
end
LUA
wrk -t2 -c64 -d30s --timeout 10s -s "$script" "$base"
echo "server's peak memory: $(grep VmHWM /proc/$server/status)"
rm -f "$urls" "$script"
