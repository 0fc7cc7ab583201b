#pragma once

#include "CheckRun.h"
#include "Error.h"
#include "TablesOfFiles.h"
#include "XlsxWorkbook.h"

#include <cstddef>
#include <optional>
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
// lots. Returns the check's summary. Throws the reading errors (the reader's
// for a file that is not well-formed) before anything is committed, Error
// "Unable to create file "PATH"" naming output.path(), and the progress sink's
// errors.
CheckSummary writeWorkbook(const std::string& input, ReplacingFile& output,
    ReportProgress& progress, const WorkbookOptions& options = {});

// The workbook of the one dataset `input` of a run, written at `path` from the
// run's own reading; nothing for an index or a file that is not well-formed.
class WorkbookOutput : public CheckOutput {
public:
    WorkbookOutput(std::string path, std::string input)
        : m_path(std::move(path))
        , m_input(std::move(input))
    {
    }

    std::unique_ptr<FileOutput> file(
        const std::string& path, std::ostream& out, std::ostream& err) override;

    // The workbook's file name, for a page beside it to link; empty until written.
    std::string writtenName() const;
    // Why the workbook made could not replace the one at its path (another
    // program holding that one open, say), which stays as it was; the run goes
    // on without it. None when it was written or not made.
    const std::optional<Error>& notReplaced() const { return m_notReplaced; }

private:
    friend class FileWorkbook;
    std::string m_path;
    std::string m_input;
    bool m_begun = false;
    bool m_written = false;
    std::optional<Error> m_notReplaced;
};

// The workbook of every file of a run, written into the new file of `output` for
// the caller to commit: Lotti, Soggetti and Problemi with each row led by its
// file's name, body and year, and Riepilogo with a row of figures per file. Files
// are read one at a time, each file's rows written as it is read.
class WorkbookOfFiles : public TablesOfFiles {
public:
    explicit WorkbookOfFiles(ReplacingFile& output);
    ~WorkbookOfFiles() override;

    std::unique_ptr<FileOutput> file(
        const std::string& path, std::ostream& out, std::ostream& err) override;
    void finish(const PublicationResult& result, std::ostream& out) override;

private:
    friend class FileOfWorkbook;
    class Sheets;
    std::unique_ptr<Sheets> m_sheets;
};

} // namespace esiti
