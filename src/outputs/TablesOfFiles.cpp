/*
 * Exports the lots or the parties of many files into one CSV while the check reads them.
 * CsvOfFiles owns the writer, and for each file a CsvOfFile lends the run a TableReader whose rows
 * go to that shared writer. A file that is not well-formed is read a second time for its whole
 * part, one that failed is just told, and both raise the count behind notWhole. The CSV is closed
 * in finish, once all files are done.
 */
#include "TablesOfFiles.h"

#include "ByteSource.h"
#include "FileSystem.h"
#include "FileUri.h"
#include "OneLine.h"
#include "OutputPhrases.h"
#include "RowsOfFile.h"
#include "StreamingReader.h"
#include "SystemPhrases.h"
#include "TableReader.h"
#include "Utf16.h"
#include "Wording.h"

#include <ostream>

namespace esiti {

void TablesOfFiles::round(const std::vector<FileToCheck>& files)
{
    for (const FileToCheck& file : files) {
        if (!file.refused && m_outputPath != "-" && isSameFile(m_outputPath, file.path))
            throw Error("the output \"" + m_outputPath + "\" is the input \"" + file.path
                    + "\": nothing was written",
                Told{say(phrases::OutputIsInput, m_outputPath, file.path)});
    }
}

void TablesOfFiles::refuseNoFiles(const PublicationResult& result)
{
    if (result.files.empty())
        throw Error(say(phrases::NoXmlToExport));
}

// The count goes up before the reading, which is expected to end in an Error. The lots kept are
// asked of the reader after it, so the line tells how far this second reading got.
void TablesOfFiles::keepWholePart(
    std::ostream& err, const std::string& path, const FileFacts& facts, TableReader& reader)
{
    ++m_notWhole;
    try {
        FileBytes bytes(path, FileBytes::RegularOnly);
        streamWholePart(bytes, fileUri(path), reader);
    } catch (const Error&) {
        // The fault the check found, met again where the whole part ends.
    }
    // The name as the check's lines show it: a terminal shows it, never obeys it.
    err << "esiti-report: "
        << onOneLine(say(phrases::TablesUpToFault, path, facts.summary.notWellFormed,
               lotCount(reader.totals().lots)))
        << "\n";
}

void TablesOfFiles::tellRefused(std::ostream& err, const std::string& path, const Error& error)
{
    ++m_notWhole;
    err << "esiti-report: " << onOneLine(say(phrases::TablesNothingOfFile, path, withReason(error)))
        << "\n";
}

class CsvOfFile : public FileOutput {
public:
    // The reader has one place for lots and one for parties: the table that was not asked for is
    // passed as nullptr, and m_rows takes the other.
    CsvOfFile(CsvOfFiles& output, const std::string& path, std::ostream& err)
        : m_output(output)
        , m_path(path)
        , m_err(err)
        , m_rows(output.m_csv, wellFormedUtf8(path), m_reader)
        , m_reader(output.m_table == CsvTable::Lots ? &m_rows : nullptr,
              output.m_table == CsvTable::Parties ? &m_rows : nullptr, m_noProgress)
    {
    }

    DocumentVisitor* alongside() override { return &m_reader; }

    void checked(const FileFacts& facts) override
    {
        if (!facts.summary.notWellFormed.empty())
            m_output.keepWholePart(m_err, m_path, facts, m_reader);
    }

    void failed(const FileFacts&, const Error& error, const Finding*) override
    {
        m_output.tellRefused(m_err, m_path, error);
    }

private:
    CsvOfFiles& m_output;
    std::string m_path;
    std::ostream& m_err;
    NoProgress m_noProgress; // the run tells the progress
    // Declared before m_reader, so built first and handed a reader that does not exist yet: its
    // constructor must not use it. The reader in turn points back here, so the two must stay
    // together in one object.
    RowsOfFile m_rows;
    TableReader m_reader;
};

// Dialect and table together choose one of four column sets: Data with Lots takes lotDataTable,
// another dialect with Parties takes partyTableOfFiles.
CsvOfFiles::CsvOfFiles(
    std::string outputPath, CsvTable table, CsvDialect dialect, CsvWriter::Output output)
    : TablesOfFiles(std::move(outputPath))
    , m_table(table)
    , m_csv(dialect == CsvDialect::Data
              ? (table == CsvTable::Lots ? lotDataTable : partyDataTable)
              : (table == CsvTable::Lots ? lotTableOfFiles : partyTableOfFiles),
          std::move(output), dialect)
{
}

std::unique_ptr<FileOutput> CsvOfFiles::file(
    const std::string& path, std::ostream&, std::ostream& err)
{
    return std::make_unique<CsvOfFile>(*this, path, err);
}

void CsvOfFiles::finish(const PublicationResult& result, std::ostream&)
{
    // Before the writer is finished, so a run without files throws and its CSV is not completed.
    refuseNoFiles(result);
    m_csv.finish();
}

} // namespace esiti
