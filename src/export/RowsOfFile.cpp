/*
 * Passes rows on to another sink with the file's name, body and year put before their own cells.
 * Body and year are looked up again at each row, from the reader if there is one, else from the
 * strings given at construction.
 */
#include "RowsOfFile.h"

#include "TableReader.h"

#include <charconv>

namespace esiti {

namespace {

// The year as a number where it is one, so that a spreadsheet sorts and filters
// by it; else its text as written.
Cell yearCell(std::string_view text)
{
    const std::string_view year = trimBlanks(text);
    int value = 0;
    const auto [end, error] = std::from_chars(year.data(), year.data() + year.size(), value);
    // from_chars stops at the first character that is no digit, so the end is checked too: "2015"
    // becomes a number, while "2015/16", "-1" and a value too large for an int stay text.
    if (year.empty() || error != std::errc() || end != year.data() + year.size() || value < 0)
        return textCell(text);
    return numberCell(value);
}

} // namespace

RowsOfFile::RowsOfFile(TableSink& table, std::string fileName, const TableReader& reader)
    : m_table(table)
    , m_fileName(std::move(fileName))
    , m_reader(&reader)
{
}

RowsOfFile::RowsOfFile(
    TableSink& table, std::string fileName, std::string publisher, std::string year)
    : m_table(table)
    , m_fileName(std::move(fileName))
    , m_publisher(std::move(publisher))
    , m_year(std::move(year))
{
}

void RowsOfFile::row(std::span<const Cell> cells)
{
    const std::string_view publisher
        = m_reader ? m_reader->metadataText(format::metadata::Publisher) : m_publisher;
    const std::string_view year
        = m_reader ? m_reader->metadataText(format::metadata::ReferenceYear) : m_year;
    m_cells.assign({textCell(m_fileName), textCell(publisher), yearCell(year)});
    m_cells.insert(m_cells.end(), cells.begin(), cells.end());
    m_table.row(m_cells);
}

} // namespace esiti
