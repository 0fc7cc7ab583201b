#!/usr/bin/env bash
# The Windows pass of ./test.sh: cross-builds the Qt-free targets and the Win32
# window for 64-bit Windows with Debian's MinGW-w64, runs their tests under Wine
# without a display, compares esiti-report.exe's reports byte for byte, and its
# workbooks and CSVs sheet by sheet, with the Linux build's, then drives
# esiti-viewer.exe on a virtual display (tools/window-scenario.sh).
#   tools/windows-pass.sh [--build-only] [LINUX_BUILD [WORK]]
# LINUX_BUILD holds the Linux esiti-report (default build/); WORK is the Windows build
# folder with its own Wine prefix (default build-windows/). libxml2, libxlsxwriter and
# SQLite (the versions the Linux build links, from Debian's source packages) and GoogleTest
# are built once per version into ${XDG_CACHE_HOME:-$HOME/.cache}/esiti-viewer/windows/.
# --build-only builds the two programs only, and stops (for tools/package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
buildOnly=false
[ "${1:-}" = --build-only ] && { buildOnly=true; shift; }
src=$(pwd)
linuxReport=$(realpath "${1:-build}")/esiti-report
work=$(mkdir -p "${2:-build-windows}" && realpath "${2:-build-windows}")
toolchain=$src/cmake/mingw-w64-x86_64.cmake
$buildOnly || [ -x "$linuxReport" ] || { echo "No Linux build at $linuxReport: run ./test.sh --quick first" >&2; exit 1; }

step() { echo "== Windows pass [${SECONDS} s]: $*"; }

step "Debian packages"
esiti_install_packages cmake ninja-build dpkg-dev xz-utils g++-mingw-w64-x86-64-posix \
    wine wine64 googletest libxml2-dev libxlsxwriter-dev libsqlite3-dev libcpp-httplib-dev tcl libz-mingw-w64-dev \
    python3 xvfb xdotool xclip imagemagick

cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release)

# Debian's libxml2 source, fetched through a deb-src list of our own in the work
# folder $3 (the machine's apt sources stay as they are), built static without
# iconv, zlib, lzma, network or modules; Debian's libxlsxwriter source, built static
# with its own minizip and MinGW's zlib; Debian's sqlite3 source, made into its
# one-file amalgamation natively (its tools need tclsh) and compiled static; then
# GoogleTest from Debian's sources. Installed into $1.
buildDependencies() {
    local prefix=$1 version=$2 scratch=$3 xlsxwriterVersion=$4 sqliteVersion=$5
    local apt=(-o Dir::Etc::SourceList="$scratch/apt/sources.list"
        -o Dir::Etc::SourceParts="$scratch/apt/parts" -o Dir::State::Lists="$scratch/apt/lists"
        -o Dir::Cache="$scratch/apt/cache")
    mkdir -p "$scratch/apt/parts" "$scratch/apt/lists/partial" "$scratch/apt/cache" "$scratch/src"
    # Debian's own entries of the machine's lists, as source entries.
    local list
    for list in /etc/apt/sources.list.d/*.sources; do
        [ -f "$list" ] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
            /URIs:[^\n]*debian/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$list" \
            >"$scratch/apt/parts/$(basename "$list")"
    done
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
        | sed -n 's/^deb\([[:space:]].*debian.*\)/deb-src\1/p' >"$scratch/apt/sources.list" || true
    # Debian's source package $1 at version $2, with its patches, into $scratch/src.
    fetchSource() {
        step "$1 $2: Debian's source package (with its patches)"
        (cd "$scratch/src" && apt-get "${apt[@]}" source -qq "$1=$2") \
            >"$scratch/source.log" 2>&1 || {
            cat "$scratch/source.log" >&2
            echo "apt-get source $1=$2 failed: is that version still in the archive?" >&2
            return 1
        }
    }
    # The CMake project in $2 built for Windows and installed into the prefix; $1
    # names its build folder and log, the rest are its options.
    buildInstall() {
        local name=$1 source=$2
        shift 2
        step "$name: static, for Windows"
        cmake -S "$source" -B "$scratch/build-$name" "${cross[@]}" \
            -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$scratch/$name.log"
        cmake --build "$scratch/build-$name" >>"$scratch/$name.log"
        cmake --install "$scratch/build-$name" >>"$scratch/$name.log"
    }
    apt-get "${apt[@]}" update -qq
    fetchSource libxml2 "$version"
    buildInstall libxml2 "$(echo "$scratch"/src/libxml2-*/)" -DBUILD_SHARED_LIBS=OFF \
        -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_LZMA=OFF \
        -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
        -DLIBXML2_WITH_MODULES=OFF -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF
    fetchSource libxlsxwriter "$xlsxwriterVersion"
    buildInstall libxlsxwriter "$(echo "$scratch"/src/libxlsxwriter-*/)" \
        -DBUILD_SHARED_LIBS=OFF -DUSE_SYSTEM_MINIZIP=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
    fetchSource sqlite3 "$sqliteVersion"
    step "sqlite3: the amalgamation, static, for Windows"
    local sqlite
    sqlite=$(echo "$scratch"/src/sqlite3-*/)
    (cd "$sqlite" && ./configure && make sqlite3.c) >"$scratch/sqlite3.log" 2>&1 || {
        cat "$scratch/sqlite3.log" >&2
        return 1
    }
    mkdir -p "$prefix/include" "$prefix/lib"
    x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_ENABLE_FTS5 \
        -c "$sqlite/sqlite3.c" -o "$scratch/sqlite3.o"
    x86_64-w64-mingw32-ar rcs "$prefix/lib/libsqlite3.a" "$scratch/sqlite3.o"
    cp "$sqlite/sqlite3.h" "$prefix/include/"
    buildInstall googletest /usr/src/googletest -DBUILD_GMOCK=OFF
}

# The cache key: every version that goes into the builds, and the recipe itself.
libxml2Version=$(dpkg-query -W -f='${source:Version}' libxml2-dev)
xlsxwriterVersion=$(dpkg-query -W -f='${source:Version}' libxlsxwriter-dev)
sqliteVersion=$(dpkg-query -W -f='${source:Version}' libsqlite3-dev)
key="libxml2-$libxml2Version-libxlsxwriter-$xlsxwriterVersion-sqlite3-$sqliteVersion"
key+="-googletest-$(dpkg-query -W -f='${Version}' googletest)"
key+="-mingw-$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)"
key+="-$( (cat "$toolchain"; declare -f buildDependencies) | sha256sum | cut -c1-12)"
cache=${XDG_CACHE_HOME:-$HOME/.cache}/esiti-viewer/windows
prefix=$cache/$key
mkdir -p "$cache"
(
    # One build at a time per machine; whoever comes second finds it done.
    flock 9
    if [ ! -f "$prefix/complete" ]; then
        rm -rf "$prefix" "$work/dependencies"
        buildDependencies "$prefix" "$libxml2Version" "$work/dependencies" "$xlsxwriterVersion" \
            "$sqliteVersion"
        rm -rf "$work/dependencies"
        touch "$prefix/complete"
    fi
) 9>"$cache/lock"
step "libxml2, libxlsxwriter, SQLite and GoogleTest for Windows: $prefix"

# cpp-httplib for Windows: upstream's single header (header-only) from Debian's source
# package of the version the Linux build links, which Debian splits in two for its
# library; kept beside the other libraries, once per version.
httplibVersion=$(dpkg-query -W -f='${source:Version}' libcpp-httplib-dev)
(
    flock 9
    if [ ! -f "$prefix/include/httplib.h" ] \
        || ! grep -qs "$httplibVersion" "$prefix/include/httplib.version"; then
        scratch=$work/httplib-source
        rm -rf "$scratch"
        apt=(-o Dir::Etc::SourceList="$scratch/apt/sources.list"
            -o Dir::Etc::SourceParts="$scratch/apt/parts" -o Dir::State::Lists="$scratch/apt/lists"
            -o Dir::Cache="$scratch/apt/cache")
        mkdir -p "$scratch/apt/parts" "$scratch/apt/lists/partial" "$scratch/apt/cache" \
            "$scratch/src"
        for list in /etc/apt/sources.list.d/*.sources; do
            [ -f "$list" ] || continue
            awk 'BEGIN { RS = ""; ORS = "\n\n" }
                /URIs:[^\n]*debian/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$list" \
                >"$scratch/apt/parts/$(basename "$list")"
        done
        cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
            | sed -n 's/^deb\([[:space:]].*debian.*\)/deb-src\1/p' >"$scratch/apt/sources.list" \
            || true
        step "cpp-httplib $httplibVersion: Debian's source package"
        apt-get "${apt[@]}" update -qq
        (cd "$scratch/src" && apt-get "${apt[@]}" source -qq "cpp-httplib=$httplibVersion") \
            >"$scratch/source.log" 2>&1 || {
            cat "$scratch/source.log" >&2
            exit 1
        }
        mkdir -p "$prefix/include"
        cp "$(echo "$scratch"/src/cpp-httplib-*/)httplib.h" "$prefix/include/httplib.h"
        echo "$httplibVersion" >"$prefix/include/httplib.version"
        rm -rf "$scratch"
    fi
) 9>"$cache/lock"

step "Cross-building the libraries, esiti-report.exe, esiti-viewer.exe, the tests"
cmake -S . -B "$work/build" "${cross[@]}" -DESITI_WIN_PREFIX="$prefix" -DESITI_BUILD_GUI=OFF \
    >"$work/configure.log" || { cat "$work/configure.log" >&2; exit 1; }
if $buildOnly; then
    cmake --build "$work/build" --target esiti-report esiti-viewer
    exit 0
fi
cmake --build "$work/build"

# Headless: no display, no Mono or Gecko prompts, no menu entries under $HOME. Wine
# hands file names given on its command line over in the locale's encoding: UTF-8.
step "Wine: a server of the pass's own, kept until the end"
export WINEPREFIX=$work/wine WINEDEBUG=-all LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1 || true # already running: a pass that ended early left it
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
# Makes the prefix the first time. The prefix's services outlive every program of
# the pass: started here, their output goes nowhere rather than into a pipe that
# then never ends.
wine wineboot >/dev/null 2>&1

# Each test program runs once (ctest would start Wine for every test); skipped
# tests say why, and a failure shows the program's whole output.
runTests() {
    local program=$1 log=$work/$1.log
    shift
    step "$program under Wine"
    if ! (cd "$work/build" && wine "./$program.exe" "$@") >"$log" 2>&1; then
        cat "$log"
        echo "$program failed under Wine" >&2
        return 1
    fi
    grep -v '^replayed ' "$log" || true
}
windowsPath() { echo "Z:$(echo "$1" | tr / '\\')"; }
runTests esiti_unit_tests --gtest_brief=1
runTests esiti_system_tests --gtest_brief=1
runTests esiti_fuzz_replay "$(windowsPath "$src/tests/fuzz/corpus")"
echo "replayed $(grep -c '^replayed ' "$work/esiti_fuzz_replay.log") inputs of the fuzz corpus"

step "esiti-report.exe against the Linux build, byte for byte"
compare=$work/compare
rm -rf "$compare"
mkdir -p "$compare"
# Both programs on the same file: the Windows report through -o and through
# standard output, or the same error (but for the drive letter and the CR LF).
sameReport() {
    local input=$1 output=$2 linux=$compare/linux windows=$compare/windows
    local linuxStatus=0 windowsStatus=0
    "$linuxReport" "$input" >"$linux.html" 2>"$linux.err" </dev/null || linuxStatus=$?
    wine "$work/build/esiti-report.exe" "$(windowsPath "$input")" -o "$(windowsPath "$output")" \
        2>"$windows.err" </dev/null || windowsStatus=$?
    if [ "$windowsStatus" -ne "$linuxStatus" ]; then
        echo "${input#"$src"/}: exit status $windowsStatus on Windows, $linuxStatus on Linux" >&2
        cat "$windows.err" >&2
        return 1
    fi
    if [ "$linuxStatus" -ne 0 ]; then
        sed -i 's|file:///Z:/|file:///|; s|\r$||' "$windows.err"
        cmp "$linux.err" "$windows.err"
        echo "same error: ${input#"$src"/}"
        return
    fi
    wine "$work/build/esiti-report.exe" "$(windowsPath "$input")" >"$windows.html" </dev/null
    cmp "$linux.html" "$output"
    cmp "$linux.html" "$windows.html"
    rm -f "$output"
    echo "same report: ${input#"$src"/}"
}
sameReport "$src/samples/esiti-sample.xml" "$compare/report.html"
for input in "$src"/tests/data/cases/*/input.xml; do
    sameReport "$input" "$compare/report.html"
done
accented="$compare/Città con spazi"
mkdir -p "$accented"
cp "$src/samples/esiti-sample.xml" "$accented/dati è ș.xml"
sameReport "$accented/dati è ș.xml" "$accented/rapporto è ș.html"

step "esiti-report.exe on a console, and redirected, against the Linux build"
# One lot of the sample with accented findings under an accented name, and a
# missing file whose message goes to standard error.
console=$compare/console
mkdir -p "$console"
{ head -n 40 "$src/samples/esiti-sample.xml"; printf '  </data>\n</legge190:pubblicazione>\n'; } \
    >"$console/verifica è.xml"
checkArgs=(--check "verifica è.xml" "mancante è.xml")
# Redirected, the bytes are Linux's: UTF-8, LF after the findings; standard error
# in CR LF.
for format in text json; do
    (cd "$console" && { "$linuxReport" "${checkArgs[@]}" --format $format \
        >linux.out 2>linux.err || true; } </dev/null)
    (cd "$console" && { wine "$work/build/esiti-report.exe" "${checkArgs[@]}" --format $format \
        >windows.out 2>windows.err || true; } </dev/null)
    cmp "$console/linux.out" "$console/windows.out"
    sed 's/\r$//' "$console/windows.err" | cmp "$console/linux.err" -
done
echo "same bytes redirected: the check's lines and JSON, and its error message"
# On a console: script(1) gives Wine a terminal, on which it makes a real console;
# the probe runs esiti-report there and reads the console's characters back.
cat >"$console/on-console.sh" <<CONSOLE
stty cols 100 rows 60
cd "$console" && wine "$work/build/esiti-console-probe.exe" \
    "$(windowsPath "$work/build/esiti-report.exe")" shown.txt ${checkArgs[*]@Q}
CONSOLE
if ! script -qec "bash '$console/on-console.sh'" /dev/null </dev/null >"$console/terminal.log" 2>&1; then
    cat -v "$console/terminal.log" >&2
    echo "esiti-report.exe does not show its text right on a console" >&2
    exit 1
fi
echo "shown on Wine's console (its buffer read back), as the files hold it:"
sed 's/^/    /' "$console/shown.txt"

step "esiti-report.exe --export against the Linux build, sheet by sheet"
# A workbook's parts compared one by one (but its creation time, in docProps/core.xml),
# and the CSVs byte for byte.
sameExport() {
    local input=$1 name=$2
    "$linuxReport" --export xlsx "$input" -o "$compare/linux.xlsx" </dev/null
    wine "$work/build/esiti-report.exe" --export xlsx "$(windowsPath "$input")" \
        -o "$(windowsPath "$compare/$name.xlsx")" </dev/null
    python3 - "$compare/linux.xlsx" "$compare/$name.xlsx" <<'COMPARE'
import sys, zipfile
linux, windows = (zipfile.ZipFile(path) for path in sys.argv[1:])
parts = sorted(set(linux.namelist()) | set(windows.namelist()))
different = [part for part in parts if part != "docProps/core.xml"
             and (part not in linux.namelist() or part not in windows.namelist()
                  or linux.read(part) != windows.read(part))]
if different:
    sys.exit("parts that differ: " + ", ".join(different))
COMPARE
    local table
    for table in csv csv-lotti; do
        "$linuxReport" --export "$table" "$input" >"$compare/linux.csv" </dev/null
        wine "$work/build/esiti-report.exe" --export "$table" "$(windowsPath "$input")" \
            -o "$(windowsPath "$compare/$name.csv")" </dev/null
        cmp "$compare/linux.csv" "$compare/$name.csv"
    done
    rm -f "$compare/$name.xlsx" "$compare/$name.csv"
    echo "same workbook and CSVs: ${input#"$src"/}"
}
sameExport "$src/samples/esiti-sample.xml" esiti
sameExport "$src/tests/data/export/tables.xml" esiti
sitoFile=$src/../shared/realdata/sito-2022.xml
if [ -f "$sitoFile" ]; then
    sameExport "$sitoFile" esiti
else
    echo "not compared: $sitoFile, which is not there"
fi
sameExport "$accented/dati è ș.xml" "foglio è ș"

step "esiti-report.exe --export sqlite against the Linux build, row by row"
# The same files into an archive on each side, read back with Linux's sqlite3
# (Python's): every table's and view's rows alike, but for the paths (a drive
# letter there), the time each file was read, an unreadable file's message, and
# the message of a finding across files, which names the other file by its path.
archiveInputs=("$src/samples/esiti-sample.xml" "$src/tests/data/export/tables.xml"
    "$accented/dati è ș.xml")
[ -f "$sitoFile" ] && archiveInputs+=("$sitoFile")
windowsInputs=()
for input in "${archiveInputs[@]}"; do windowsInputs+=("$(windowsPath "$input")"); done
rm -f "$compare/linux.sqlite" "$compare/windows.sqlite"
"$linuxReport" --export sqlite "${archiveInputs[@]}" -o "$compare/linux.sqlite" </dev/null >/dev/null
wine "$work/build/esiti-report.exe" --export sqlite "${windowsInputs[@]}" \
    -o "$(windowsPath "$compare/windows.sqlite")" </dev/null >/dev/null
python3 - "$compare/linux.sqlite" "$compare/windows.sqlite" <<'COMPARE'
import sqlite3, sys
skipped = {("file", "percorso"), ("file", "letto"), ("file", "messaggio"),
           ("indice_dataset", "percorso_dataset"), ("lotto_ultimo", "percorso")}
def rows(path):
    db = sqlite3.connect(path)
    # The search index (ricerca_*) is SQLite's own FTS5 structure, which a build
    # without FTS5 leaves out; --serve's tests read it.
    names = [name for name, in db.execute(
        "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name")
        if not name.startswith("ricerca")]
    tables = {}
    for name in names:
        columns = [column[1] for column in db.execute(f'PRAGMA table_info("{name}")')
                   if (name, column[1]) not in skipped]
        listed = ", ".join(
            "CASE WHEN tra_file THEN NULL ELSE messaggio END"
            if (name, column) == ("segnalazione", "messaggio") else f'"{column}"'
            for column in columns)
        tables[name] = sorted(map(repr, db.execute(f'SELECT {listed} FROM "{name}"')))
    return db.execute("PRAGMA user_version").fetchone(), tables
linux, windows = rows(sys.argv[1]), rows(sys.argv[2])
different = [name for name in linux[1] if linux[1][name] != windows[1].get(name)]
if linux[0] != windows[0] or different or linux[1].keys() != windows[1].keys():
    sys.exit("archives that differ: " + ", ".join(different or ["layout"]))
print("same archive: " + ", ".join(f"{name} {len(table)}" for name, table in linux[1].items()))
COMPARE

# Every code page that Windows reads through its own tables (src/xml/CodePages.cpp):
# a title of every byte that iconv converts, and the first byte it leaves undefined.
codePageFile() {
    local name=$1 file=$2 byte
    shift 2
    {
        printf '<?xml version="1.0" encoding="%s"?>\n<r><metadata><titolo>' "$name"
        for byte in "$@"; do printf "\\x$(printf %02x "$byte")"; done
        printf '</titolo></metadata></r>\n'
    } >"$file"
}
while read -r name alias; do
    if [ "$name" = IBM858 ]; then
        echo "not compared: IBM858, a code page that Windows has and Wine has not"
        continue
    fi
    # One byte a line: iconv -c leaves the line of a byte it cannot convert empty.
    for byte in $(seq 32 255); do printf "\\x$(printf %02x "$byte")\n"; done >"$compare/bytes"
    mapfile -t converted < <(iconv -c -f "$name" -t UTF-8 <"$compare/bytes" || true)
    defined=() undefined=()
    for byte in $(seq 32 255); do
        if [ -n "${converted[byte - 32]}" ]; then defined+=("$byte"); else undefined+=("$byte"); fi
    done
    # Without "<" and "&", which would be markup.
    codePageFile "$name" "$compare/$name.xml" $(printf '%s\n' "${defined[@]}" | grep -vxE '38|60')
    sameReport "$compare/$name.xml" "$compare/report.html"
    if [ ${#undefined[@]} -gt 0 ]; then
        codePageFile "${alias:-$name}" "$compare/$name-undefined.xml" 65 "${undefined[0]}"
        sameReport "$compare/$name-undefined.xml" "$compare/report.html"
    fi
done < <(sed -n 's/^ *{[0-9]*, "\([^"]*\)", "\{0,1\}\([^",]*\)"\{0,1\}},$/\1 \2/p' \
    src/xml/CodePages.cpp | sed 's/ nullptr$//')

step "esiti-report.exe --serve, asked from Linux"
tools/windows-serve-test.sh "$work/build/esiti-report.exe" "$compare/linux.sqlite"

step "esiti-report.exe --harvest: WinHTTP against the tests' local web servers"
# The same cases as on Linux; over HTTPS an unknown CA refused and --insecure,
# not --cacert, which WinHTTP under Wine does not take for this test server.
(cd "$work" && ESITI_RUNNER=wine ESITI_REPORT="$work/build/esiti-report.exe" \
    ESITI_TEST_DATA="$src/tests/data" python3 "$src/tests/harvest/harvest_test.py" \
    Outcomes IndexAndList PerHostLimit KillAndResume Https </dev/null)

step "esiti-viewer.exe driven on a virtual display, with a Wine prefix of its own"
tools/window-scenario.sh "$work" "$linuxReport"
echo "screenshots: $work/screenshots/"
step "esiti-report.exe in a German user language: the German check page"
# Wine takes the user's display language from the locale's name, as Windows from
# the user's settings: German for de_DE, Italian (the default) for C. Last, as a
# change of locale rewrites the prefix's regional settings, which the comparisons
# above must not meet.
for language in de_DE.UTF-8 C.UTF-8; do
    LC_ALL=$language wine "$work/build/esiti-report.exe" --check \
        "$(windowsPath "$src/samples/esiti-con-errori.xml")" \
        --html "$(windowsPath "$compare/$language.html")" </dev/null >/dev/null || true
done
grep -q '<html lang="de"' "$compare/de_DE.UTF-8.html"
grep -q '<html lang="it"' "$compare/C.UTF-8.html"
echo "German page for a German user, Italian otherwise"

step "done"
