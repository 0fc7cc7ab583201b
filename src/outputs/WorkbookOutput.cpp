/*
 * Writes a check's results as a workbook, for one dataset or for all the files of a run. In both
 * cases a TableReader follows the check's own reading and fills the lot and party sheets, while
 * the findings come in through `add` and become rows of the problem sheet. The summary figures are
 * written once a file's reading is over, and the book is saved last. Saving does not put the
 * workbook in place: FileWorkbook commits its own file, while `writeWorkbook` and WorkbookOfFiles
 * leave that to their caller.
 */
#include "WorkbookOutput.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "OutputPhrases.h"
#include "RowsOfFile.h"
#include "TableReader.h"
#include "Utf16.h"
#include "Verdict.h"
#include "Wording.h"

#include <array>
#include <charconv>
#include <map>

#ifndef _WIN32
#include <locale.h>
#endif

namespace esiti {

namespace {

// libxlsxwriter prints numbers with the C library, which follows the program's
// locale: under one with a decimal comma (Qt sets the user's on Unix) the
// workbook would hold numbers no spreadsheet reads. While it lives, this
// thread's numbers are the C locale's.
class ClassicNumbers {
public:
#ifdef _WIN32
    ClassicNumbers() = default;
#else
    // Copies the thread's current locale and replaces only its numeric part, so the other
    // categories stay as they were. If that fails, `m_classic` is null, the thread keeps its
    // locale and the destructor has nothing to undo.
    ClassicNumbers()
        : m_classic(newlocale(LC_NUMERIC_MASK, "C", duplocale(uselocale(nullptr))))
        , m_previous(m_classic ? uselocale(m_classic) : nullptr)
    {
    }
    // A copy would restore and free the same locale a second time.
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;
    ~ClassicNumbers()
    {
        if (m_classic) {
            // The thread must leave the locale before it is freed, since freeing one still in use
            // is undefined.
            uselocale(m_previous);
            freelocale(m_classic);
        }
    }

private:
    // Must stay declared before `m_previous`, whose initialiser reads it.
    locale_t m_classic;
    locale_t m_previous;
#endif
};

// Findings as rows of the Problemi sheet.
class ProblemRows : public FindingSink {
public:
    explicit ProblemRows(TableSink& sheet)
        : m_sheet(sheet)
    {
    }

    void add(const Finding& finding) override
    {
        const std::string severity = severityWord(finding.severity()); // the cells' own text
        // A line or lot of 0, or a missing CIG, gives an empty cell instead of a misleading 0.
        const std::array cells{
            textCell(severity),
            textCell(finding.code()),
            finding.line ? numberCell(finding.line) : Cell{},
            finding.lot ? numberCell(static_cast<double>(finding.lot)) : Cell{},
            finding.cig ? textCell(*finding.cig) : Cell{},
            textCell(finding.message),
        };
        m_sheet.row(cells);
        // A finding with three entries in `alsoInLots` takes one row here and adds 3 to the folded
        // count, which explains why the sheet has fewer rows than the summary counts.
        m_folded += finding.alsoInLots.size();
    }

    // The findings made again in later lots, each told in its first lot's row.
    std::size_t folded() const { return m_folded; }

private:
    TableSink& m_sheet;
    std::size_t m_folded = 0;
};

// The file's name without its folders, to head the printed pages (made UTF-8 there).
std::string_view fileNameOf(std::string_view path)
{
#ifdef _WIN32
    // The colon covers a path with a drive and no folder: "C:esiti.xml" gives "esiti.xml".
    const std::size_t folderEnd = path.find_last_of("/\\:");
#else
    const std::size_t folderEnd = path.rfind('/');
#endif
    // Without a separator the whole path is the name. The result is a view into `path`, so it must
    // not outlive the caller's string.
    return folderEnd == std::string_view::npos ? path : path.substr(folderEnd + 1);
}

Cell totalCell(const AmountTotal& total)
{
    const std::string digits = total.decimalText();
    Cell cell;
    cell.kind = CellKind::Amount;
    // `from_chars` takes a point as the decimal sign whatever the locale, so this conversion does
    // not depend on ClassicNumbers.
    std::from_chars(digits.data(), digits.data() + digits.size(), cell.number);
    return cell;
}

Cell countCell(std::size_t count)
{
    // A double holds whole numbers exactly up to 2^53, far beyond the counts met here.
    return numberCell(static_cast<double>(count));
}

// Call it only when the reading is over: the totals come from the reader and the fault counts from
// the check, and both grow until the last lot.
void summaryRows(
    TableSink& sheet, const TableReader& reader, const CheckSummary& check, std::size_t folded)
{
    // Each row repeats its section's name in the first cell, so that a row still makes sense once
    // the sheet is sorted or filtered.
    auto row = [&](const Phrase& section, std::string_view item, const Cell& value) {
        const std::array cells{textCell(section.text()), textCell(item), value};
        sheet.row(cells);
    };
    for (const MetadataItem& item : reader.metadataItems())
        row(phrases::SectionMetadata, item.label,
            item.isDate ? dateCell(item.text, item.line) : textCell(item.text, item.line));
    const ExportTotals& totals = reader.totals();
    const Phrase& sum = phrases::SectionTotals;
    row(sum, phrases::Lots.text(), countCell(totals.lots));
    row(sum, phrases::ParticipantsAll.text(), countCell(totals.participants));
    row(sum, phrases::WinnersAll.text(), countCell(totals.winners));
    row(sum, phrases::TotalAwarded.text(), totalCell(totals.awarded));
    // The row appears only when amounts were skipped, as a sign that the sum above it is partial.
    if (totals.awarded.leftOut() > 0)
        row(sum, phrases::AwardedLeftOut.text(), countCell(totals.awarded.leftOut()));
    row(sum, phrases::TotalPaid.text(), totalCell(totals.paid));
    if (totals.paid.leftOut() > 0)
        row(sum, phrases::PaidLeftOut.text(), countCell(totals.paid.leftOut()));
    // A procedure with an empty label gets a placeholder text, so its lots are still counted under
    // a visible item.
    for (const auto& [label, lots] : totals.procedures)
        row(phrases::SectionProcedures,
            label.empty() ? phrases::EmptyProcedureItem.text() : std::string_view(label),
            countCell(lots));
    const Phrase& checked = phrases::SectionCheck;
    row(checked, phrases::FormatVersion.text(),
        textCell(check.version ? shownVersion(*check.version) : std::string()));
    row(checked, phrases::HeaderValidForSchema.text(),
        textCell(say(check.schemaValid ? phrases::Yes : phrases::No)));
    row(checked, phrases::Errors.text(), countCell(check.errors));
    row(checked, phrases::Warnings.text(), countCell(check.warnings));
    row(checked, phrases::Notes.text(), countCell(check.notes));
    // The counts count every place to mend; Problemi has fewer rows.
    if (folded > 0)
        row(checked, phrases::FoldedFindings.text(), countCell(folded));
    // The verdict's two lines are joined by a space to fit one cell.
    const auto [schema, faults] = verdictLines(check);
    row(checked, phrases::Verdict.text(), textCell(schema + " " + faults));
}

// A workbook being written as its file is read: the tables ride along the
// check's reading, its findings are the Problemi rows.
class WorkbookWriter : public FindingSink {
public:
    // The sheets are added in the order lots, parties, summary, findings. The summary's rows come
    // last all the same, because `save` writes them after the whole file has been read.
    WorkbookWriter(const std::string& input, ReplacingFile& output, std::size_t rowsPerSheet)
        : m_book(output.newPathForCLibrary(), output.path(), rowsPerSheet,
            wellFormedUtf8(fileNameOf(input)))
        , m_lots(m_book.addSheet(lotTable))
        , m_parties(m_book.addSheet(partyTable))
        , m_summary(m_book.addSheet(summaryTable))
        , m_problems(m_book.addSheet(findingTable))
        , m_findings(m_problems)
        , m_cutTexts(m_problems)
        , m_reader(&m_lots, &m_parties, m_shownByTheCheck)
    {
        // Texts cut to fit a cell are told in the problem sheet through a ProblemRows of their
        // own. They go straight to the sheet, so they are neither in the check's counts nor in the
        // folded count that `save` passes on.
        m_book.reportCutsTo(m_cutTexts);
    }

    void add(const Finding& finding) override { m_findings.add(finding); }
    DocumentVisitor& reader() { return m_reader; }

    void save(const CheckSummary& check)
    {
        summaryRows(m_summary, m_reader, check, m_findings.folded());
        m_book.save();
    }

private:
    // Declared first so that it is built before the workbook and destroyed after it: every number
    // the library prints in between has a decimal point.
    [[no_unique_address]] ClassicNumbers m_classicNumbers;
    XlsxWorkbook m_book;
    XlsxSheet& m_lots;
    XlsxSheet& m_parties;
    XlsxSheet& m_summary;
    XlsxSheet& m_problems;
    ProblemRows m_findings;
    ProblemRows m_cutTexts;
    // The check tells the progress; the tables read along.
    NoProgress m_shownByTheCheck;
    // Declared after the sheets and the progress sink, which its constructor is given.
    TableReader m_reader;
};

} // namespace

CheckSummary writeWorkbook(const std::string& input, ReplacingFile& output,
    ReportProgress& progress, const WorkbookOptions& options)
{
    WorkbookWriter writer(input, output, options.rowsPerSheet);
    // The writer takes part twice in a single reading: as the sink of the findings and, through
    // its reader, as the visitor that fills the tables.
    const CheckSummary check = checkFile(input, writer, progress, options.check, &writer.reader());
    // No version means the file is not well-formed. Throwing before `save` leaves the caller with
    // nothing to commit.
    if (!check.version)
        throw Error(check.notWellFormed);
    writer.save(check);
    return check;
}

// The workbook of a run's one dataset, fed by the run's reading instead of one of its own.
class FileWorkbook : public FileOutput {
public:
    FileWorkbook(WorkbookOutput& output, const std::string& input)
        : m_output(output)
        , m_file(output.m_path)
        , m_writer(input, m_file, XlsxWorkbook::MaxRows)
    {
    }

    void add(const Finding& finding) override { m_writer.add(finding); }
    DocumentVisitor* alongside() override { return &m_writer.reader(); }

    void checked(const FileFacts& facts) override
    {
        // For an index or a file that is not well-formed, it returns before the save and the
        // commit, so the workbook is not put at its path.
        if (!facts.isDataset())
            return;
        m_writer.save(facts.summary);
        // Only the commit is guarded: an error thrown by `save` above still reaches the run.
        try {
            m_file.commit();
        } catch (const Error& error) {
            // The page and the verdict do not depend on it: told, not fatal.
            m_output.m_notReplaced = error;
            return;
        }
        // Set only after the commit has succeeded, so `writtenName` stays empty for a workbook
        // that did not take its place.
        m_output.m_written = true;
    }

private:
    WorkbookOutput& m_output;
    ReplacingFile m_file;
    WorkbookWriter m_writer;
};

std::unique_ptr<FileOutput> WorkbookOutput::file(
    const std::string& path, std::ostream&, std::ostream&)
{
    // Returning null means no output for that file. If the run names the input twice, only the
    // first one makes the workbook, because a second would write to the same path.
    if (m_begun || path != m_input)
        return nullptr;
    m_begun = true;
    return std::make_unique<FileWorkbook>(*this, path);
}

std::string WorkbookOutput::writtenName() const
{
    return m_written ? m_path.substr(folderOf(m_path).size()) : std::string();
}

// The workbook of many files: its sheets, and where the texts it cuts are told.
class WorkbookOfFiles::Sheets : public FindingSink {
public:
    // No single input can head the printed pages here, so the workbook's own file name does.
    explicit Sheets(ReplacingFile& output)
        : m_book(output.newPathForCLibrary(), output.path(), XlsxWorkbook::MaxRows,
            wellFormedUtf8(fileNameOf(output.path())))
        , m_lots(m_book.addSheet(lotTableOfFiles))
        , m_parties(m_book.addSheet(partyTableOfFiles))
        , m_files(m_book.addSheet(fileTableOfFiles))
        , m_problems(m_book.addSheet(findingTableOfFiles))
    {
        m_book.reportCutsTo(*this);
    }

    // A text cut in a cell is a finding of the file being written.
    void add(const Finding& finding) override
    {
        // Outside a file's turn there is no current sink, and the finding is dropped.
        if (m_current)
            m_current->add(finding);
    }

    [[no_unique_address]] ClassicNumbers m_classicNumbers;
    XlsxWorkbook m_book;
    XlsxSheet& m_lots;
    XlsxSheet& m_parties;
    XlsxSheet& m_files;
    XlsxSheet& m_problems;
    // Not owned: FileOfWorkbook sets it to its own ProblemRows when built and clears it when
    // destroyed, so files must take their turn one at a time.
    FindingSink* m_current = nullptr;
};

class FileOfWorkbook : public FileOutput {
public:
    // The row sinks are bound to `m_reader` before it is built, because the reader in turn needs
    // the lot and party sinks. Their constructors may therefore keep the reference but not use it.
    FileOfWorkbook(WorkbookOfFiles& output, const std::string& path, std::ostream& err)
        : m_output(output)
        , m_sheets(*output.m_sheets)
        , m_path(path)
        , m_err(err)
        , m_lots(m_sheets.m_lots, wellFormedUtf8(path), m_reader)
        , m_parties(m_sheets.m_parties, wellFormedUtf8(path), m_reader)
        , m_fileRow(m_sheets.m_files, wellFormedUtf8(path), m_reader)
        , m_problemRows(m_sheets.m_problems, wellFormedUtf8(path), m_reader)
        , m_problems(m_problemRows)
        , m_reader(&m_lots, &m_parties, m_noProgress)
    {
        m_sheets.m_current = &m_problems;
    }

    // Keeps the shared sheets from reaching this object's `m_problems` after it is gone.
    ~FileOfWorkbook() override { m_sheets.m_current = nullptr; }

    // A finding made before the reader has read the metadata (the root's, the
    // metadata's own) waits for them, so that its row carries the body and the
    // year a filter keeps it by.
    void add(const Finding& finding) override
    {
        if (m_reader.metadataItems().empty()) {
            m_held.push_back(finding);
            return;
        }
        // The held findings go first, so the rows keep the order in which the findings were made.
        release();
        m_problems.add(finding);
    }
    DocumentVisitor* alongside() override { return &m_reader; }

    void checked(const FileFacts& facts) override
    {
        // A file may end without any metadata; its held findings are written now, or they would be
        // lost.
        release();
        if (!facts.summary.notWellFormed.empty())
            m_output.keepWholePart(m_err, m_path, facts, m_reader);
        const CheckSummary& check = facts.summary;
        // Without a version, the version and validity cells stay empty and the last cell tells the
        // fault at which the reading stopped.
        figures(check.version ? shownVersion(*check.version) : std::string(),
            check.version ? say(check.schemaValid ? phrases::Yes : phrases::No) : std::string(),
            check.version ? say(phrases::ReadWhole)
                          : say(phrases::ReadUpToFault, check.notWellFormed),
            &check);
    }

    void failed(const FileFacts&, const Error& error, const Finding* finding) override
    {
        release();
        if (finding)
            m_problems.add(*finding);
        m_output.tellRefused(m_err, m_path, error);
        // The refused file still gets its row in the summary, with the reason. The null summary
        // leaves its figures empty.
        figures({}, {}, say(phrases::NotOpened, withReason(error)), nullptr);
    }

private:
    void release()
    {
        for (const Finding& held : m_held)
            m_problems.add(held);
        // Emptying the list makes a repeated call harmless, as `add` calls this for each finding
        // once the metadata are in.
        m_held.clear();
    }

    void figures(const std::string& version, std::string_view valid, const std::string& reading,
        const CheckSummary* check)
    {
        // An empty cell tells "not read" apart from a true count of 0.
        auto count = [&](std::size_t CheckSummary::*member) {
            return check ? countCell(check->*member) : Cell{};
        };
        // The order of the cells must match the columns of `fileTableOfFiles` that follow those
        // RowsOfFile puts in front.
        const std::array cells{
            textCell(version),
            textCell(valid),
            count(&CheckSummary::lots),
            count(&CheckSummary::participants),
            count(&CheckSummary::winners),
            check ? totalCell(check->awarded) : Cell{},
            check ? totalCell(check->paid) : Cell{},
            count(&CheckSummary::errors),
            count(&CheckSummary::warnings),
            count(&CheckSummary::notes),
            textCell(reading),
        };
        m_fileRow.row(cells);
    }

    WorkbookOfFiles& m_output;
    WorkbookOfFiles::Sheets& m_sheets;
    std::string m_path;
    std::ostream& m_err;
    NoProgress m_noProgress; // the run tells the progress
    RowsOfFile m_lots;
    RowsOfFile m_parties;
    RowsOfFile m_fileRow;
    RowsOfFile m_problemRows;
    // Writes through `m_problemRows`, which leads each finding's row with the file it belongs to.
    ProblemRows m_problems;
    TableReader m_reader;
    // Findings waiting for the metadata, in the order they were made.
    std::vector<Finding> m_held;
};

WorkbookOfFiles::WorkbookOfFiles(ReplacingFile& output)
    : TablesOfFiles(output.path())
    , m_sheets(std::make_unique<Sheets>(output))
{
}

// Defined here because Sheets is incomplete in the header, and `unique_ptr` needs the whole type
// to delete it.
WorkbookOfFiles::~WorkbookOfFiles() = default;

std::unique_ptr<FileOutput> WorkbookOfFiles::file(
    const std::string& path, std::ostream&, std::ostream& err)
{
    return std::make_unique<FileOfWorkbook>(*this, path, err);
}

void WorkbookOfFiles::finish(const PublicationResult& result, std::ostream&)
{
    refuseNoFiles(result);
    // The findings across the files, each in the file it concerns.
    std::map<std::string_view, const FileFacts*> facts;
    // The keys are views of the paths in `result`, which outlives the map. If a path occurs twice,
    // `emplace` keeps the first file's facts.
    for (const FileFacts& file : result.files)
        facts.emplace(file.path, &file);
    for (const PublicationFinding& told : result.findings) {
        const auto found = facts.find(told.file);
        // A finding about a file that is not among the results is still written, with body and
        // year empty.
        const FileFacts* file = found == facts.end() ? nullptr : found->second;
        RowsOfFile rows(m_sheets->m_problems, wellFormedUtf8(told.file),
            file ? file->publisher : std::string(), file ? file->year : std::string());
        ProblemRows(rows).add(told.finding);
    }
    // Comes last, since no row can be added once the book is saved; putting the new file in place
    // is left to the caller.
    m_sheets->m_book.save();
}

} // namespace esiti
