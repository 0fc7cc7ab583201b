#pragma once

#include <array>
#include <cstddef>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace esiti {

// A lot's block of rows kept as the templates' pieces with their placeholder
// slots filled, so that each substitution touches only the row it concerns and
// the block is written out once. It gives the bytes of whole-text substitution
// as long as no inserted value holds "#": then the only placeholder texts in the
// block are the templates' own.
class SlottedBlock {
public:
    SlottedBlock();

    // Fills the main row's open occurrences of `placeholder` with `value`, escaped
    // for the page. A placeholder that the main row lacks, or already filled, stays.
    void fillMain(std::string_view placeholder, std::string_view value);
    // Appends an additional row with its four participant cells, escaped; its
    // winner cells stay open under their numbered placeholders.
    void appendRow(const std::array<std::string_view, 4>& participantCells);
    // Fills the winner cell of additional row `row` whose un-numbered placeholder is
    // `winnerPlaceholder`, escaped; nothing when the row does not exist or the cell
    // is filled.
    void fillWinner(int row, std::string_view winnerPlaceholder, std::string_view value);

    // Writes the block's text at the end of `text`.
    void appendTo(std::string& text) const;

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
