# Sourced by run.sh and test.sh: installs the Debian packages the build needs
# when any is missing, then configures and builds into build/.

esiti_packages=(cmake ninja-build g++ pkg-config libxml2-dev libxlsxwriter-dev libgtest-dev
    clang-format qt6-base-dev libglib2.0-dev fonts-dejavu-core)

# tools/package.sh: the Debian package (dpkg-shlibdeps, lintian, man pages), the
# Windows installer (NSIS) and zip, the guide's page (python3-markdown).
esiti_packaging_packages=(dpkg-dev lintian man-db nsis zip unzip python3 python3-markdown)

esiti_install_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

esiti_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir"
}

# The same, showing the build's output only when it fails.
esiti_build_quietly() {
    local log status=0
    log=$(mktemp)
    esiti_build "$@" >"$log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || cat "$log" >&2
    rm -f "$log"
    return "$status"
}
