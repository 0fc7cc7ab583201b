/*
 * Builds a lot's rows without searching the text again for each value. Both templates are cut once
 * into literal pieces and numbered slots; fills store escaped values in one shared buffer and note
 * their ranges in cells; appendTo then walks the pieces and writes everything in one pass. Filled
 * values are never scanned for placeholders, so appendLotRows picks this class only for lots whose
 * values hold no "#".
 */
#include "SlottedBlock.h"

#include "AsciiCase.h"
#include "LargeBlockMemory.h"
#include "Placeholders.h"
#include "Templates.h"

#include <algorithm>

namespace esiti {

namespace {

// The index here is the slot number in m_main; cut and slotOf both take it from this list, so the
// order is free.
constexpr std::array<std::string_view, SlottedBlock::MainSlots> mainPlaceholders
    = {"#rowspan#", "#cig#", "#strutturaProponenteCF#", "#strutturaProponenteDen#", "#oggetto#",
        "#sceltaContraente#", "#importoAggiudicazione#", "#dataInizio#", "#dataFine#",
        "#importoSommeLiquidate#", "#partecipanteNum#", "#partecipanteCF#", "#partecipanteRagSoc#",
        "#partecipanteRuolo#", "#aggiudicatarioNum#", "#aggiudicatarioCF#",
        "#aggiudicatarioRagSoc#", "#aggiudicatarioRuolo#"};
// Slots 0 to 3 are the participant cells, 4 to 7 the winner cells.
constexpr std::array<std::string_view, 8> rowPlaceholders = [] {
    std::array<std::string_view, 8> all{};
    for (std::size_t i = 0; i < 4; ++i) {
        all[i] = participantPlaceholders[i];
        all[4 + i] = winnerPlaceholders[i];
    }
    return all;
}();

// A template cut at its placeholders, once per program run.
struct Piece {
    std::string_view text; // literal text, or the placeholder as the template writes it
    int slot = -1; // the placeholder's index in the list, -1 for literal text
};

// The pieces are views into `text`: a copy's pieces would still point into the original's buffer.
struct CutTemplate {
    std::string text;
    std::vector<Piece> pieces;
};

// With the main list, "a#cig#b" becomes "a" (-1), "#cig#" (1), "b" (-1). A placeholder occurring
// twice gives two pieces with the same slot.
template <std::size_t N>
CutTemplate cut(Template which, const std::array<std::string_view, N>& placeholders)
{
    CutTemplate result{TemplateText(which), {}};
    const std::string_view text = result.text;
    struct Found {
        std::size_t position;
        std::size_t length;
        int slot;
    };
    std::vector<Found> found;
    for (std::size_t slot = 0; slot < N; ++slot) {
        for (std::size_t pos = findIgnoringAsciiCase(text, placeholders[slot], 0);
             pos != std::string_view::npos;
             pos = findIgnoringAsciiCase(text, placeholders[slot], pos + placeholders[slot].size()))
            found.push_back({pos, placeholders[slot].size(), static_cast<int>(slot)});
    }
    // Matches were collected placeholder by placeholder; the cutting below needs them in text
    // order, or `f.position - copied` would wrap around.
    std::sort(found.begin(), found.end(),
        [](const Found& a, const Found& b) { return a.position < b.position; });
    std::size_t copied = 0;
    for (const Found& f : found) {
        result.pieces.push_back({text.substr(copied, f.position - copied), -1});
        result.pieces.push_back({text.substr(f.position, f.length), f.slot});
        copied = f.position + f.length;
    }
    result.pieces.push_back({text.substr(copied), -1});
    return result;
}

const CutTemplate& mainTemplate()
{
    static const CutTemplate cutText = cut(Template::memBodyTemplate, mainPlaceholders);
    return cutText;
}

const CutTemplate& rowTemplate()
{
    static const CutTemplate cutText = cut(Template::memBodyTemplateAP, rowPlaceholders);
    return cutText;
}

template <std::size_t N>
int slotOf(const std::array<std::string_view, N>& placeholders, std::string_view placeholder)
{
    const auto it = std::find(placeholders.begin(), placeholders.end(), placeholder);
    return it == placeholders.end() ? -1 : static_cast<int>(it - placeholders.begin());
}

} // namespace

// Rows and values of a lot with thousands of participants run to megabytes.
SlottedBlock::SlottedBlock()
    : m_rows(&largeBlocks())
    , m_values(&largeBlocks())
{
}

// Keeps an offset, not a view, because m_values may move as it grows. An empty value still marks
// its cell filled.
SlottedBlock::Cell SlottedBlock::keep(std::string_view value)
{
    const std::size_t offset = m_values.size();
    appendEscapedHtml(m_values, value);
    return {true, offset, m_values.size() - offset};
}

void SlottedBlock::fill(std::string_view placeholder, std::string_view value)
{
    const int slot = slotOf(mainPlaceholders, placeholder);
    // The first value wins, so buildLot's closing "---" reaches only the cells that nothing filled
    // before.
    if (slot >= 0 && !m_main[slot].filled)
        m_main[slot] = keep(value);
}

void SlottedBlock::appendRow(const std::array<std::string_view, 4>& participantCells)
{
    Row& row = m_rows.emplace_back();
    for (std::size_t i = 0; i < participantCells.size(); ++i)
        row.participantCells[i] = keep(participantCells[i]);
}

void SlottedBlock::fillNumbered(int row, std::string_view winnerPlaceholder, std::string_view value)
{
    // Winner slots 4 to 7 become 0 to 3; participant and unknown placeholders turn negative and
    // are ignored.
    const int slot = slotOf(rowPlaceholders, winnerPlaceholder) - 4;
    // Callers may overshoot: for three single participants and no winner, addWinnerRows asks for
    // rows 0 to 3, though only additional rows 1 and 2 exist.
    if (row < 1 || row > static_cast<int>(m_rows.size()) || slot < 0)
        return;
    Cell& cell = m_rows[row - 1].winnerCells[slot];
    if (!cell.filled)
        cell = keep(value);
}

void SlottedBlock::appendTo(std::string& text) const
{
    // A main slot never filled keeps its placeholder, spelled as the template has it.
    for (const Piece& piece : mainTemplate().pieces)
        text += piece.slot < 0 || !m_main[piece.slot].filled ? piece.text
                                                             : valueOf(m_main[piece.slot]);
    for (std::size_t n = 0; n < m_rows.size(); ++n) {
        const Row& row = m_rows[n];
        for (const Piece& piece : rowTemplate().pieces) {
            if (piece.slot < 0) {
                text += piece.text;
            } else if (piece.slot < 4) {
                // Needs no `filled` check: appendRow fills all four participant cells.
                text += valueOf(row.participantCells[piece.slot]);
            } else if (const Cell& cell = row.winnerCells[piece.slot - 4]; cell.filled) {
                text += valueOf(cell);
            } else {
                // Still open: the numbered placeholder.
                appendNumberedPlaceholder(text, rowPlaceholders[piece.slot], int(n + 1));
            }
        }
    }
}

} // namespace esiti
