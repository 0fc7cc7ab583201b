#!/usr/bin/env bash
# Fuzzes the reader, the report assembly and the stylesheet copy for SECONDS
# (default 600) with libFuzzer under AddressSanitizer and UBSan.
#   bench/fuzz.sh 3600
# FUZZ_JOBS sets how many fuzzing processes run at once (default: one per core).
# Findings are written to build-fuzz/findings/; the growing corpus is kept in
# build-fuzz/corpus/ and starts from tests/fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh

seconds=${1:-600}
esiti_install_packages cmake ninja-build pkg-config libxml2-dev clang libclang-rt-14-dev
CC=clang CXX=clang++ esiti_build_quietly build-fuzz -DESITI_FUZZ=ON -DESITI_BUILD_GUI=OFF \
    -DESITI_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo

mkdir -p build-fuzz/corpus build-fuzz/findings
jobs=${FUZZ_JOBS:-$(nproc)}
cd build-fuzz # libFuzzer writes its per-job logs here
exec ./esiti-fuzz corpus ../tests/fuzz/corpus \
    -dict=../tests/fuzz/xml.dict -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -jobs="$jobs" -workers="$jobs" -artifact_prefix=findings/ \
    -print_final_stats=1
