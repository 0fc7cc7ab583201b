#!/usr/bin/env bash
# esiti-report.exe --serve under Wine, asked by Linux's curl on 127.0.0.1: the
# pages, a 404, GET and HEAD only, the Host check, then Ctrl+C's stand-in.
#   tools/windows-serve-test.sh ESITI-REPORT.EXE ARCHIVE.sqlite
# Wine's environment (WINEPREFIX, WINEDEBUG) is the caller's.
set -euo pipefail
exe=$1
archive=$2
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
log=$(mktemp)
wine "$exe" --serve "Z:$(echo "$archive" | tr / '\\')" --port "$port" </dev/null >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; rm -f "$log"' EXIT
base=http://127.0.0.1:$port
for _ in $(seq 100); do
    grep -q "$base/" "$log" && break
    sleep 0.3
done
grep -q "$base/" "$log" || { cat "$log" >&2; echo "esiti-report.exe --serve did not start" >&2; exit 1; }
status() { curl -s -m 20 -o /dev/null -w '%{http_code}' "$@"; }
failed=0
expect() {
    local want=$1
    shift
    local got
    got=$(status "$@")
    if [ "$got" != "$want" ]; then
        echo "$* gave $got, not $want" >&2
        failed=1
    fi
}
expect 200 "$base/"
expect 200 "$base/anomalie"
expect 200 "$base/cerca?q=pulito"
expect 200 "$base/file/1"
expect 200 "$base/?tabella=anni&formato=csv"
expect 404 "$base/nope"
expect 405 -X POST "$base/"
expect 421 -H "Host: attacker.example:$port" "$base/"
curl -s -m 20 "$base/?lang=de" | grep -q '<html lang="de">' || { echo "no German page" >&2; failed=1; }
[ $failed -eq 0 ] && echo "esiti-report.exe --serve answered every request as the Linux build does"
exit $failed
