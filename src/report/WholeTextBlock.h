#pragma once

#include "RowBlock.h"

#include <string>

namespace esiti {

// The block kept as one text, every substitution made in the whole of it: the
// templates' rule word for word. A value that holds a placeholder's text is then
// replaced by a later substitution, as the rule says.
class WholeTextBlock : public RowBlock {
public:
    WholeTextBlock();
    void fill(std::string_view placeholder, std::string_view value) override;
    void appendRow(const std::array<std::string_view, 4>& participantCells) override;
    void fillNumbered(int row, std::string_view winnerPlaceholder, std::string_view value) override;
    void appendTo(std::string& out) const override { out += m_text; }

private:
    std::string m_text;
    int m_rows = 0; // additional rows appended
};

} // namespace esiti
