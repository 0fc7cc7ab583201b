#pragma once

#include "Amount.h"
#include "Names.h"
#include "ReportProgress.h"
#include "StreamingReader.h"
#include "Table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace esiti {

// The figures of an esiti file as the export counts them.
struct ExportTotals {
    std::size_t lots = 0;
    // Single participants and participating groupings, counted one each, as
    // the check's summary counts them; the same of the winners.
    std::size_t participants = 0;
    std::size_t winners = 0;
    AmountTotal awarded; // the valid amounts only
    AmountTotal paid;
    std::map<std::string, std::size_t> procedures; // lots by their label as written
};

// A metadata element's text, for the summary.
struct MetadataItem {
    std::string_view label; // in the run's language
    std::string_view element; // the dataset's spelling of its element
    bool isDate = false;
    std::string text;
    std::uint32_t line = 0;
};

// Reads an esiti document, as the streaming reader shows it, into the rows of
// the Lotti and Soggetti tables (either sink may be null), one lot at a time,
// and keeps what the summary needs. The progress sink is told of the lots.
class TableReader : public DocumentVisitor {
public:
    TableReader(TableSink* lots, TableSink* parties, ReportProgress& progress);

    void metadata(const Node& metadata) override;
    void beginData(const Node& data, std::size_t childCount) override;
    void lot(std::size_t index, const Node& lot) override;
    void reading() override { m_progress.stillReading(); }

    const ExportTotals& totals() const { return m_totals; }
    const std::vector<MetadataItem>& metadataItems() const { return m_metadata; }
    // The text of one of the metadata's elements (format::metadata), as written;
    // "" before the metadata or for none.
    std::string_view metadataText(const format::MetadataName& name) const;
    // While a row is handed on: the line of its lot's element, and for a party's
    // row the party's key (partyKey) or "".
    std::uint32_t lotLine() const { return m_lotLine; }
    const std::string& partyKey() const { return m_partyKey; }

private:
    // The element's text, "" for none; it lives until the next lot.
    std::string_view text(const Node* element);
    void partyRow(
        const Node& party, bool winner, std::size_t grouping, const Cell& lot, const Cell& cig);

    TableSink* m_lots;
    TableSink* m_parties;
    ReportProgress& m_progress;
    ExportTotals m_totals;
    std::vector<MetadataItem> m_metadata;
    // Texts joined from several pieces; a deque, so that they never move.
    std::deque<std::string> m_joined;
    std::size_t m_joinedUsed = 0;
    std::unordered_set<std::string> m_winnerKeys; // of the lot
    std::string m_winnerNames; // of the lot, joined by "; "
    std::array<Cell, 2> m_lotAmounts; // awarded and paid
    std::uint32_t m_lotLine = 0;
    std::string m_partyKey;
};

} // namespace esiti
