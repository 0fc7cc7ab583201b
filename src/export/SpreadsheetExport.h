#pragma once

#include "CsvWriter.h"
#include "FileCheck.h"
#include "ReportProgress.h"
#include "XlsxWorkbook.h"

#include <cstddef>
#include <string>

namespace esiti {

class ReplacingFile;

struct WorkbookOptions {
    // The rows a sheet takes, header included, before its table goes on in a
    // further sheet.
    std::size_t rowsPerSheet = XlsxWorkbook::MaxRows;
    CheckOptions check;
};

// Writes the workbook of the esiti file at `input` into the new file of `output`, for
// the caller to commit: the sheets Lotti (one row per lot), Soggetti (one row per
// party), Riepilogo (metadata and figures) and Problemi (the check's findings).
// The file is read once, one lot at a time, and the sheets are written as it is
// read, so memory stays bounded however large it is; `progress` is told of the
// lots. Returns the check's summary; each of its findings also goes to
// `findings` when given. Throws the reading errors (NotWellFormedError for a
// file that is not well-formed) before anything is written, Error "Unable to
// create file "PATH"" naming output.path(), and the progress sink's errors.
CheckSummary writeWorkbook(const std::string& input, ReplacingFile& output,
    ReportProgress& progress, const WorkbookOptions& options = {}, FindingSink* findings = nullptr);

enum class CsvTable {
    Parties, // Soggetti
    Lots, // Lotti
};

// Writes a table of the esiti file at `input` as CSV (see CsvWriter), handing its
// bytes to `output` in pieces as the file is read. Throws as writeWorkbook does,
// and passes on the output's errors; nothing reaches `output` before the file
// is known to be well-formed.
void writeCsv(const std::string& input, CsvTable table, const CsvWriter::Output& output,
    ReportProgress& progress);

} // namespace esiti
