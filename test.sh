#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds and runs every test,
# then runs them all again built with AddressSanitizer and UBSan, then once more
# cross-built for Windows and run under Wine (tools/windows-pass.sh), then makes the
# packages (tools/package.sh) and tests them by installing them (tools/install-tests.sh).
#   ./test.sh           everything (what CI runs)
#   ./test.sh --quick   skip the sanitizer, Windows and package passes
set -euo pipefail
quick=false
[ "${1:-}" = "--quick" ] && quick=true
cd "$(dirname "$0")"
source tools/setup.sh

# Chromium renders the report, xsltproc applies the stylesheets, desktop-file-validate
# checks the desktop entry, xmllint gives ANAC's schema verdict, Python reads the
# exported spreadsheets back and locales has the Italian locale they are tried under;
# LibreOffice Calc imports the CSVs and prints the workbook, poppler reads the PDF;
# Chromium's driver and Selenium drive the archive's browser in a real browser.
esiti_install_packages "${esiti_packages[@]}" chromium xsltproc desktop-file-utils libxml2-utils \
    python3 locales libreoffice-calc-nogui poppler-utils chromium-driver python3-selenium openssl

echo "Checking the formatting of our sources"
git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
    | xargs -0 clang-format --dry-run -Werror

esiti_build build
ctest --test-dir build --output-on-failure

if ! $quick; then
    echo "Second pass: the same tests built with AddressSanitizer and UBSan"
    esiti_build build-asan -DESITI_ASAN=ON
    ctest --test-dir build-asan --output-on-failure

    echo "Third pass: the Qt-free parts cross-built for Windows, tested under Wine"
    tools/windows-pass.sh build build-windows

    echo "Fourth pass: the packages, installed for real"
    tools/package.sh build build-windows
    tools/install-tests.sh build build-windows
fi
