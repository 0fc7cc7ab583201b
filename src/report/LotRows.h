#pragma once

#include "SlottedBlock.h"

#include <optional>
#include <string>
#include <string_view>

namespace esiti {

class Node;

// The working state of one lot while its block of rows is built.
struct LotRowState {
    std::string rowText; // the lot's block: main row, then additional rows
    int nextParticipantRow = 1; // participant rows written so far, plus one
    int nextWinnerRow = 1; // winners and winning members written so far, plus one
    int additionalRows = 0; // additional rows appended; the last one carries this number
    std::string partyTaxCode;
    std::string partyName;
    std::string partyRole;
    // When set, the block is built in these slots instead of `rowText`, in time
    // linear in its rows; BuildLotRows uses it for lots in which no value holds "#".
    std::optional<SlottedBlock> slots;
};

// The block of table rows that stands for one child of `data`, whatever its kind.
std::string BuildLotRows(const Node& lot);

// The same block, written at the end of `out`.
void AppendLotRows(const Node& lot, std::string& out);

// The same block built by substituting in the whole text of the block every time,
// the reference that BuildLotRows must match byte for byte.
std::string BuildLotRowsWholeText(const Node& lot);

// Writes the participants of a `partecipanti` element into the block.
void AddParticipantRows(LotRowState& state, const Node& partecipanti);

// Writes the winners of an `aggiudicatari` element, then sets the lot's row span
// and fills the winner cells left over.
void AddWinnerRows(LotRowState& state, const Node& aggiudicatari);

// Appends one additional row with the given participant cells; its winner cells
// keep placeholders numbered with the row's number.
void AppendAdditionalRow(LotRowState& state, std::string_view number, std::string_view taxCode,
    std::string_view name, std::string_view role);

// Reads a party's tax code, name and, when asked, role into the state.
void ReadPartyFields(LotRowState& state, const Node& party, bool readRole);

} // namespace esiti
