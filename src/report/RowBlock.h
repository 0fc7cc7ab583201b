#pragma once

#include <array>
#include <string>
#include <string_view>

namespace esiti {

// Where a lot's block of rows is built: its main row from memBodyTemplate, then
// additional rows from memBodyTemplateAP. Values are escaped for the page as they
// are filled.
class RowBlock {
public:
    virtual ~RowBlock() = default;
    // Fills the open occurrences of `placeholder` with `value`.
    virtual void fill(std::string_view placeholder, std::string_view value) = 0;
    // Appends an additional row with its four participant cells; its winner cells
    // stay open under their placeholders numbered with the row's number.
    virtual void appendRow(const std::array<std::string_view, 4>& participantCells) = 0;
    // Fills the winner cell of additional row `row` whose un-numbered placeholder
    // is `winnerPlaceholder`.
    virtual void fillNumbered(int row, std::string_view winnerPlaceholder, std::string_view value)
        = 0;
    // Writes the block's text at the end of `out`.
    virtual void appendTo(std::string& out) const = 0;
};

} // namespace esiti
