#include "XlsxWorkbook.h"

#include "Amount.h"
#include "AtomicFile.h"
#include "FindingKinds.h"
#include "OutputPhrases.h"
#include "XsdValues.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

namespace esiti {

namespace {

// A text cell holds at most this many UTF-16 code units.
constexpr std::size_t MaxCellUnits = 32'767;

// One line of the header's wrapped text, in points.
constexpr double HeaderLineHeight = 15;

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

// The lines a wrapped text takes in a column `width` characters wide: its own
// lines, each broken where it passes the width (a little less, as words wrap
// whole and capitals are wider than the digits a width counts).
std::size_t wrappedLines(std::string_view text, double width)
{
    const auto perLine = static_cast<std::size_t>(std::max(1.0, width * 0.85));
    std::size_t lines = 0;
    std::size_t characters = 0;
    auto endLine = [&] {
        lines += characters == 0 ? 1 : (characters + perLine - 1) / perLine;
        characters = 0;
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n' || text[at] == '\r') {
            endLine();
            if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
        } else if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            ++characters;
        }
    }
    endLine();
    return lines;
}

// The header's words, between blanks.
std::vector<std::string_view> wordsOf(std::string_view header)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < header.size()) {
        const std::size_t end = std::min(header.find(' ', at), header.size());
        if (end > at)
            words.push_back(header.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// The column's letters: A, B, ..., Z, AA...
std::string columnName(std::size_t column)
{
    std::string name;
    for (++column; column > 0; column = (column - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
    return name;
}

// A page header's text, where "&" starts a code; a header holds at most 255
// characters, codes included, so a long one is cut (between characters).
std::string headerText(std::string_view text)
{
    constexpr std::size_t Longest = 200;
    if (text.size() > Longest) {
        std::size_t end = Longest;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text = text.substr(0, end);
    }
    std::string escaped;
    for (char c : text) {
        escaped += c;
        if (c == '&')
            escaped += '&';
    }
    return escaped;
}

} // namespace

double headerColumnWidth(std::string_view header, double width)
{
    std::size_t longest = 0;
    for (const std::string_view word : wordsOf(header))
        longest = std::max(longest, characterCount(word));
    return std::max(width, static_cast<double>(longest) * HeaderLetterWidth + 1);
}

std::size_t headerLines(std::string_view header, double width)
{
    const double room = width - 1;
    std::size_t lines = 1;
    double used = 0;
    for (const std::string_view word : wordsOf(header)) {
        const double needed = static_cast<double>(characterCount(word)) * HeaderLetterWidth;
        if (used > 0 && used + HeaderLetterWidth + needed > room) {
            ++lines;
            used = needed;
        } else {
            used += (used > 0 ? HeaderLetterWidth : 0) + needed;
        }
    }
    return lines;
}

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

XlsxWorkbook::XlsxWorkbook(const std::string& path, const std::string& shownPath,
    std::size_t rowsPerSheet, std::string_view title)
    : m_shownPath(shownPath)
    , m_rowsPerSheet(std::clamp<std::size_t>(rowsPerSheet, 2, MaxRows))
    // The title on the left, the sheet's name on the right.
    , m_pageHeader("&L" + headerText(title) + "&R&A")
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    m_book.reset(workbook_new_opt(path.c_str(), &options));
    if (!m_book)
        fail();
    m_header = workbook_add_format(m_book.get());
    m_amount = workbook_add_format(m_book.get());
    m_date = workbook_add_format(m_book.get());
    m_wrapped = workbook_add_format(m_book.get());
    m_top = workbook_add_format(m_book.get());
    if (!m_header || !m_amount || !m_date || !m_wrapped || !m_top)
        fail();
    format_set_bold(m_header);
    format_set_text_wrap(m_header);
    format_set_align(m_header, LXW_ALIGN_VERTICAL_TOP);
    format_set_num_format(m_amount, "#,##0.00");
    format_set_num_format(m_date, std::string(phrases::DateCellFormat.text()).c_str());
    // Line breaks inside a text show as such, in a row as high as they need; a
    // row's cells all start at its top.
    format_set_text_wrap(m_wrapped);
    for (lxw_format* format : {m_amount, m_date, m_wrapped, m_top})
        format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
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
    std::span<const Cell> cells, const Table& table)
{
    const Cell& cell = cells[column];
    lxw_error error = LXW_NO_ERROR;
    switch (cell.kind) {
    case CellKind::Empty:
        return;
    case CellKind::Text: {
        const ColumnKind kind = table.columns[column].kind;
        error = worksheet_write_string(sheet, row, column, cellText(shownText(cell.text, kind)),
            kind == ColumnKind::LongText ? m_wrapped : m_top);
        // Told once the cell is written: the note is a row that needs the buffer.
        if (error == LXW_NO_ERROR && m_cut)
            reportCut(cells, table, column);
        break;
    }
    case CellKind::Number:
        error = worksheet_write_number(sheet, row, column, cell.number, m_top);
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

const char* XlsxWorkbook::cellText(std::string_view text)
{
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

void XlsxWorkbook::reportCut(std::span<const Cell> cells, const Table& table, std::uint16_t column)
{
    m_cut = false;
    if (!m_cuts || m_tellingCut)
        return;
    const Cell& cell = cells[column];
    const std::string_view header = table.columns[column].header.text();
    Finding cut;
    cut.kind = &kinds::CellTextCut;
    cut.line = cell.line;
    cut.element = header;
    // The lot and CIG of the row the text stands in, on the sheets that have them.
    for (std::size_t i = 0; i < cells.size() && i < table.columns.size(); ++i) {
        if (table.columns[i].kind == ColumnKind::Lot && cells[i].kind == CellKind::Number)
            cut.lot = static_cast<std::size_t>(cells[i].number);
        if (table.columns[i].kind == ColumnKind::Cig && cells[i].kind == CellKind::Text)
            cut.cig = std::string(cells[i].text);
    }
    cut.message = say(
        phrases::CellTextCut, italianNumber(characterCount(cell.text)), header, table.name.text());
    m_tellingCut = true;
    try {
        m_cuts->add(cut);
    } catch (...) {
        m_tellingCut = false;
        throw;
    }
    m_tellingCut = false;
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
    std::string name(m_table.name.text());
    if (m_part > 1)
        name += " (" + std::to_string(m_part) + ")";
    m_sheet = m_book.newWorksheet(name);
    m_lastRow = 0;
    worksheet_freeze_panes(m_sheet, 1, 0);
    // A4 landscape, one page wide and as many long as it takes.
    constexpr std::uint8_t A4 = 9;
    worksheet_set_paper(m_sheet, A4);
    worksheet_set_landscape(m_sheet);
    worksheet_fit_to_pages(m_sheet, 1, 0);
    // Codes made of digits are text on purpose: no "number stored as text" marks.
    std::string codes;
    for (std::size_t i = 0; i < m_table.columns.size(); ++i) {
        const ColumnKind kind = m_table.columns[i].kind;
        if (kind == ColumnKind::Code || kind == ColumnKind::Cig)
            codes += (codes.empty() ? "" : " ") + columnName(i) + "2:" + columnName(i)
                + std::to_string(XlsxWorkbook::MaxRows);
    }
    bool done = worksheet_repeat_rows(m_sheet, 0, 0) == LXW_NO_ERROR
        && worksheet_set_header(m_sheet, m_book.m_pageHeader.c_str()) == LXW_NO_ERROR
        && worksheet_set_footer(m_sheet, std::string(phrases::PageFooter.text()).c_str())
            == LXW_NO_ERROR
        && (codes.empty()
            || worksheet_ignore_errors(m_sheet, LXW_IGNORE_NUMBER_STORED_AS_TEXT, codes.c_str())
                == LXW_NO_ERROR);
    std::size_t headerRowLines = 2;
    for (std::size_t i = 0; i < m_table.columns.size(); ++i)
        headerRowLines
            = std::max(headerRowLines, headerLines(m_table.columns[i].header.text(), width(i)));
    done = done
        && worksheet_set_row(
               m_sheet, 0, HeaderLineHeight * static_cast<double>(headerRowLines), nullptr)
            == LXW_NO_ERROR;
    for (std::size_t i = 0; done && i < m_table.columns.size(); ++i) {
        const auto column = static_cast<std::uint16_t>(i);
        const std::string header(m_table.columns[i].header.text());
        done = worksheet_set_column(m_sheet, column, column, width(i), nullptr) == LXW_NO_ERROR
            && worksheet_write_string(m_sheet, 0, column, header.c_str(), m_book.m_header)
                == LXW_NO_ERROR;
    }
    if (!done)
        m_book.fail();
}

double XlsxSheet::width(std::size_t column) const
{
    return headerColumnWidth(m_table.columns[column].header.text(), m_table.columns[column].width);
}

void XlsxSheet::row(std::span<const Cell> cells)
{
    if (m_lastRow + 1 >= m_book.m_rowsPerSheet) {
        finish();
        open();
    }
    ++m_lastRow;
    // Spreadsheets do not size a row to its wrapped texts as they open a file: the
    // row is made as high as its longest text needs, up to the highest a row can be.
    std::size_t lines = 1;
    for (std::size_t i = 0; i < cells.size() && i < m_table.columns.size(); ++i) {
        if (m_table.columns[i].kind == ColumnKind::LongText && cells[i].kind == CellKind::Text)
            lines = std::max(lines, wrappedLines(cells[i].text, width(i)));
    }
    constexpr double LineHeight = 15;
    constexpr double HighestRow = 409;
    if (lines > 1
        && worksheet_set_row(m_sheet, m_lastRow,
               std::min(HighestRow, LineHeight * static_cast<double>(lines)), nullptr)
            != LXW_NO_ERROR)
        m_book.fail();
    for (std::size_t i = 0; i < cells.size() && i < m_table.columns.size(); ++i)
        m_book.write(m_sheet, m_lastRow, static_cast<std::uint16_t>(i), cells, m_table);
}

void XlsxSheet::finish()
{
    const auto lastColumn = static_cast<std::uint16_t>(m_table.columns.size() - 1);
    if (worksheet_autofilter(m_sheet, 0, 0, m_lastRow, lastColumn) != LXW_NO_ERROR)
        m_book.fail();
}

} // namespace esiti
