// Writes the workbook of an esiti file with a given number of rows per sheet, so
// that tests reach the sheets a table goes on in without a million rows, and
// optionally under a locale set as the window's toolkit sets the user's:
//   esiti-export-probe INPUT.xml OUTPUT.xlsx ROWS_PER_SHEET [LOCALE]
#include "AtomicFile.h"
#include "Error.h"
#include "WorkbookOutput.h"

#include <clocale>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: esiti-export-probe INPUT.xml OUTPUT.xlsx ROWS_PER_SHEET [LOCALE]\n";
        return 2;
    }
    if (argc == 5 && !std::setlocale(LC_ALL, argv[4])) {
        std::cerr << "no locale " << argv[4] << '\n';
        return 3;
    }
    try {
        esiti::ReplacingFile output(argv[2]);
        esiti::NoProgress progress;
        esiti::WorkbookOptions options;
        options.rowsPerSheet = std::stoul(argv[3]);
        esiti::writeWorkbook(argv[1], output, progress, options);
        output.commit();
    } catch (const esiti::Error& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
