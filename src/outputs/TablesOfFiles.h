#pragma once

#include "CheckRun.h"
#include "CsvWriter.h"
#include "SpreadsheetExport.h"

#include <cstddef>
#include <string>

namespace esiti {

class ReplacingFile;
class TableReader;

// What the exports of many files share: the output that must not be one of the
// files, and the files that could not be read through, each told on the error
// stream as "esiti-report: FILE: …" with what the tables kept of it.
class TablesOfFiles : public CheckOutput {
public:
    explicit TablesOfFiles(std::string outputPath)
        : m_outputPath(std::move(outputPath))
    {
    }

    void round(const std::vector<FileToCheck>& files) override;

    // The files that could not be opened or were cut short.
    std::size_t notWhole() const { return m_notWhole; }

protected:
    // Throws when the run found no file: a table of nothing would pass for one.
    static void refuseNoFiles(const PublicationResult& result);
    // For a file the check found not well-formed, whose reading it stopped at
    // the start: reads its lots again into `reader`, as far as they are whole,
    // and tells the error with the lots kept.
    void keepWholePart(
        std::ostream& err, const std::string& path, const FileFacts& facts, TableReader& reader);
    // Tells the error of a file that could not be opened.
    void tellRefused(std::ostream& err, const std::string& path, const Error& error);

private:
    std::string m_outputPath;
    std::size_t m_notWhole = 0;
};

// The Lotti or Soggetti table of every dataset of a run as one CSV, each row led
// by its file's name, body and year (RowsOfFile). Files are read one at a time:
// each file's rows go out as it is read.
class CsvOfFiles : public TablesOfFiles {
public:
    CsvOfFiles(
        std::string outputPath, CsvTable table, CsvDialect dialect, CsvWriter::Output output);

    std::unique_ptr<FileOutput> file(
        const std::string& path, std::ostream& out, std::ostream& err) override;
    void finish(const PublicationResult& result, std::ostream& out) override;

private:
    friend class CsvOfFile;
    CsvTable m_table;
    CsvWriter m_csv;
};

} // namespace esiti
