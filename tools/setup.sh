# Sourced by run.sh and test.sh: installs the Debian packages the build needs
# when any is missing, then configures and builds into build/.

esiti_packages=(cmake ninja-build g++ pkg-config libxml2-dev libxlsxwriter-dev libsqlite3-dev
    libcpp-httplib-dev libcurl4-openssl-dev libgtest-dev clang-format qt6-base-dev libglib2.0-dev
    fonts-dejavu-core python3)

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
    esiti_wait_for_package_locks
    # apt waits too, for a program that takes the lock between the two.
    local wait=(-o DPkg::Lock::Timeout="${ESITI_PACKAGE_LOCK_TIMEOUT:-600}")
    "${sudo[@]}" apt-get "${wait[@]}" update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" install -y \
        --no-install-recommends "${missing[@]}"
}

# The package manager's locks. Another program installing (an automatic update,
# for instance) holds them for minutes; apt-get would fail at once.
read -r -a esiti_package_locks <<<"${ESITI_PACKAGE_LOCKS:-/var/lib/dpkg/lock-frontend \
/var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock}"

# Whether another process holds the lock on file $1, taken as dpkg and apt take
# it (fcntl, which flock(1) does not see); Perl is part of every Debian system.
esiti_lock_held() {
    perl -e 'use Fcntl; open(my $file, "<", $ARGV[0]) or exit 1;
        my $lock = pack("s s x4 q q i x4", F_WRLCK, 0, 0, 0, 0);
        fcntl($file, F_GETLK, $lock) or exit 1;
        exit((unpack("s", $lock))[0] == F_UNLCK ? 1 : 0)' "$1"
}

# Waits while another program holds one of the locks, saying so, for up to
# $ESITI_PACKAGE_LOCK_TIMEOUT seconds (10 minutes); fails after that.
esiti_wait_for_package_locks() {
    local timeout=${ESITI_PACKAGE_LOCK_TIMEOUT:-600} waited=0 told=false lock held
    local limit="$timeout secondi"
    [ $((timeout % 60)) -eq 0 ] && limit="$((timeout / 60)) minuti"
    while :; do
        held=""
        for lock in "${esiti_package_locks[@]}"; do
            if esiti_lock_held "$lock"; then
                held=$lock
                break
            fi
        done
        [ -z "$held" ] && return 0
        if [ "$waited" -ge "$timeout" ]; then
            echo "Il gestore dei pacchetti è ancora occupato dopo $limit ($held):" \
                "riprovare più tardi." >&2
            return 1
        fi
        if ! $told; then
            echo "Il gestore dei pacchetti è occupato da un altro programma ($held), per esempio" \
                "un aggiornamento automatico: attendo che finisca, fino a $limit."
            told=true
        fi
        sleep 1
        waited=$((waited + 1))
    done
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
