#!/usr/bin/env bash
# tools/setup.sh waits for the package manager's lock instead of failing: a
# stand-in holds an fcntl lock (as dpkg does) on a scratch file named through
# ESITI_PACKAGE_LOCKS.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
lock=$scratch/lock-frontend
touch "$lock"
export ESITI_PACKAGE_LOCKS="$lock"

# Holds the lock until $scratch/release appears, writes "released", then lets go.
holdLock() {
    perl -e 'use Fcntl; open(my $file, "+<", $ARGV[0]) or die "open: $!";
        my $lock = pack("s s x4 q q i x4", F_WRLCK, 0, 0, 0, 0);
        fcntl($file, F_SETLK, $lock) or die "lock: $!";
        open(my $held, ">", "$ARGV[1]/held"); close($held);
        select(undef, undef, undef, 0.1) until -e "$ARGV[1]/release";
        open(my $state, ">", "$ARGV[1]/state"); print $state "released"; close($state);' \
        "$lock" "$scratch" &
    holder=$!
    until [ -e "$scratch/held" ]; do
        kill -0 "$holder" 2>/dev/null || fail "the stand-in could not take the lock"
        sleep 0.1
    done
}
waitUntilSaid() {
    until grep -q "$1" "$2"; do sleep 0.1; done
}
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Free: no wait, no word.
(source "$root/tools/setup.sh" && esiti_wait_for_package_locks) >"$scratch/free" 2>&1 \
    || fail "a free lock was not taken as free"
[ ! -s "$scratch/free" ] || fail "a free lock gave a message: $(cat "$scratch/free")"

# Held: it says so, waits, and goes on once the holder lets go.
holdLock
(source "$root/tools/setup.sh" && esiti_wait_for_package_locks) >"$scratch/out" 2>&1 &
waiter=$!
waitUntilSaid "occupato da un altro programma ($lock)" "$scratch/out"
kill -0 "$waiter" 2>/dev/null || fail "it did not wait for the lock"
touch "$scratch/release"
wait "$waiter" || fail "it failed once the lock was free: $(cat "$scratch/out")"
wait "$holder"
[ "$(cat "$scratch/state")" = released ] || fail "it went on before the lock was free"
echo "waited for the lock: $(cat "$scratch/out")"

# Held for longer than the time allowed: it gives up, saying so.
rm -f "$scratch/held" "$scratch/release" "$scratch/state"
holdLock
status=0
(source "$root/tools/setup.sh" && ESITI_PACKAGE_LOCK_TIMEOUT=1 esiti_wait_for_package_locks) \
    >"$scratch/out" 2>&1 || status=$?
touch "$scratch/release"
wait "$holder"
[ "$status" -ne 0 ] || fail "it did not give up"
grep -q "ancora occupato dopo 1 secondi ($lock)" "$scratch/out" \
    || fail "it gave up without saying so: $(cat "$scratch/out")"
echo "gave up in time: $(cat "$scratch/out")"
