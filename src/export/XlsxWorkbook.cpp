#include "XlsxWorkbook.h"

#include "Amount.h"
#include "AtomicFile.h"
#include "XsdValues.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

namespace esiti {

namespace {

// A text cell holds at most this many UTF-16 code units.
constexpr std::size_t MaxCellUnits = 32'767;

// Two lines of the header's wrapped text, in points.
constexpr double HeaderHeight = 30;

const FindingKind cellTextCut{
    "TESTO-TAGLIATO", Severity::Avviso, "Testi troppo lunghi per una cella del foglio"};

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether the text at `at` reads "_xHHHH_", which a spreadsheet takes for an
// escaped character unless its "_" is escaped itself.
bool looksEscaped(std::string_view text, std::size_t at)
{
    return text.size() - at >= 7 && text[at] == '_' && text[at + 1] == 'x' && isHex(text[at + 2])
        && isHex(text[at + 3]) && isHex(text[at + 4]) && isHex(text[at + 5]) && text[at + 6] == '_';
}

// The bytes of the UTF-8 character that starts with `lead`.
std::size_t characterBytes(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    return byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
}

} // namespace

void XlsxWorkbook::Deleter::operator()(lxw_workbook* book) const
{
    // A workbook freed without being closed leaves its sheets' temporary files
    // open (and their space taken) until the program ends: close them first.
    lxw_worksheet* sheet = nullptr;
    LXW_FOREACH_WORKSHEET(sheet, book)
    {
        if (sheet->optimize_tmpfile)
            std::fclose(sheet->optimize_tmpfile);
    }
    lxw_workbook_free(book);
}

XlsxWorkbook::XlsxWorkbook(
    const std::string& path, const std::string& shownPath, std::size_t rowsPerSheet)
    : m_shownPath(shownPath)
    , m_rowsPerSheet(std::clamp<std::size_t>(rowsPerSheet, 2, MaxRows))
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    m_book.reset(workbook_new_opt(path.c_str(), &options));
    if (!m_book)
        fail();
    m_header = workbook_add_format(m_book.get());
    m_amount = workbook_add_format(m_book.get());
    m_date = workbook_add_format(m_book.get());
    if (!m_header || !m_amount || !m_date)
        fail();
    format_set_bold(m_header);
    format_set_text_wrap(m_header);
    format_set_align(m_header, LXW_ALIGN_VERTICAL_TOP);
    format_set_num_format(m_amount, "#,##0.00");
    format_set_num_format(m_date, "dd/mm/yyyy");
}

XlsxWorkbook::~XlsxWorkbook() = default;

XlsxSheet& XlsxWorkbook::addSheet(const Table& table)
{
    m_sheets.push_back(std::unique_ptr<XlsxSheet>(new XlsxSheet(*this, table)));
    return *m_sheets.back();
}

void XlsxWorkbook::save()
{
    for (const auto& sheet : m_sheets)
        sheet->finish();
    if (workbook_close(m_book.release()) != LXW_NO_ERROR)
        fail();
}

lxw_worksheet* XlsxWorkbook::newWorksheet(const std::string& name)
{
    lxw_worksheet* sheet = workbook_add_worksheet(m_book.get(), name.c_str());
    if (!sheet)
        fail();
    return sheet;
}

void XlsxWorkbook::write(lxw_worksheet* sheet, std::uint32_t row, std::uint16_t column,
    const Cell& cell, const Table& table)
{
    lxw_error error = LXW_NO_ERROR;
    switch (cell.kind) {
    case CellKind::Empty:
        return;
    case CellKind::Text:
        error = worksheet_write_string(sheet, row, column, cellText(cell), nullptr);
        // Told once the cell is written: the note is a row that needs the buffer.
        if (error == LXW_NO_ERROR && m_cut)
            reportCut(cell, table, column);
        break;
    case CellKind::Number:
        error = worksheet_write_number(sheet, row, column, cell.number, nullptr);
        break;
    case CellKind::Amount:
        error = worksheet_write_number(sheet, row, column, cell.number, m_amount);
        break;
    case CellKind::Date: {
        lxw_datetime date{
            static_cast<int>(cell.date.year), cell.date.month, cell.date.day, 0, 0, 0};
        error = worksheet_write_datetime(sheet, row, column, &date, m_date);
        break;
    }
    }
    if (error != LXW_NO_ERROR)
        fail();
}

const char* XlsxWorkbook::cellText(const Cell& cell)
{
    const std::string_view text = cell.text;
    m_cut = false;
    // Most texts hold no "_" and are short enough whatever their characters.
    if (text.size() <= MaxCellUnits && text.find('_') == std::string_view::npos) {
        m_text.assign(text);
        return m_text.c_str();
    }
    m_text.clear();
    std::size_t units = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (looksEscaped(text, at)) {
            constexpr std::string_view EscapedUnderscore = "_x005F_";
            if (units + EscapedUnderscore.size() > MaxCellUnits)
                break;
            m_text += EscapedUnderscore;
            units += EscapedUnderscore.size();
            ++at;
            continue;
        }
        const std::size_t bytes = std::min(characterBytes(text[at]), text.size() - at);
        const std::size_t characterUnits = bytes == 4 ? 2 : 1;
        if (units + characterUnits > MaxCellUnits)
            break;
        m_text.append(text.substr(at, bytes));
        units += characterUnits;
        at += bytes;
    }
    m_cut = at < text.size();
    return m_text.c_str();
}

void XlsxWorkbook::reportCut(const Cell& cell, const Table& table, std::uint16_t column)
{
    m_cut = false;
    if (!m_cuts)
        return;
    const std::string_view header = table.columns[column].header;
    Finding cut;
    cut.kind = &cellTextCut;
    cut.line = cell.line;
    cut.element = header;
    cut.message = "Il testo di " + italianNumber(characterCount(cell.text))
        + " caratteri nella colonna «" + std::string(header) + "» del foglio "
        + std::string(table.name)
        + " supera quanto una cella può contenere: nel foglio ne è riportato solo l'inizio.";
    m_cuts->add(cut);
}

void XlsxWorkbook::fail() const
{
    throw unableToCreate(m_shownPath);
}

XlsxSheet::XlsxSheet(XlsxWorkbook& book, const Table& table)
    : m_book(book)
    , m_table(table)
{
    open();
}

void XlsxSheet::open()
{
    ++m_part;
    std::string name(m_table.name);
    if (m_part > 1)
        name += " (" + std::to_string(m_part) + ")";
    m_sheet = m_book.newWorksheet(name);
    m_lastRow = 0;
    worksheet_freeze_panes(m_sheet, 1, 0);
    bool done = worksheet_set_row(m_sheet, 0, HeaderHeight, nullptr) == LXW_NO_ERROR;
    for (std::size_t i = 0; done && i < m_table.columns.size(); ++i) {
        const auto column = static_cast<std::uint16_t>(i);
        const std::string header(m_table.columns[i].header);
        done = worksheet_set_column(m_sheet, column, column, m_table.columns[i].width, nullptr)
                == LXW_NO_ERROR
            && worksheet_write_string(m_sheet, 0, column, header.c_str(), m_book.m_header)
                == LXW_NO_ERROR;
    }
    if (!done)
        m_book.fail();
}

void XlsxSheet::row(std::span<const Cell> cells)
{
    if (m_lastRow + 1 >= m_book.m_rowsPerSheet) {
        finish();
        open();
    }
    ++m_lastRow;
    for (std::size_t i = 0; i < cells.size() && i < m_table.columns.size(); ++i)
        m_book.write(m_sheet, m_lastRow, static_cast<std::uint16_t>(i), cells[i], m_table);
}

void XlsxSheet::finish()
{
    const auto lastColumn = static_cast<std::uint16_t>(m_table.columns.size() - 1);
    if (worksheet_autofilter(m_sheet, 0, 0, m_lastRow, lastColumn) != LXW_NO_ERROR)
        m_book.fail();
}

} // namespace esiti
