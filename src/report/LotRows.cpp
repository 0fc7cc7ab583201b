#include "LotRows.h"

#include "Templates.h"
#include "XmlDocument.h"

#include <algorithm>
#include <array>

namespace esiti {

namespace {

constexpr std::array<std::string_view, 4> participantPlaceholders
    = {"#partecipanteNum#", "#partecipanteCF#", "#partecipanteRagSoc#", "#partecipanteRuolo#"};
constexpr std::array<std::string_view, 4> winnerPlaceholders = {
    "#aggiudicatarioNum#", "#aggiudicatarioCF#", "#aggiudicatarioRagSoc#", "#aggiudicatarioRuolo#"};

// The placeholder of additional row n: "#aggiudicatarioCF#" becomes "#aggiudicatarioCF3#".
std::string numbered(std::string_view placeholder, int row)
{
    std::string result(placeholder.substr(0, placeholder.size() - 1));
    result += std::to_string(row);
    result += '#';
    return result;
}

// The element text, or `whenEmpty` when the element has no child node.
std::string_view textOr(const Node& element, std::string_view whenEmpty)
{
    return element.hasChildNodes() ? element.elementText() : whenEmpty;
}

void substitute(LotRowState& state, std::string_view placeholder, std::string_view value)
{
    if (state.slots)
        state.slots->fillMain(placeholder, value);
    else
        state.rowText = SubstituteValue(state.rowText, placeholder, value);
}

// A winner cell of additional row `row`, under its numbered placeholder.
void substituteNumbered(
    LotRowState& state, int row, std::string_view winnerPlaceholder, std::string_view value)
{
    if (state.slots)
        state.slots->fillWinner(row, winnerPlaceholder, value);
    else
        state.rowText = SubstituteValue(state.rowText, numbered(winnerPlaceholder, row), value);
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

void buildLot(const Node& lot, bool wholeText, std::string& out);

void clearParty(LotRowState& state)
{
    state.partyTaxCode.clear();
    state.partyName.clear();
    state.partyRole.clear();
}

void writeParticipantIntoMainRow(LotRowState& state, int number)
{
    const std::array<std::string, 4> cells
        = {std::to_string(number), state.partyTaxCode, state.partyName, state.partyRole};
    for (std::size_t i = 0; i < cells.size(); ++i)
        substitute(state, participantPlaceholders[i], cells[i]);
}

// Row 0 is the main row; n > 0 is additional row n.
void writeWinnerIntoRow(LotRowState& state, int row)
{
    const std::array<std::string_view, 4> cells
        = {"---", state.partyTaxCode, state.partyName, state.partyRole};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (row == 0)
            substitute(state, winnerPlaceholders[i], cells[i]);
        else
            substituteNumbered(state, row, winnerPlaceholders[i], cells[i]);
    }
}

// The first winner of the lot goes into the main row, winner n + 1 into additional
// row n. Rows with "--" participant cells are added until that row exists, so no
// winner is ever lost and the row span counts only rows that exist.
void writeNextWinner(LotRowState& state)
{
    const int row = state.nextWinnerRow - 1;
    while (state.additionalRows < row)
        AppendAdditionalRow(state, "--", "--", "--", "--");
    writeWinnerIntoRow(state, row);
    ++state.nextWinnerRow;
}

void setDates(LotRowState& state, const Node& tempiCompletamento)
{
    std::string start;
    std::string end;
    for (std::size_t i = 0; i < tempiCompletamento.childCount(); ++i) {
        const Node& date = *tempiCompletamento.child(i);
        if (date.name() == "dataInizio")
            start = date.elementText();
        else if (date.name() == "dataUltimazione")
            end = date.elementText();
    }
    substitute(state, "#dataInizio#", start);
    substitute(state, "#dataFine#", end);
}

void setProposingBody(LotRowState& state, const Node& strutturaProponente)
{
    // Taken by position, whatever the children's names.
    const Node* taxCode = strutturaProponente.child(0);
    const Node* name = strutturaProponente.child(1);
    substitute(state, "#strutturaProponenteCF#", taxCode ? taxCode->elementText() : "");
    substitute(state, "#strutturaProponenteDen#", name ? name->elementText() : "");
}

} // namespace

std::string BuildLotRows(const Node& lot)
{
    std::string block;
    AppendLotRows(lot, block);
    return block;
}

void AppendLotRows(const Node& lot, std::string& out)
{
    // A value holding "#" may hold a placeholder's text, which later substitutions
    // of the whole text would replace: only then is the whole text needed.
    buildLot(lot, anyValueHoldsHash(lot), out);
}

std::string BuildLotRowsWholeText(const Node& lot)
{
    std::string block;
    buildLot(lot, true, block);
    return block;
}

namespace {

void buildLot(const Node& lot, bool wholeText, std::string& out)
{
    LotRowState state;
    if (wholeText)
        state.rowText = TemplateText(Template::memBodyTemplate);
    else
        state.slots.emplace();
    for (std::size_t i = 0; i < lot.childCount(); ++i) {
        const Node& field = *lot.child(i);
        const std::string_view name = field.name();
        if (name == "cig")
            substitute(state, "#cig#", field.elementText());
        else if (name == "strutturaProponente")
            setProposingBody(state, field);
        else if (name == "oggetto")
            substitute(state, "#oggetto#", field.elementText());
        else if (name == "sceltaContraente")
            substitute(state, "#sceltaContraente#", field.elementText());
        else if (name == "importoAggiudicazione")
            substitute(state, "#importoAggiudicazione#", textOr(field, "---"));
        else if (name == "importoSommeLiquidate")
            substitute(state, "#importoSommeLiquidate#", textOr(field, "---"));
        else if (name == "tempiCompletamento")
            setDates(state, field);
        else if (name == "partecipanti")
            AddParticipantRows(state, field);
        else if (name == "aggiudicatari")
            AddWinnerRows(state, field);
    }
    for (std::string_view placeholder : participantPlaceholders)
        substitute(state, placeholder, "---");
    for (std::string_view placeholder : winnerPlaceholders)
        substitute(state, placeholder, "---");
    if (state.slots)
        state.slots->appendTo(out);
    else
        out += state.rowText;
}

} // namespace

void ReadPartyFields(LotRowState& state, const Node& party, bool readRole)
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

void AppendAdditionalRow(LotRowState& state, std::string_view number, std::string_view taxCode,
    std::string_view name, std::string_view role)
{
    if (state.slots) {
        ++state.additionalRows;
        state.slots->appendRow({number, taxCode, name, role});
        return;
    }
    std::string row = TemplateText(Template::memBodyTemplateAP);
    const int rowNumber = ++state.additionalRows;
    const std::array<std::string_view, 4> cells = {number, taxCode, name, role};
    for (std::size_t i = 0; i < cells.size(); ++i)
        row = SubstituteValue(row, participantPlaceholders[i], cells[i]);
    for (std::string_view placeholder : winnerPlaceholders)
        row = ReplacePlaceholder(row, placeholder, numbered(placeholder, rowNumber));
    state.rowText += row;
}

void AddParticipantRows(LotRowState& state, const Node& partecipanti)
{
    for (std::size_t k = 0; k < partecipanti.childCount(); ++k) {
        const Node& participant = *partecipanti.child(k);
        const int number = static_cast<int>(k) + 1;
        clearParty(state);
        if (participant.name() == "raggruppamento") {
            for (std::size_t m = 0; m < participant.childCount(); ++m) {
                clearParty(state);
                ReadPartyFields(state, *participant.child(m), true);
                if (k == 0 && m == 0)
                    writeParticipantIntoMainRow(state, number);
                else
                    AppendAdditionalRow(state, std::to_string(number), state.partyTaxCode,
                        state.partyName, state.partyRole);
                ++state.nextParticipantRow;
            }
        } else if (participant.name() == "partecipante") {
            ReadPartyFields(state, participant, false);
            if (k == 0)
                writeParticipantIntoMainRow(state, number);
            else
                AppendAdditionalRow(
                    state, std::to_string(number), state.partyTaxCode, state.partyName, "");
            ++state.nextParticipantRow;
        }
    }
}

void AddWinnerRows(LotRowState& state, const Node& aggiudicatari)
{
    for (std::size_t w = 0; w < aggiudicatari.childCount(); ++w) {
        const Node& winner = *aggiudicatari.child(w);
        if (winner.name() == "aggiudicatarioRaggruppamento") {
            for (std::size_t m = 0; m < winner.childCount(); ++m) {
                clearParty(state);
                ReadPartyFields(state, *winner.child(m), true);
                writeNextWinner(state);
            }
        } else if (winner.name() == "aggiudicatario") {
            clearParty(state);
            ReadPartyFields(state, winner, false);
            writeNextWinner(state);
        }
    }

    const int rows = std::max(std::max(state.nextParticipantRow, state.nextWinnerRow) - 1, 1);
    substitute(state, "#rowspan#", std::to_string(rows));
    for (int n = state.nextWinnerRow - 1; n <= state.nextParticipantRow - 1; ++n) {
        for (std::string_view placeholder : winnerPlaceholders)
            substituteNumbered(state, n, placeholder, "---");
    }
}

} // namespace esiti
