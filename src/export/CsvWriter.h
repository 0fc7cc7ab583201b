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
// text as the file writes it, save one mark: a text that begins with "=", "+",
// "-", "@", a tab or a carriage return gets a "'" before it, so that no
// spreadsheet takes it for a formula.
class CsvWriter : public TableSink {
public:
    // `output` takes the bytes in pieces, in order; nothing before the first
    // row or finish().
    using Output = std::function<void(std::string_view bytes)>;
    CsvWriter(const Table& table, Output output);

    void row(std::span<const Cell> cells) override;
    // Hands on what is left: the header at least.
    void finish();

private:
    void header();
    void field(const Cell& cell);
    void text(std::string_view text);
    void flushWhenFull();

    const Table& m_table;
    Output m_output;
    std::string m_buffer;
    bool m_started = false;
};

} // namespace esiti
