#include "SpreadsheetExport.h"

#include "AtomicFile.h"
#include "ByteSource.h"
#include "FileUri.h"
#include "StreamingReader.h"
#include "TableReader.h"

#include <array>
#include <charconv>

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
    ClassicNumbers()
        : m_classic(newlocale(LC_NUMERIC_MASK, "C", duplocale(uselocale(nullptr))))
        , m_previous(m_classic ? uselocale(m_classic) : nullptr)
    {
    }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;
    ~ClassicNumbers()
    {
        if (m_classic) {
            uselocale(m_previous);
            freelocale(m_classic);
        }
    }

private:
    locale_t m_classic;
    locale_t m_previous;
#endif
};

// Findings as rows of the Problemi sheet, passed on to `also` when given.
class FindingRows : public FindingSink {
public:
    explicit FindingRows(TableSink& sheet, FindingSink* also = nullptr)
        : m_sheet(sheet)
        , m_also(also)
    {
    }

    void add(const Finding& finding) override
    {
        const std::array cells{
            textCell(severityName(finding.severity())),
            textCell(finding.code()),
            finding.line ? numberCell(finding.line) : Cell{},
            finding.lot ? numberCell(static_cast<double>(finding.lot)) : Cell{},
            finding.cig ? textCell(*finding.cig) : Cell{},
            textCell(finding.message),
        };
        m_sheet.row(cells);
        if (m_also)
            m_also->add(finding);
    }

private:
    TableSink& m_sheet;
    FindingSink* m_also;
};

// The file's name without its folders, to head the printed pages.
std::string_view fileNameOf(std::string_view path)
{
#ifdef _WIN32
    const std::size_t folderEnd = path.find_last_of("/\\:");
#else
    const std::size_t folderEnd = path.rfind('/');
#endif
    return folderEnd == std::string_view::npos ? path : path.substr(folderEnd + 1);
}

Cell totalCell(const AmountTotal& total)
{
    const std::string digits = total.decimalText();
    Cell cell;
    cell.kind = CellKind::Amount;
    std::from_chars(digits.data(), digits.data() + digits.size(), cell.number);
    return cell;
}

Cell countCell(std::size_t count)
{
    return numberCell(static_cast<double>(count));
}

void summaryRows(TableSink& sheet, const TableReader& reader, const CheckSummary& check)
{
    auto row = [&](std::string_view section, std::string_view item, const Cell& value) {
        const std::array cells{textCell(section), textCell(item), value};
        sheet.row(cells);
    };
    for (const MetadataItem& item : reader.metadataItems())
        row("Metadati", item.label,
            item.isDate ? dateCell(item.text, item.line) : textCell(item.text, item.line));
    const ExportTotals& totals = reader.totals();
    row("Totali", "Lotti", countCell(totals.lots));
    row("Totali", "Partecipanti (righe del foglio Soggetti)", countCell(totals.participants));
    row("Totali", "Aggiudicatari (righe del foglio Soggetti)", countCell(totals.winners));
    row("Totali", "Importo di aggiudicazione (somma degli importi validi)",
        totalCell(totals.awarded));
    row("Totali", "Importo delle somme liquidate (somma degli importi validi)",
        totalCell(totals.paid));
    for (const auto& [label, lots] : totals.procedures)
        row("Procedure", label.empty() ? "(scelta del contraente vuota)" : label, countCell(lots));
    row("Verifica", "Versione del formato", textCell(check.version));
    row("Verifica", "Valido per lo schema ANAC", textCell(check.schemaValid ? "sì" : "no"));
    row("Verifica", "Errori", countCell(check.errors));
    row("Verifica", "Avvisi", countCell(check.warnings));
    row("Verifica", "Note", countCell(check.notes));
}

} // namespace

CheckSummary writeWorkbook(const std::string& input, ReplacingFile& output,
    ReportProgress& progress, const WorkbookOptions& options, FindingSink* findings)
{
    [[maybe_unused]] const ClassicNumbers classicNumbers;
    XlsxWorkbook book(
        output.newPathForCLibrary(), output.path(), options.rowsPerSheet, fileNameOf(input));
    XlsxSheet& lots = book.addSheet(lotTable);
    XlsxSheet& parties = book.addSheet(partyTable);
    XlsxSheet& summary = book.addSheet(summaryTable);
    XlsxSheet& problems = book.addSheet(findingTable);
    FindingRows checkFindings(problems, findings);
    FindingRows cutTexts(problems);
    book.reportCutsTo(cutTexts);
    // One reading serves the tables and the check, which tells `progress`.
    NoProgress shownByTheCheck;
    TableReader reader(&lots, &parties, shownByTheCheck);
    const CheckSummary check
        = checkFileAlongside(input, reader, checkFindings, progress, options.check);
    summaryRows(summary, reader, check);
    book.save();
    return check;
}

void writeCsv(const std::string& input, CsvTable table, const CsvWriter::Output& output,
    ReportProgress& progress)
{
    CsvWriter csv(table == CsvTable::Lots ? lotTable : partyTable, output);
    TableReader reader(table == CsvTable::Lots ? &csv : nullptr,
        table == CsvTable::Parties ? &csv : nullptr, progress);
    FileBytes bytes(input);
    streamDocument(bytes, fileUri(input), reader);
    csv.finish();
}

} // namespace esiti
