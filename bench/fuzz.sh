#!/usr/bin/env bash
# Fuzzes one target for SECONDS (default 600) with libFuzzer under AddressSanitizer
# and UBSan:
#   bench/fuzz.sh 3600 [TARGET]
# TARGET is reader (the default: the readers, the report assembly and the
# stylesheet copy), check (the check against libxml2's XML Schema validator, its
# JSON and text output), export (the workbook against the CSV), archive (the
# archive's database against the tables for programs) or page (the check page). FUZZ_JOBS sets how many fuzzing processes run at once (default: one per
# core). Findings are written to build-fuzz/findings-TARGET/; the growing corpus
# is kept in build-fuzz/corpus-TARGET/ and starts from the target's seeds in
# tests/fuzz/: corpus/ for the reader; the shared seeds/ and corpus-TARGET/ for
# the others.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh

seconds=${1:-600}
target=${2:-reader}
case "$target" in
reader) program=esiti-fuzz seeds=(corpus) ;;
check | export | archive | page) program=esiti-fuzz-$target seeds=("corpus-$target" seeds) ;;
*)
    echo "Usage: bench/fuzz.sh [SECONDS] [reader|check|export|archive|page]" >&2
    exit 2
    ;;
esac
esiti_install_packages cmake ninja-build pkg-config libxml2-dev libsqlite3-dev clang libclang-rt-14-dev
CC=clang CXX=clang++ esiti_build_quietly build-fuzz -DESITI_FUZZ=ON -DESITI_BUILD_GUI=OFF \
    -DESITI_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo

mkdir -p "build-fuzz/corpus-$target" "build-fuzz/findings-$target"
jobs=${FUZZ_JOBS:-$(nproc)}
cd build-fuzz # libFuzzer writes its per-job logs here
# libFuzzer adds what it finds to the first folder only; the others are read.
exec "./$program" "corpus-$target" "${seeds[@]/#/../tests/fuzz/}" \
    -dict=../tests/fuzz/xml.dict -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -jobs="$jobs" -workers="$jobs" -artifact_prefix="findings-$target/" \
    -print_final_stats=1
