# Sourced by tools/window-scenario.sh and bench/wine.sh: esiti-viewer.exe under
# Wine on a virtual display of its own, and what drives it as a user would.
# Expects $exe (the program), $files (a folder for its log and the display's
# number) and $shots (where screenshots go). Waits on windows, files and the
# program's test log (ESITI_VIEWER_TEST_LOG), never on fixed times.
# A prefix of its own ($WINE_WINDOW_PREFIX), whose windows Wine draws itself:
# without a window manager, managed windows make every box wait about 2 s as it
# closes. Wine's own dialogs are named in the locale's language.
export WINEPREFIX=$WINE_WINDOW_PREFIX WINEDEBUG=-all LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
xvfbPid=
cleanUp() {
    wineserver -k >/dev/null 2>&1 || true
    [ -z "$xvfbPid" ] || kill "$xvfbPid" 2>/dev/null || true
}
trap cleanUp EXIT
# The first free display, which Xvfb itself picks and names on a line.
rm -f "$files/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$files/display" >/dev/null 2>&1 &
xvfbPid=$!
for ((i = 0; i < 600; i++)); do
    [ "$(tail -c 1 "$files/display" 2>/dev/null)" = "" ] && [ -s "$files/display" ] && break
    sleep 0.05
done
export DISPLAY=":$(cat "$files/display")"
# Only now the prefix and its server: a Wine process started without the display
# would start the prefix's desktop without it, and no window would ever show.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wine wineboot -i >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
fi
wineserver -p >/dev/null 2>&1 || true

windowsPath() { echo "Z:$(echo "$1" | tr / '\\')"; }
tempWindows=$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')
temp=$(winepath -u "$tempWindows")
mkdir -p "$temp"
log=$files/events.log
export ESITI_VIEWER_TEST_LOG
ESITI_VIEWER_TEST_LOG=$(windowsPath "$log")

fail() {
    echo "$(basename "$0"): $*" >&2
    # What the screen showed, for the one who reads the failure.
    import -window root "$shots/failure.png" 2>/dev/null || true
    [ ! -f "$log" ] || { echo "events:" >&2; cat "$log" >&2; }
    exit 1
}
# Waits (at most $2 seconds, 120 by default, against a hang: a loaded machine can
# be slow) for the next event of the log that matches the extended regular
# expression $1; leaves it in $event.
seen=0
waitEvent() {
    local line number end=$((SECONDS + ${2:-120}))
    while [ "$SECONDS" -lt "$end" ]; do
        if [ -f "$log" ]; then
            line=$(tail -n +"$((seen + 1))" "$log" | grep -n -m 1 -E -- "$1" || true)
            if [ -n "$line" ]; then
                number=${line%%:*}
                seen=$((seen + number))
                event=${line#*:}
                return
            fi
        fi
        sleep "${pollSeconds:-0.05}"
    done
    fail "no event $1"
}
# The one visible top-level window whose name matches $1, waited for.
waitWindow() {
    local id end=$((SECONDS + 120))
    while [ "$SECONDS" -lt "$end" ]; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1 || true)
        [ -z "$id" ] || { echo "$id"; return; }
        sleep 0.05
    done
    fail "no window $1"
}
waitGone() {
    local end=$((SECONDS + 120))
    while [ "$SECONDS" -lt "$end" ]; do
        xdotool search --onlyvisible --name "$2" 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.05
    done
    fail "window $2 still there"
}
# Keyboard focus follows the pointer: onto the window first.
pointAt() {
    local X Y WIDTH HEIGHT WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
}
# Answers the program's box with key $1 (Return: OK, Escape: Cancel), after a
# screenshot into $2 when given.
answerBox() {
    local box
    box=$(waitWindow '^esiti-viewer$')
    [ -z "${2:-}" ] || import -window "$box" "$shots/$2"
    pointAt "$box"
    xdotool key "$1"
    waitGone "$box" '^esiti-viewer$'
}
# Starts the program with the arguments given and waits until its window is shown.
start() {
    rm -f "$log"
    seen=0
    wine "$exe" "$@" >"$files/program.out" 2>&1 &
    program=$!
    # The first window of a new prefix sets up Wine's display and fonts first.
    waitEvent '^ready ' 300
    read -r _ originX originY dpi <<<"$event"
}
# Clicks the middle of a control at its place in the form (96 DPI pixels).
click() {
    local left=$1 top=$2 width=$3 height=$4
    xdotool mousemove --sync $((originX + (left + width / 2) * dpi / 96)) \
        $((originY + (top + height / 2) * dpi / 96)) click 1
}
clickViewXml() { click 96 238 115 66; }
clickCheckXml() { click 248 238 115 66; }
clickExit() { click 400 240 112 64; }
clickChoose() { click 520 184 27 25; }
# Waits (at most $2 tenths of a second) for the program to end; its status in $status.
waitEnd() {
    local end=$(($(date +%s%N) + $2 * 100000000))
    while kill -0 "$1" 2>/dev/null && [ "$(date +%s%N)" -lt "$end" ]; do
        sleep 0.02
    done
    kill -0 "$1" 2>/dev/null && fail "the program is still running"
    status=0
    wait "$1" || status=$?
}
