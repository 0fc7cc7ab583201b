#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

# Chromium renders the report and xsltproc applies the stylesheets in the tests.
esiti_install_packages "${esiti_packages[@]}" chromium xsltproc

echo "Checking the formatting of our sources"
git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
    | xargs -0 clang-format --dry-run -Werror

esiti_build build
ctest --test-dir build --output-on-failure
