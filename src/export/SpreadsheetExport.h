#pragma once

#include "CsvWriter.h"
#include "ReportProgress.h"

#include <string>

namespace esiti {

enum class CsvTable {
    Parties, // Soggetti
    Lots, // Lotti
};

// Writes a table of the esiti file at `input` as CSV (see CsvWriter), handing its
// bytes to `output` in pieces as the file is read. Throws the reading errors
// (the reader's for a file that is not well-formed), and passes on the output's errors; nothing
// reaches `output` before the file is known to be well-formed.
void writeCsv(const std::string& input, CsvTable table, const CsvWriter::Output& output,
    ReportProgress& progress);

} // namespace esiti
