/*
 * Builds a block from the body template and grows it by one numbered row per appendRow(). Later
 * substitutions run over all the text gathered so far, so a row must be appended before
 * fillNumbered() can reach it.
 */
#include "WholeTextBlock.h"

#include "Placeholders.h"
#include "Templates.h"

namespace esiti {

WholeTextBlock::WholeTextBlock()
    : m_text(TemplateText(Template::memBodyTemplate))
{
}

void WholeTextBlock::fill(std::string_view placeholder, std::string_view value)
{
    m_text = substituteValue(m_text, placeholder, value);
}

void WholeTextBlock::appendRow(const std::array<std::string_view, 4>& participantCells)
{
    std::string row = TemplateText(Template::memBodyTemplateAP);
    const int rowNumber = ++m_rows;
    for (std::size_t i = 0; i < participantCells.size(); ++i)
        row = substituteValue(row, participantPlaceholders[i], participantCells[i]);
    // Numbered while the row is still apart from m_text, so placeholders already in the block keep
    // their names.
    for (std::string_view placeholder : winnerPlaceholders)
        row = ReplacePlaceholder(row, placeholder, numberedPlaceholder(placeholder, rowNumber));
    m_text += row;
}

void WholeTextBlock::fillNumbered(
    int row, std::string_view winnerPlaceholder, std::string_view value)
{
    m_text = substituteValue(m_text, numberedPlaceholder(winnerPlaceholder, row), value);
}

} // namespace esiti
