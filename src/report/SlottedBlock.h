#pragma once

#include <array>
#include <optional>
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

    // Fills the main row's open occurrences of `placeholder`; `value` is inserted
    // as it is. A placeholder that the main row lacks, or already filled, stays.
    void fillMain(std::string_view placeholder, std::string_view value);
    // Appends an additional row with its four participant cells; its winner cells
    // stay open under their numbered placeholders.
    void appendRow(const std::array<std::string, 4>& participantCells);
    // Fills the winner cell of additional row `row` whose un-numbered placeholder is
    // `winnerPlaceholder`; nothing when the row does not exist or the cell is filled.
    void fillWinner(int row, std::string_view winnerPlaceholder, std::string_view value);

    // Writes the block's text at the end of `text`.
    void appendTo(std::string& text) const;

private:
    struct Row {
        std::array<std::string, 4> participantCells;
        std::array<std::optional<std::string>, 4> winnerCells;
    };
    std::vector<std::optional<std::string>> m_main;
    std::vector<Row> m_rows;
};

} // namespace esiti
