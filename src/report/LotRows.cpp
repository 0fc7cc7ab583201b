#include "LotRows.h"

#include "Node.h"
#include "Placeholders.h"
#include "RowBlock.h"
#include "SlottedBlock.h"
#include "WholeTextBlock.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace esiti {

namespace {

// The working state of one lot while its block of rows is built.
struct LotRowState {
    explicit LotRowState(RowBlock& rowBlock)
        : block(rowBlock)
    {
    }

    RowBlock& block;
    int nextParticipantRow = 1; // participant rows written so far, plus one
    int nextWinnerRow = 1; // winners and winning members written so far, plus one
    int additionalRows = 0; // additional rows appended; the last one carries this number
    std::string_view partyTaxCode;
    std::string_view partyName;
    std::string_view partyRole;
};

// The element text, or `whenEmpty` when the element has no child node.
std::string_view textOr(const Node& element, std::string_view whenEmpty)
{
    return element.hasChildNodes() ? element.elementText() : whenEmpty;
}

bool anyValueHoldsHash(const Node& node)
{
    if (node.value().find('#') != std::string_view::npos)
        return true;
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        if (anyValueHoldsHash(*node.child(i)))
            return true;
    }
    return false;
}

void clearParty(LotRowState& state)
{
    state.partyTaxCode = {};
    state.partyName = {};
    state.partyRole = {};
}

// Reads a party's tax code, name and, when asked, role.
void readPartyFields(LotRowState& state, const Node& party, bool readRole)
{
    for (std::size_t i = 0; i < party.childCount(); ++i) {
        const Node& field = *party.child(i);
        const std::string_view name = field.name();
        if (name == "codiceFiscale")
            state.partyTaxCode = field.elementText();
        else if (name == "identificativoFiscaleEstero")
            state.partyTaxCode = textOr(field, "---");
        else if (name == "ragioneSociale")
            state.partyName = field.elementText();
        else if (readRole && name == "ruolo")
            state.partyRole = field.elementText();
    }
}

void appendAdditionalRow(LotRowState& state, std::string_view number, std::string_view taxCode,
    std::string_view name, std::string_view role)
{
    ++state.additionalRows;
    state.block.appendRow({number, taxCode, name, role});
}

void writeParticipantIntoMainRow(LotRowState& state, int number)
{
    const std::string numberText = std::to_string(number);
    const std::array<std::string_view, 4> cells
        = {numberText, state.partyTaxCode, state.partyName, state.partyRole};
    for (std::size_t i = 0; i < cells.size(); ++i)
        state.block.fill(participantPlaceholders[i], cells[i]);
}

// Row 0 is the main row; n > 0 is additional row n.
void writeWinnerIntoRow(LotRowState& state, int row)
{
    const std::array<std::string_view, 4> cells
        = {"---", state.partyTaxCode, state.partyName, state.partyRole};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (row == 0)
            state.block.fill(winnerPlaceholders[i], cells[i]);
        else
            state.block.fillNumbered(row, winnerPlaceholders[i], cells[i]);
    }
}

// The first winner of the lot goes into the main row, winner n + 1 into additional
// row n. Rows with "--" participant cells are added until that row exists, so no
// winner is ever lost and the row span counts only rows that exist.
void writeNextWinner(LotRowState& state)
{
    const int row = state.nextWinnerRow - 1;
    while (state.additionalRows < row)
        appendAdditionalRow(state, "--", "--", "--", "--");
    writeWinnerIntoRow(state, row);
    ++state.nextWinnerRow;
}

void setDates(LotRowState& state, const Node& tempiCompletamento)
{
    std::string_view start;
    std::string_view end;
    for (std::size_t i = 0; i < tempiCompletamento.childCount(); ++i) {
        const Node& date = *tempiCompletamento.child(i);
        if (date.name() == "dataInizio")
            start = date.elementText();
        else if (date.name() == "dataUltimazione")
            end = date.elementText();
    }
    state.block.fill("#dataInizio#", start);
    state.block.fill("#dataFine#", end);
}

void setProposingBody(LotRowState& state, const Node& strutturaProponente)
{
    // Taken by position, whatever the children's names.
    const Node* taxCode = strutturaProponente.child(0);
    const Node* name = strutturaProponente.child(1);
    state.block.fill("#strutturaProponenteCF#", taxCode ? taxCode->elementText() : "");
    state.block.fill("#strutturaProponenteDen#", name ? name->elementText() : "");
}

// Writes the participants of a `partecipanti` element into the block.
void addParticipantRows(LotRowState& state, const Node& partecipanti)
{
    for (std::size_t k = 0; k < partecipanti.childCount(); ++k) {
        const Node& participant = *partecipanti.child(k);
        const int number = static_cast<int>(k) + 1;
        clearParty(state);
        if (participant.name() == "raggruppamento") {
            for (std::size_t m = 0; m < participant.childCount(); ++m) {
                clearParty(state);
                readPartyFields(state, *participant.child(m), true);
                if (k == 0 && m == 0)
                    writeParticipantIntoMainRow(state, number);
                else
                    appendAdditionalRow(state, std::to_string(number), state.partyTaxCode,
                        state.partyName, state.partyRole);
                ++state.nextParticipantRow;
            }
        } else if (participant.name() == "partecipante") {
            readPartyFields(state, participant, false);
            if (k == 0)
                writeParticipantIntoMainRow(state, number);
            else
                appendAdditionalRow(
                    state, std::to_string(number), state.partyTaxCode, state.partyName, "");
            ++state.nextParticipantRow;
        }
    }
}

// Writes the winners of an `aggiudicatari` element, then sets the lot's row span
// and fills the winner cells left over.
void addWinnerRows(LotRowState& state, const Node& aggiudicatari)
{
    for (std::size_t w = 0; w < aggiudicatari.childCount(); ++w) {
        const Node& winner = *aggiudicatari.child(w);
        if (winner.name() == "aggiudicatarioRaggruppamento") {
            for (std::size_t m = 0; m < winner.childCount(); ++m) {
                clearParty(state);
                readPartyFields(state, *winner.child(m), true);
                writeNextWinner(state);
            }
        } else if (winner.name() == "aggiudicatario") {
            clearParty(state);
            readPartyFields(state, winner, false);
            writeNextWinner(state);
        }
    }

    const int rows = std::max(std::max(state.nextParticipantRow, state.nextWinnerRow) - 1, 1);
    state.block.fill("#rowspan#", std::to_string(rows));
    for (int n = state.nextWinnerRow - 1; n <= state.nextParticipantRow - 1; ++n) {
        for (std::string_view placeholder : winnerPlaceholders)
            state.block.fillNumbered(n, placeholder, "---");
    }
}

void buildLot(const Node& lot, RowBlock& block, std::string& out)
{
    LotRowState state(block);
    for (std::size_t i = 0; i < lot.childCount(); ++i) {
        const Node& field = *lot.child(i);
        const std::string_view name = field.name();
        if (name == "cig")
            block.fill("#cig#", field.elementText());
        else if (name == "strutturaProponente")
            setProposingBody(state, field);
        else if (name == "oggetto")
            block.fill("#oggetto#", field.elementText());
        else if (name == "sceltaContraente")
            block.fill("#sceltaContraente#", field.elementText());
        else if (name == "importoAggiudicazione")
            block.fill("#importoAggiudicazione#", textOr(field, "---"));
        else if (name == "importoSommeLiquidate")
            block.fill("#importoSommeLiquidate#", textOr(field, "---"));
        else if (name == "tempiCompletamento")
            setDates(state, field);
        else if (name == "partecipanti")
            addParticipantRows(state, field);
        else if (name == "aggiudicatari")
            addWinnerRows(state, field);
    }
    for (std::string_view placeholder : participantPlaceholders)
        block.fill(placeholder, "---");
    for (std::string_view placeholder : winnerPlaceholders)
        block.fill(placeholder, "---");
    block.appendTo(out);
}

} // namespace

std::string BuildLotRows(const Node& lot)
{
    std::string block;
    appendLotRows(lot, block);
    return block;
}

void appendLotRows(const Node& lot, std::string& out)
{
    // A value holding "#" may hold a placeholder's text, which later substitutions
    // of the whole text would replace: only then is the whole text needed.
    if (anyValueHoldsHash(lot)) {
        WholeTextBlock block;
        buildLot(lot, block, out);
    } else {
        SlottedBlock block;
        buildLot(lot, block, out);
    }
}

std::string buildLotRowsWholeText(const Node& lot)
{
    std::string out;
    WholeTextBlock block;
    buildLot(lot, block, out);
    return out;
}

} // namespace esiti
