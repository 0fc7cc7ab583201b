#pragma once

#include "Table.h"

#include <string>
#include <vector>

namespace esiti {

class TableReader;

// Rows of one file into a table of many files: each is led by the file's name
// and its dataset's body and year, as the file's reader has read them so far.
class RowsOfFile : public TableSink {
public:
    RowsOfFile(TableSink& table, std::string fileName, const TableReader& reader);

    void row(std::span<const Cell> cells) override;

private:
    TableSink& m_table;
    std::string m_fileName;
    const TableReader& m_reader;
    std::vector<Cell> m_cells;
};

} // namespace esiti
