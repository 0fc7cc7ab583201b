#!/usr/bin/env bash
# The packages of dist/ (tools/package.sh) tested by installing them for real:
#   - the Debian package installed with apt-get, its programs run from /usr/bin, its
#     desktop entry and manual page checked, then purged without a trace (skipped,
#     saying why, where the run is neither root nor has sudo);
#   - the Windows installer run silently under Wine in a prefix of its own, over an
#     older build of itself; its files, shortcuts and keys checked, its programs run,
#     then its uninstaller, after which nothing of it is left; then once more under a
#     German user language, whose shortcuts are German;
#   - the Windows zip unpacked into a folder with an accent and a space, and run there.
#   tools/install-tests.sh [LINUX_BUILD [WINDOWS_WORK]]
# LINUX_BUILD's esiti-report gives the outputs to compare with (default build/);
# the Wine prefix lives in WINDOWS_WORK (default build-windows/).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
src=$(pwd)
linuxReport=$(realpath "${1:-build}")/esiti-report
windowsWork=$(realpath -m "${2:-build-windows}")
work=$src/build-package/install-tests
sample=$src/samples/esiti-sample.xml

step() { echo "== Install tests [${SECONDS} s]: $*"; }
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
check() {
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else fail "$what"; fi
}

esiti_install_packages "${esiti_packaging_packages[@]}" desktop-file-utils wine wine64 xvfb
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$(dirname "$linuxReport")/CMakeCache.txt")
deb=$src/dist/esiti-viewer_${version}_$(dpkg --print-architecture).deb
setup=$src/dist/esiti-viewer-$version-setup.exe
zip=$src/dist/esiti-viewer-$version-windows.zip
for file in "$deb" "$setup" "$zip"; do
    [ -f "$file" ] || { echo "No $file: run tools/package.sh first" >&2; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"

# What the Linux build says of the sample, to compare every installed program with.
(cd "$src/samples" && "$linuxReport" --check esiti-sample.xml >"$work/linux-check.txt" || true)
"$linuxReport" "$sample" >"$work/linux-report.html"

debianTest() {
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! sudo -n true 2>/dev/null; then
            echo "Debian package not installed: this run is not root and has no sudo"
            return
        fi
        sudo=(sudo)
    fi
    if dpkg-query -W -f='${Status}' esiti-viewer 2>/dev/null | grep -q 'ok installed'; then
        echo "Debian package not installed: esiti-viewer is already installed on this machine"
        return
    fi
    step "Debian package: apt-get install ${deb#"$src"/}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
        -o DPkg::Lock::Timeout=300 "$deb" >"$work/apt-install.log" 2>&1 \
        || { cat "$work/apt-install.log" >&2; fail "apt-get install"; return; }
    dpkg-query -L esiti-viewer | while read -r path; do
        [ -d "$path" ] || echo "$path"
    done >"$work/deb-files.txt"

    check "esiti-report --version from /usr/bin" \
        test "$(/usr/bin/esiti-report --version)" = "esiti-report $version"
    check "esiti-viewer --version from /usr/bin" \
        test "$(QT_QPA_PLATFORM=offscreen timeout 20 /usr/bin/esiti-viewer --version 2>&1)" \
        = "esiti-viewer $version"
    check "the installed esiti-report's report of the sample" \
        cmp "$work/linux-report.html" <(/usr/bin/esiti-report /usr/share/doc/esiti-viewer/esiti-sample.xml)
    check "the installed esiti-report's check of the sample" \
        cmp "$work/linux-check.txt" <(cd /usr/share/doc/esiti-viewer && /usr/bin/esiti-report --check esiti-sample.xml)
    check "desktop-file-validate of the installed desktop entry" \
        desktop-file-validate /usr/share/applications/esiti-viewer.desktop
    check "man -w esiti-report" test "$(man -w esiti-report)" = /usr/share/man/man1/esiti-report.1.gz
    check "man -w esiti-viewer" test "$(man -w esiti-viewer)" = /usr/share/man/man1/esiti-viewer.1.gz
    check "the guides, the copyright file and the second sample" \
        test -f /usr/share/doc/esiti-viewer/guida.html -a -f /usr/share/doc/esiti-viewer/anleitung.html \
            -a -f /usr/share/doc/esiti-viewer/copyright -a -f /usr/share/doc/esiti-viewer/esiti-con-errori.xml
    check "the German guide is a German page" \
        grep -qF '<html lang="de">' /usr/share/doc/esiti-viewer/anleitung.html
    local key
    for key in Name GenericName Comment; do
        check "the desktop entry's $key[de]" \
            grep -q "^$key\[de\]=." /usr/share/applications/esiti-viewer.desktop
    done
    check "the desktop entry's German comment is not the Italian one" test \
        "$(sed -n 's/^Comment\[de\]=//p' /usr/share/applications/esiti-viewer.desktop)" \
        != "$(sed -n 's/^Comment\[it\]=//p' /usr/share/applications/esiti-viewer.desktop)"

    step "Debian package: apt-get purge"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q \
        -o DPkg::Lock::Timeout=300 esiti-viewer >"$work/apt-purge.log" 2>&1 \
        || { cat "$work/apt-purge.log" >&2; fail "apt-get purge"; return; }
    local left
    left=$(while read -r path; do [ ! -e "$path" ] || echo "$path"; done <"$work/deb-files.txt")
    check "apt-get purge leaves none of the package's $(wc -l <"$work/deb-files.txt") files" \
        test -z "$left"
    [ -z "$left" ] || echo "$left" >&2
    check "dpkg knows the package no more" \
        test -z "$(dpkg-query -W -f='${Status}' esiti-viewer 2>/dev/null || true)"
}
# One install test at a time per machine: two runs would purge each other's package.
(
    flock 9
    debianTest
) 9>/tmp/esiti-viewer-deb-test.lock

# A prefix of the tests' own, made once and kept while nothing is left in it.
export WINEPREFIX=$windowsWork/install-wine WINEDEBUG=-all LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
step "Wine: the prefix ${WINEPREFIX#"$src"/}"
wineserver -k >/dev/null 2>&1 || true
if [ -f "$WINEPREFIX/user.reg" ] && grep -qi esiti "$WINEPREFIX/user.reg"; then
    echo "the prefix holds an earlier run's installation: made anew"
    rm -rf "$WINEPREFIX"
fi
mkdir -p "$WINEPREFIX"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine wineboot -i >/dev/null 2>&1
wineserver -w
windowsPath() { winepath -w "$1" 2>/dev/null; }
unixPath() { winepath -u "$1" 2>/dev/null; }
localAppData=$(unixPath "$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')")
appData=$(unixPath "$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')")
installDir=$localAppData/Programs/esiti-viewer
startMenu="$appData/Microsoft/Windows/Start Menu/Programs"
uninstallKey='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\esiti-viewer'
# A registry key's values as NAME=DATA lines, or nothing when it is not there.
regValues() {
    wine reg query "$1" </dev/null 2>/dev/null | tr -d '\r' \
        | sed -n 's/^ \{4\}\(([^)]*)\|[^ ]*\) \{4\}REG_[A-Z_]* \{4\}\(.*\)$/\1=\2/p; s/^ \{4\}\(([^)]*)\|[^ ]*\) \{4\}REG_[A-Z_]*$/\1=/p'
}
keyExists() { wine reg query "$1" </dev/null >/dev/null 2>&1; }
# Everything of the prefix that names the program: files and folders, registry.
traces() {
    wineserver -w
    (cd "$WINEPREFIX/drive_c" && find . -iname '*esiti*')
    grep -i esiti "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg" || true
}
# The files of the user's folders (the installation's, the Start menu's, Temp).
userFiles() { (cd "$WINEPREFIX/drive_c/users" && find . -type f | sort); }
# The installed folder's files, as they should be: the zip's but its two readmes, and
# the uninstaller.
(unzip -Z1 "$zip" | sed -n "s|^esiti-viewer-$version/\(.*[^/]\)$|\1|p" \
    | grep -vx -e LEGGIMI.txt -e LIESMICH.txt
    echo uninstall.exe) | sort >"$work/expected-files.txt"
# A shortcut's texts (target, description) as text: its UTF-16 without the zero bytes
# is Latin-1, which covers the Italian and German letters.
shortcutText() { tr -d '\0' <"$1" | iconv -f LATIN1 -t UTF-8; }

step "Windows installer: an older build, then ${setup#"$src"/} over it"
# The older build: small files under this one's names, and one more, which the
# update must remove.
older=$work/older
mkdir -p "$older/program"
(sed '/^uninstall.exe$/d' "$work/expected-files.txt"; echo vecchio.txt) | while read -r file; do
    mkdir -p "$older/program/$(dirname "$file")"
    echo "della versione precedente" >"$older/program/$file"
done
tools/make-installer.sh "$older/program" 0.9.0 resources/windows/esiti-viewer.ico \
    "$older/esiti-viewer-0.9.0-setup.exe" >"$older/makensis.log"
check "no trace of the program in the prefix before installing" test -z "$(traces)"
userFiles >"$work/user-files-before.txt"
# The user's own Path before installing: an entry naming a variable, another folder.
userPath='%USERPROFILE%\bin;C:\altri programmi'
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$userPath" /f </dev/null >/dev/null 2>&1
wineserver -w
# The user's Path as TYPE=DATA.
pathValue() {
    wine reg query 'HKCU\Environment' /v Path </dev/null 2>/dev/null | tr -d '\r' \
        | sed -n 's/^ \{4\}Path \{4\}\(REG_[A-Z_]*\) \{4\}\(.*\)$/\1=\2/p'
}
wine "$older/esiti-viewer-0.9.0-setup.exe" /S </dev/null
wineserver -w
check "the older build installed (vecchio.txt)" test -f "$installDir/vecchio.txt"
wine "$setup" /S </dev/null
wineserver -w

check "the installed files, and nothing stale of the older build" \
    diff "$work/expected-files.txt" <(cd "$installDir" && find . -type f | sed 's|^\./||' | sort)
for program in esiti-viewer.exe esiti-report.exe; do
    check "the installed $program is the zip's" \
        cmp "$installDir/$program" <(unzip -p "$zip" "esiti-viewer-$version/$program")
done
check "one installation of the program" \
    test "$(cd "$WINEPREFIX/drive_c" && find . -type d -iname 'esiti-viewer*' | wc -l)" -eq 1
for shortcut in "esiti-viewer.lnk" "Guida di esiti-viewer.lnk"; do
    check "the Start-menu entry $shortcut" test -f "$startMenu/$shortcut"
done
check "the Italian guide's entry opens guida.html" \
    grep -qF 'esiti-viewer\guida.html' <(shortcutText "$startMenu/Guida di esiti-viewer.lnk")
check "the program's entry is described in Italian" grep -qF \
    "Mostra e verifica i file XML esiti ANAC" <(shortcutText "$startMenu/esiti-viewer.lnk")
check "no German entry in an Italian installation" \
    test ! -e "$startMenu/Anleitung zu esiti-viewer.lnk"
regValues "$uninstallKey" >"$work/uninstall-key.txt"
installDirWindows=$(windowsPath "$installDir")
check "the program's folder appended once to the user's Path, kept REG_EXPAND_SZ" \
    test "$(pathValue)" = "REG_EXPAND_SZ=$userPath;$installDirWindows"
for value in "DisplayName=esiti-viewer" "DisplayVersion=$version" "Publisher=esiti-viewer" \
    "DisplayIcon=$installDirWindows\\esiti-viewer.exe,0" "InstallLocation=$installDirWindows" \
    "UninstallString=\"$installDirWindows\\uninstall.exe\"" \
    "QuietUninstallString=\"$installDirWindows\\uninstall.exe\" /S"; do
    check "uninstall key: $value" grep -qxF "$value" "$work/uninstall-key.txt"
done
check "uninstall key: EstimatedSize" grep -qx 'EstimatedSize=0x[0-9a-f]*[1-9a-f][0-9a-f]*' \
    "$work/uninstall-key.txt"
check "one uninstall entry for the program" test "$(wine reg query \
    'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' </dev/null 2>/dev/null \
    | grep -ci esiti)" -eq 1
check "Open with: the command starts the window with the file" \
    grep -qxF "(Default)=\"$installDirWindows\\esiti-viewer.exe\" \"%1\"" \
    <(regValues 'HKCU\Software\Classes\Applications\esiti-viewer.exe\shell\open\command')
check "Open with: the program in .xml's OpenWithList" \
    keyExists 'HKCU\Software\Classes\.xml\OpenWithList\esiti-viewer.exe'
check "Open with: the default program for .xml untouched" \
    test -z "$(regValues 'HKCU\Software\Classes\.xml' | grep '^(Default)=.')"

step "The installed programs"
check "the installed esiti-report.exe checks the sample as Linux's does" \
    cmp "$work/linux-check.txt" <(cd "$src/samples" \
        && wine "$installDir/esiti-report.exe" --check esiti-sample.xml </dev/null | tr -d '\r')
check "the installed esiti-viewer.exe --version" \
    test "$(wine "$installDir/esiti-viewer.exe" --version </dev/null | tr -d '\r')" \
    = "esiti-viewer $version"

# The window as "Open with" starts it: the association's command with the sample as
# %1, on a virtual display; the window's test log tells what its path field shows.
step "The installed window with a file, as Open with starts it"
openCommand=$(regValues 'HKCU\Software\Classes\Applications\esiti-viewer.exe\shell\open\command' \
    | sed -n 's/^(Default)=//p')
viewerWindows=$(echo "$openCommand" | sed -n 's/^"\([^"]*\)" "%1"$/\1/p')
windowLog=$work/window-events.log
windowTest() (
    # The session's programs start anew, on the display.
    wineserver -w
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    local xvfb=$! i
    trap 'wineserver -k >/dev/null 2>&1 || true; kill "$xvfb" 2>/dev/null || true' EXIT
    for ((i = 0; i < 600; i++)); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    export DISPLAY=":$(cat "$work/display")" ESITI_VIEWER_TEST_LOG
    ESITI_VIEWER_TEST_LOG=$(windowsPath "$windowLog")
    wine "$viewerWindows" "$(windowsPath "$sample")" >"$work/window.out" 2>&1 &
    local window=$!
    # Until the window is shown or the program ends; at most three minutes, against a
    # hang (a loaded machine's first window of a prefix is slow).
    for ((i = 0; i < 3600; i++)); do
        grep -q '^ready ' "$windowLog" 2>/dev/null && break
        kill -0 "$window" 2>/dev/null || break
        sleep 0.05
    done
    grep -qxF "path $(windowsPath "$sample")" "$windowLog"
)
check "the window started with the sample shows its path" windowTest
[ -f "$windowLog" ] && cat "$windowLog"
wineserver -w

step "Windows uninstaller"
wine "$installDir/uninstall.exe" /S </dev/null
wineserver -w
left=$(traces)
check "the uninstaller leaves nothing of the program (files, shortcuts, keys)" test -z "$left"
[ -z "$left" ] || echo "$left" >&2
check "the uninstaller takes its folder off the Path, the user's entries as they were" \
    test "$(pathValue)" = "REG_EXPAND_SZ=$userPath"
check "the Start-menu entries are gone" test ! -e "$startMenu/esiti-viewer.lnk"

# The installer speaks the user's display language: Wine takes it from the locale.
step "Windows installer under a German user language"
# The folder already on the Path, spelt otherwise: not added a second time.
upperDir=$(printf '%s' "$installDirWindows" | tr '[:lower:]' '[:upper:]')
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$upperDir\\;$userPath" /f \
    </dev/null >/dev/null 2>&1
wineserver -w
LC_ALL=de_DE.UTF-8 wine "$setup" /S </dev/null
wineserver -w
check "a folder already on the Path is not added again" \
    test "$(pathValue)" = "REG_EXPAND_SZ=$upperDir\\;$userPath"
check "the German installation's Start-menu entries" \
    test -f "$startMenu/esiti-viewer.lnk" -a -f "$startMenu/Anleitung zu esiti-viewer.lnk" \
        -a ! -e "$startMenu/Guida di esiti-viewer.lnk"
check "the German guide's entry opens anleitung.html" grep -qF 'esiti-viewer\anleitung.html' \
    <(shortcutText "$startMenu/Anleitung zu esiti-viewer.lnk")
check "the program's entry is described in German" grep -qF \
    "Zeigt und prüft die XML-Dateien esiti der ANAC" <(shortcutText "$startMenu/esiti-viewer.lnk")
check "the German installation's files are the Italian one's" \
    diff "$work/expected-files.txt" <(cd "$installDir" && find . -type f | sed 's|^\./||' | sort)
LC_ALL=de_DE.UTF-8 wine "$installDir/uninstall.exe" /S </dev/null
wineserver -w
left=$(traces)
check "the German uninstaller leaves nothing of the program" test -z "$left"
[ -z "$left" ] || echo "$left" >&2
check "the German uninstaller takes the folder off the Path however spelt" \
    test "$(pathValue)" = "REG_EXPAND_SZ=$userPath"
# The uninstaller runs from a copy of itself in Temp, which Windows deletes when it
# next starts: so does Wine's restart.
wine wineboot -r >/dev/null 2>&1
wineserver -w
check "after a restart, the user's folders hold the files they held before installing" \
    diff "$work/user-files-before.txt" <(userFiles)

step "Windows zip in a folder with an accent and a space"
zipFolder="$work/zip/Città con spazi"
mkdir -p "$zipFolder"
unzip -q "$zip" -d "$zipFolder"
program=$zipFolder/esiti-viewer-$version
for readme in LEGGIMI.txt:"versione da estrarre" LIESMICH.txt:"Version zum Entpacken"; do
    check "the zip holds ${readme%%:*}, for Notepad (CR LF)" \
        grep -q "^esiti-viewer $version - ${readme#*:}, .*"$'\r'"\$" "$program/${readme%%:*}"
done
check "the zip holds both guides" test -s "$program/guida.html" -a -s "$program/anleitung.html"
check "the zip's esiti-report.exe checks its sample as Linux's does" \
    cmp "$work/linux-check.txt" \
    <(cd "$program" && wine ./esiti-report.exe --check esiti-sample.xml </dev/null | tr -d '\r')
(cd "$program" && wine ./esiti-report.exe esiti-sample.xml -o "rapporto è.html" </dev/null)
check "the zip's esiti-report.exe writes the sample's report there" \
    cmp "$work/linux-report.html" "$program/rapporto è.html"

if [ "$failures" -ne 0 ]; then
    echo "Install tests: $failures failed" >&2
    exit 1
fi
step "done"
