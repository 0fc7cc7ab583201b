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
    // The same led by a body and a year known beforehand (the checks across
    // files, told once every file is read).
    RowsOfFile(TableSink& table, std::string fileName, std::string publisher, std::string year);

    void row(std::span<const Cell> cells) override;

private:
    TableSink& m_table;
    std::string m_fileName;
    const TableReader* m_reader = nullptr;
    std::string m_publisher;
    std::string m_year;
    std::vector<Cell> m_cells;
};

} // namespace esiti
