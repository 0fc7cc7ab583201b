#pragma once

#include "Cell.h"

#include <span>
#include <string_view>

namespace esiti {

struct Column {
    std::string_view header;
    double width; // in characters, as a spreadsheet measures columns
};

// A table of the export: the sheet's name and its columns.
struct Table {
    std::string_view name;
    std::span<const Column> columns;
};

// One row per lot, in file order.
extern const Table lotTable;
// One row per party as it appears: each participant, each member of a
// participating grouping, each winner, each member of a winning grouping.
extern const Table partyTable;
// The dataset's metadata and figures: section, item, value.
extern const Table summaryTable;
// The check's findings.
extern const Table findingTable;

// Takes the rows of a table, each with one cell per column.
class TableSink {
public:
    virtual ~TableSink() = default;
    virtual void row(std::span<const Cell> cells) = 0;
};

} // namespace esiti
