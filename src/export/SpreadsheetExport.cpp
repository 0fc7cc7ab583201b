/*
 * Streams the file's bytes through a TableReader, whose rows go to a CsvWriter and on to the
 * output.
 */
#include "SpreadsheetExport.h"

#include "ByteSource.h"
#include "FileUri.h"
#include "StreamingReader.h"
#include "TableReader.h"

namespace esiti {

void writeCsv(const std::string& input, CsvTable table, const CsvWriter::Output& output,
    ReportProgress& progress)
{
    CsvWriter csv(table == CsvTable::Lots ? lotTable : partyTable, output);
    TableReader reader(table == CsvTable::Lots ? &csv : nullptr,
        table == CsvTable::Parties ? &csv : nullptr, progress);
    FileBytes bytes(input);
    streamDocument(bytes, fileUri(input), reader);
    // Reached only when streaming did not throw, so a failed read never gets this last flush.
    csv.finish();
}

} // namespace esiti
