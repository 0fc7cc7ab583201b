#pragma once

#include "RowBlock.h"

#include <array>
#include <cstddef>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace esiti {

// A lot's block of rows kept as the templates' pieces with their placeholder
// slots filled, so that each substitution touches only the row it concerns and
// the block is written out once, in time linear in its rows. It gives the bytes
// of WholeTextBlock as long as no filled value holds "#": then the only
// placeholder texts in the block are the templates' own.
class SlottedBlock : public RowBlock {
public:
    SlottedBlock();

    // Only the main row has un-numbered placeholders; one already filled stays.
    void fill(std::string_view placeholder, std::string_view value) override;
    void appendRow(const std::array<std::string_view, 4>& participantCells) override;
    // Nothing when the row does not exist or the cell is filled.
    void fillNumbered(int row, std::string_view winnerPlaceholder, std::string_view value) override;
    void appendTo(std::string& text) const override;

    static constexpr std::size_t MainSlots = 18;

private:
    // A filled cell: where its escaped value stands in `m_values`.
    struct Cell {
        bool filled = false;
        std::size_t offset = 0;
        std::size_t size = 0;
    };
    struct Row {
        std::array<Cell, 4> participantCells;
        std::array<Cell, 4> winnerCells;
    };

    Cell keep(std::string_view value);
    std::string_view valueOf(const Cell& cell) const
    {
        return std::string_view(m_values).substr(cell.offset, cell.size);
    }

    std::array<Cell, MainSlots> m_main{};
    std::pmr::vector<Row> m_rows;
    std::pmr::string m_values; // every filled cell's value, one after the other
};

} // namespace esiti
