#include "TablesOfFiles.h"

#include "FileSystem.h"
#include "RowsOfFile.h"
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
                + "\": nothing was written");
    }
}

void TablesOfFiles::refuseNoFiles(const PublicationResult& result)
{
    if (result.files.empty())
        throw Error("Non c'è nessun file .xml da esportare.");
}

void TablesOfFiles::tellNotWhole(
    std::ostream& err, const std::string& path, const FileFacts& facts, const Error* error)
{
    ++m_notWhole;
    err << "esiti-report: " << wellFormedUtf8(path) << ": ";
    if (error)
        err << withReason(*error) << ": nelle tabelle non c'è nulla di questo file.\n";
    else
        err << "non è XML ben formato (" << facts.summary.notWellFormed
            << "): nelle tabelle ci sono solo i lotti letti prima del punto guasto ("
            << counted(facts.summary.lots, "lotto", "lotti") << ").\n";
}

class CsvOfFile : public FileOutput {
public:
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
        if (!facts.summary.version)
            m_output.tellNotWhole(m_err, m_path, facts, nullptr);
    }

    void failed(const FileFacts& facts, const Error& error, const Finding*) override
    {
        m_output.tellNotWhole(m_err, m_path, facts, &error);
    }

private:
    CsvOfFiles& m_output;
    std::string m_path;
    std::ostream& m_err;
    NoProgress m_noProgress; // the run tells the progress
    RowsOfFile m_rows;
    TableReader m_reader;
};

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
    refuseNoFiles(result);
    m_csv.finish();
}

} // namespace esiti
