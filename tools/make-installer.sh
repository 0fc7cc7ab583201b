#!/usr/bin/env bash
# The Windows installer of the files in PROGRAM (esiti-viewer.exe, esiti-report.exe,
# the guide, the sample), made with NSIS from packaging/windows/esiti-viewer.nsi:
#   tools/make-installer.sh PROGRAM VERSION ICON OUT.exe
# It writes the installer's two file lists, so that the uninstaller removes exactly
# the files this installer put there. Used by package.sh, and by install-tests.sh for
# an older build to update.
set -euo pipefail
script=$(realpath "$(dirname "$0")/../packaging/windows/esiti-viewer.nsi")
program=$(realpath "$1")
version=$2
icon=$(realpath "$3")
out=$(realpath -m "$4")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# makensis runs in $work with -NOCD, so every path it reads is relative to it.
ln -s "$program" "$work/program"
cp "$icon" "$work/esiti-viewer.ico"
(
    cd "$program"
    find . -type d ! -name . | sort | sed 's|^\./||' >"$work/dirs"
    find . -type f | sort | sed 's|^\./||' >"$work/files"
)
windows() { echo "${1//\//\\}"; }
{
    current=
    while read -r file; do
        dir=$(dirname "$file")
        [ "$dir" = . ] && dir=
        if [ "$dir" != "$current" ]; then
            echo "SetOutPath \"\$INSTDIR${dir:+\\$(windows "$dir")}\""
            current=$dir
        fi
        echo "File \"program/$file\""
    done <"$work/files"
    [ -z "$current" ] || echo 'SetOutPath "$INSTDIR"'
} >"$work/files.nsh"
{
    while read -r file; do echo "Delete \"\$INSTDIR\\$(windows "$file")\""; done <"$work/files"
    # The deepest folders first.
    sort -r "$work/dirs" | while read -r dir; do echo "RMDir \"\$INSTDIR\\$(windows "$dir")\""; done
} >"$work/unfiles.nsh"

sizeKb=$(du -sk --apparent-size "$program/" | cut -f1)
name=$(basename "$out")
(cd "$work" && makensis -NOCD -V2 -WX -INPUTCHARSET UTF8 -DVERSION="$version" -DOUTFILE="$name" \
    -DICON=esiti-viewer.ico -DSIZE_KB="$sizeKb" "$script")
mv "$work/$name" "$out"
