#!/usr/bin/env bash
# Builds the packages into dist/: the Debian package, the Windows installer, the
# Windows zip, and SHA256SUMS over them.
#   tools/package.sh [LINUX_BUILD [WINDOWS_WORK]]
# It reuses ./test.sh's builds, build/ and build-windows/ (the Windows pass's work
# folder) by default, and builds what is missing: the two Linux programs, and the
# Windows ones through tools/windows-pass.sh --build-only. The version is the one of
# project() in CMakeLists.txt, as the builds carry it.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
src=$(pwd)
linuxBuild=$(realpath -m "${1:-build}")
windowsWork=$(realpath -m "${2:-build-windows}")
windowsBuild=$windowsWork/build
work=$src/build-package
dist=$src/dist

step() { echo "== Packages [${SECONDS} s]: $*"; }

step "Debian packages"
esiti_install_packages "${esiti_packages[@]}" "${esiti_packaging_packages[@]}"

step "The Linux programs in ${linuxBuild#"$src"/}"
[ -f "$linuxBuild/build.ninja" ] || cmake -S . -B "$linuxBuild" -G Ninja >/dev/null
cmake --build "$linuxBuild" --target esiti-report esiti-viewer

step "The Windows programs in ${windowsBuild#"$src"/}"
if [ -f "$windowsBuild/build.ninja" ]; then
    cmake --build "$windowsBuild" --target esiti-report esiti-viewer
else
    tools/windows-pass.sh --build-only "$linuxBuild" "$windowsWork"
fi

projectVersion() { sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"; }
version=$(projectVersion "$linuxBuild")
if [ "$(projectVersion "$windowsBuild")" != "$version" ]; then
    echo "The Windows build is of version $(projectVersion "$windowsBuild"), the Linux one $version" >&2
    exit 1
fi
arch=$(dpkg --print-architecture)
deb=esiti-viewer_${version}_$arch.deb
setup=esiti-viewer-$version-setup.exe
zip=esiti-viewer-$version-windows.zip

rm -rf "$work" "$dist"
mkdir -p "$work" "$dist"

# The guides, Italian and German, as pages with their pictures beside them, as every
# package carries them.
step "The guides"
mkdir -p "$work/guide/immagini"
tools/guide-html.py docs/guida.md "$work/guide/guida.html" it
tools/guide-html.py docs/anleitung.md "$work/guide/anleitung.html" de
cp docs/immagini/*.png "$work/guide/immagini/"

step "Debian package: $deb"
root=$work/deb/root
DESTDIR=$root cmake --install "$linuxBuild" --prefix /usr >/dev/null
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/"*
doc=$root/usr/share/doc/esiti-viewer
mkdir -p "$doc" "$root/usr/share/man/man1" "$root/DEBIAN"
cp -r "$work/guide/." "$doc/"
cp samples/esiti-sample.xml samples/esiti-con-errori.xml packaging/debian/copyright "$doc/"
# The date of the last commit, so that the same sources give the same changelog.
date=$(date -R -d "@$(git log -1 --format=%ct 2>/dev/null || date +%s)")
sed "s/@VERSION@/$version/; s/@DATE@/$date/" packaging/debian/changelog.in \
    | gzip -9n >"$doc/changelog.gz"
for page in esiti-report esiti-viewer; do
    gzip -9n <"packaging/man/$page.1" >"$root/usr/share/man/man1/$page.1.gz"
done
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/"*
# dpkg-shlibdeps reads the package's name from a debian/control of its own.
mkdir -p "$work/deb/debian"
printf 'Source: esiti-viewer\n\nPackage: esiti-viewer\nArchitecture: any\n' \
    >"$work/deb/debian/control"
depends=$(cd "$work/deb" && dpkg-shlibdeps -O root/usr/bin/esiti-report root/usr/bin/esiti-viewer \
    | sed -n 's/^shlibs:Depends=//p')
size=$(du -sk --apparent-size "$root/usr" | cut -f1)
sed "s/@VERSION@/$version/; s/@ARCH@/$arch/; s/@SIZE@/$size/; s/@DEPENDS@/$depends/" \
    packaging/debian/control.in >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 0644 "$root/DEBIAN/"*
dpkg-deb --root-owner-group -Zxz --build "$root" "$dist/$deb" >/dev/null
# Errors fail the build; the informational tags left are listed in the README.
lintian --fail-on error "$dist/$deb"

step "Windows installer: $setup"
program=$work/windows/esiti-viewer-$version
mkdir -p "$program"
cp "$windowsBuild/esiti-viewer.exe" "$windowsBuild/esiti-report.exe" samples/esiti-sample.xml \
    samples/esiti-con-errori.xml "$program/"
x86_64-w64-mingw32-strip "$program/"*.exe
cp -r "$work/guide/." "$program/"
tools/make-installer.sh "$program" "$version" resources/windows/esiti-viewer.ico "$dist/$setup"

step "Windows zip: $zip"
# For Notepad: CR LF.
for readme in LEGGIMI.txt LIESMICH.txt; do
    sed "s/@VERSION@/$version/g; s/\$/\r/" "packaging/windows/$readme" >"$program/$readme"
done
(cd "$work/windows" && zip -q -r -X -9 "$dist/$zip" "esiti-viewer-$version")

(cd "$dist" && sha256sum "$deb" "$setup" "$zip" >SHA256SUMS)
step "done: $(cd "$dist" && echo *)"
