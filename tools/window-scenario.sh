#!/usr/bin/env bash
# Drives esiti-viewer.exe under Wine on a virtual display of its own, as a user
# would: View XML on an empty field, "..." and a path with accents pasted into the
# open dialog, View XML, Check XML, a malformed file given as the argument and
# Cancel in the error box, Exit in the middle of a run on a large file. Waits on
# windows, files and the program's test log (ESITI_VIEWER_TEST_LOG), never on fixed
# times. Screenshots of the window and of its boxes go into WORK/screenshots/.
#   tools/window-scenario.sh WORK LINUX_REPORT
# WORK is the Windows build folder (the pass's build in WORK/build); the scenario
# keeps its Wine prefix in WORK/window-wine and its files in WORK/window-scenario.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
work=$(realpath "$1")
linuxReport=$(realpath "$2")
exe=$work/build/esiti-viewer.exe
files=$work/window-scenario
shots=$work/screenshots
rm -rf "$files" "$shots/failure.png"
mkdir -p "$files" "$shots"
[ -f "$exe" ] || { echo "No $exe" >&2; exit 1; }

WINE_WINDOW_PREFIX=$work/window-wine
source tools/wine-window.sh

outputs=(esitiX.html esitix.jpg esitiX.jpg esitiX-verifica.html esitiX.xlsx)
removeOutputs() { for name in "${outputs[@]}"; do rm -f "$temp/$name"; done; }
step() { echo "window scenario: $*"; }

version=$(sed -n 's/^project(esiti-viewer VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(wine "$exe" --version </dev/null 2>/dev/null)" = "esiti-viewer $version"$'\r' ] \
    || fail "--version does not print esiti-viewer $version"
step "--version prints esiti-viewer $version"

accented="$files/Città con spazi"
mkdir -p "$accented"
cp samples/esiti-sample.xml "$accented/dati è ș.xml"
"$linuxReport" "$accented/dati è ș.xml" >"$files/expected.html"
removeOutputs

start
clickViewXml
waitEvent '^box error '
[ "$event" = 'box error Unable to open file "".\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.' ] \
    || fail "wrong error box: $event"
answerBox Return error-box.png
# The window's picture once a box has come and gone, so that it has been drawn
# whole; the pointer off it, where it highlights no button.
xdotool mousemove --sync 0 0
import -window "$(waitWindow '^ORVA ')" "$shots/window.png"
step "View XML on an empty field: the error box, OK"

clickChoose
dialog=$(waitWindow '^Open$')
pointAt "$dialog"
# Pasted into the dialog's name field: the virtual display here ignores changes of
# its keyboard's keys, which xdotool needs to type letters the keyboard lacks.
printf %s "$(windowsPath "$accented/dati è ș.xml")" | xclip -selection clipboard 2>/dev/null
xdotool key ctrl+v Return
waitEvent '^path '
[ "$event" = "path $(windowsPath "$accented/dati è ș.xml")" ] || fail "wrong path: $event"
waitGone "$dialog" '^Open$'
step "\"...\": the path with accents pasted into the open dialog"

clickViewXml
waitEvent '^box inform '
[ "$event" = "box inform Elaborazione del file XML completata." ] || fail "wrong box: $event"
[ ! -e "$temp/esitiX.html" ] || fail "esitiX.html written before the completion box was closed"
answerBox Return completion-box.png
# A new prefix has no program for HTML files: the box says where the report is.
waitEvent '^box inform '
[ "$event" = 'box inform Impossibile avviare il browser.\nIl file è stato salvato in:\n'"$tempWindows"'\esitiX.html' ] \
    || fail "wrong box: $event"
cmp "$files/expected.html" "$temp/esitiX.html"
# Windows, and Wine over it, read names without regard to case: the two names are
# one file there, which Wine keeps under the name it was first written as.
banners=$(find "$temp" -maxdepth 1 -iname esitix.jpg)
[ "$(echo "$banners" | wc -l)" -eq 1 ] || fail "banners: $banners"
cmp resources/banner.jpg "$banners"
answerBox Return
step "View XML: the completion box, esitiX.html as the Linux report, the banner beside it"

clickCheckXml
waitEvent '^box inform '
[[ "$event" == "box inform Verifica completata.\\n\\nLo schema ANAC "* ]] || fail "wrong box: $event"
answerBox Return
waitEvent '^box inform Impossibile avviare il browser'
grep -q 'esitiX.xlsx' "$temp/esitiX-verifica.html" || fail "the check page does not link its workbook"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).getinfo("xl/workbook.xml")' \
    "$temp/esitiX.xlsx"
answerBox Return
step "Check XML: esitiX-verifica.html and esitiX.xlsx"

# Alt+F4 closes the window as its close box does.
pointAt "$(waitWindow '^ORVA ')"
xdotool key alt+F4
waitEvent '^quit$'
waitEnd "$program" 100
[ "$status" -eq 0 ] || fail "closing the window: exit status $status"
step "Alt+F4: exit status 0"

printf '<?xml version="1.0"?>\n<legge190:pubblicazione>\n<metadata>\n' >"$files/malformed.xml"
removeOutputs
start "$(windowsPath "$files/malformed.xml")"
clickViewXml
waitEvent '^box error '
[[ "$event" == "box error In 'file:///Z:/"*"/malformed.xml' (line "* ]] || fail "wrong error box: $event"
answerBox Escape
waitEnd "$program" 100
[ "$status" -eq 0 ] || fail "Cancel: exit status $status"
for name in "${outputs[@]}"; do [ ! -e "$temp/$name" ] || fail "$name written"; done
step "a malformed file as the argument, View XML, Cancel: the program ends with exit status 0"

# Large enough that the lots take a second or two under Wine.
large=$work/window-large-80.xml
[ -s "$large" ] || python3 bench/generate.py lots 80 "$large"
start "$(windowsPath "$large")"
clickViewXml
waitEvent '^progress '
clicked=$(date +%s%N)
clickExit
waitEnd "$program" 20
ended=$((($(date +%s%N) - clicked) / 1000000))
[ "$status" -eq 0 ] || fail "Exit in a run: exit status $status"
if grep -q '^box ' "$log"; then fail "a box after Exit: $(grep '^box ' "$log")"; fi
for name in "${outputs[@]}"; do [ ! -e "$temp/$name" ] || fail "$name written"; done
step "Exit in the middle of a run: ended $ended ms after the click, nothing written"
