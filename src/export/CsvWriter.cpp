/*
 * Writes a table as CSV, in a plain data dialect or one shaped for spreadsheets. Call row for each
 * row and then finish: both write the header first if it is still due, so a table without rows
 * gets one too. Fields collect in m_buffer, which goes to m_output once it reaches 64 KiB and
 * finally in finish. field picks the form by the cell's kind, and text does the quoting.
 */
#include "CsvWriter.h"

#include "Language.h"

#include <charconv>
#include <cstdint>

namespace esiti {

namespace {

// The bytes handed on at once.
constexpr std::size_t Piece = 64 * 1024;

// Pads to two places, 7 giving "07"; anything above the tens is dropped.
void appendTwoDigits(std::string& out, int number)
{
    out += static_cast<char>('0' + number / 10 % 10);
    out += static_cast<char>('0' + number % 10);
}

} // namespace

// The spreadsheet dialect separates with semicolons because its amounts use the comma as decimal
// mark.
CsvWriter::CsvWriter(const Table& table, Output output, CsvDialect dialect)
    : m_table(table)
    , m_output(std::move(output))
    , m_dialect(dialect)
    , m_separator(dialect == CsvDialect::Data ? ',' : ';')
{
}

void CsvWriter::header()
{
    if (m_started)
        return;
    m_started = true;
    // The byte order mark lets a spreadsheet recognise UTF-8; it may stand only at the very start
    // of the output.
    m_buffer = m_dialect == CsvDialect::Spreadsheet ? "\xEF\xBB\xBF" : "";
    for (std::size_t i = 0; i < m_table.columns.size(); ++i) {
        if (i > 0)
            m_buffer += m_separator;
        text(m_table.columns[i].header.text());
    }
    m_buffer += "\r\n";
}

void CsvWriter::row(std::span<const Cell> cells)
{
    header();
    for (std::size_t i = 0; i < m_table.columns.size(); ++i) {
        if (i > 0)
            m_buffer += m_separator;
        // The table's columns set the width: a short row ends in empty fields and surplus cells
        // are ignored.
        if (i < cells.size())
            field(cells[i], m_table.columns[i].kind);
    }
    m_buffer += "\r\n";
    flushWhenFull();
}

// Must follow the last row, as whatever is below the 64 KiB mark goes out only here.
void CsvWriter::finish()
{
    header();
    m_output(m_buffer);
    m_buffer.clear();
}

void CsvWriter::field(const Cell& cell, ColumnKind kind)
{
    char digits[32];
    switch (cell.kind) {
    case CellKind::Empty:
        return;
    case CellKind::Text:
        // textFormula writes the whole field when it returns true; on false it has written
        // nothing, and the ordinary text below takes over.
        if (m_dialect == CsvDialect::Spreadsheet && keepsTextAsWritten(kind)
            && textFormula(cell.text))
            return;
        text(shownText(cell.text, kind));
        return;
    case CellKind::Number: {
        // The cast drops any fraction, and the number must not be negative.
        const auto end = std::to_chars(
            digits, digits + sizeof digits, static_cast<std::uint64_t>(cell.number));
        m_buffer.append(digits, end.ptr);
        return;
    }
    case CellKind::Amount: {
        // to_chars ignores the locale and writes a point, exchanged below where the dialect wants
        // a comma: 1234.50 becomes 1234,50.
        const auto end = std::to_chars(
            digits, digits + sizeof digits, cell.number, std::chars_format::fixed, 2);
        const char point = m_dialect == CsvDialect::Data ? '.' : ',';
        for (char* c = digits; c != end.ptr; ++c)
            m_buffer += *c == '.' ? point : *c;
        return;
    }
    case CellKind::Date: {
        if (m_dialect == CsvDialect::Data) {
            m_buffer += std::to_string(cell.date.year);
            m_buffer += '-';
            appendTwoDigits(m_buffer, cell.date.month);
            m_buffer += '-';
            appendTwoDigits(m_buffer, cell.date.day);
            return;
        }
        // As a spreadsheet with the reader's settings takes a date: 31/01/2021 in
        // Italian, 31.01.2021 in German.
        const char dateSeparator = currentLanguage() == Language::German ? '.' : '/';
        appendTwoDigits(m_buffer, cell.date.day);
        m_buffer += dateSeparator;
        appendTwoDigits(m_buffer, cell.date.month);
        m_buffer += dateSeparator;
        m_buffer += std::to_string(cell.date.year);
        return;
    }
    }
}

void CsvWriter::text(std::string_view text)
{
    // "'=1" gets its own mark too: else it would read back as the "=1" that is
    // written so.
    const std::size_t start = text.find_first_not_of('\'');
    // Looks past leading apostrophes to the first other character, so "=1" becomes "'=1" and "'=1"
    // becomes "''=1", and the two stay distinct.
    const bool formulaLike = m_dialect == CsvDialect::Spreadsheet && start != std::string_view::npos
        && std::string_view("=+-@\t\r").find(text[start]) != std::string_view::npos;
    // The closing zero ends the set, which find_first_of takes as a C string.
    const char special[] = {m_separator, '"', '\r', '\n', '\0'};
    const bool quoted = text.find_first_of(special) != std::string_view::npos;
    if (quoted)
        m_buffer += '"';
    // After the opening quote, so that the mark is part of the field's content.
    if (formulaLike)
        m_buffer += '\'';
    for (char c : text) {
        if (c == '"')
            m_buffer += '"';
        m_buffer += c;
    }
    if (quoted)
        m_buffer += '"';
}

bool CsvWriter::textFormula(std::string_view text)
{
    // A formula's text constant holds at most 255 characters, and no line break.
    constexpr std::size_t Longest = 255;
    // Counted in bytes, so text beyond ASCII may reach the limit with fewer characters.
    if (text.size() > Longest || text.find_first_of("\r\n") != std::string_view::npos)
        return false;
    // ="TEXT" with the text's quotes doubled, then the field quoted, its quotes
    // doubled again.
    m_buffer += "\"=\"\"";
    for (char c : text) {
        m_buffer += c;
        // Doubled twice, one quote in the text becomes four.
        if (c == '"')
            m_buffer += "\"\"\"";
    }
    m_buffer += "\"\"\"";
    return true;
}

void CsvWriter::flushWhenFull()
{
    // Checked only after a complete row, so a piece ends at a row's end and may exceed the limit.
    if (m_buffer.size() >= Piece) {
        m_output(m_buffer);
        m_buffer.clear();
    }
}

} // namespace esiti
