#pragma once

#include "Table.h"

#include <functional>
#include <string>
#include <string_view>

namespace esiti {

// A table as CSV for Italian spreadsheets: UTF-8 with a byte order mark, ";"
// between fields, CR LF after every row, a field quoted (its quotes doubled) when
// it holds ";", a quote or a line break, as RFC 4180 says. Amounts have a decimal
// comma and no thousands separator, dates are written dd/mm/yyyy, and every other
// text as the file writes it, save two marks. An identifier, and an amount or a
// date kept as text because it is not valid, is written as a text formula,
// ="7014570E45", which spreadsheets show as the text itself, where they would
// read 7014570E45 as a number (7.01E+51) and drop a code's leading zeros; a
// script reading the CSV takes off the =" and " around it (and halves the quotes
// inside). Any other text that begins with "=", "+", "-", "@", a tab or a
// carriage return gets a "'" before it, so that no spreadsheet takes it for a
// formula; so does one whose "'"s at its start come before one of those, so that
// a script takes the first "'" off wherever "'"s lead to one of them.
//
// For programs, the Data dialect is plain RFC 4180 instead: UTF-8 without a byte
// order mark, "," between fields, CR LF after every row, a field quoted when it
// holds ",", a quote or a line break; amounts with a decimal point, dates as
// yyyy-mm-dd, and every text exactly as the file writes it, with no mark.
enum class CsvDialect { Spreadsheet, Data };

class CsvWriter : public TableSink {
public:
    // `output` takes the bytes in pieces, in order; nothing before the first
    // row or finish().
    using Output = std::function<void(std::string_view bytes)>;
    CsvWriter(const Table& table, Output output, CsvDialect dialect = CsvDialect::Spreadsheet);

    void row(std::span<const Cell> cells) override;
    // Hands on what is left: the header at least.
    void finish();

private:
    void header();
    void field(const Cell& cell, ColumnKind kind);
    void text(std::string_view text);
    // As a text formula; false, writing nothing, for a text no formula can hold.
    bool textFormula(std::string_view text);
    void flushWhenFull();

    const Table& m_table;
    Output m_output;
    CsvDialect m_dialect;
    char m_separator;
    std::string m_buffer;
    bool m_started = false;
};

} // namespace esiti
