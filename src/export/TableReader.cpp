/*
 * Turns a streamed document into table rows and running totals. The metadata is copied into items
 * that outlast its element; each lot is then handled whole, in a fixed order: winners' keys and
 * names, the lot's amounts, the rows of participants, the rows of winners, the totals and last the
 * lot's own row. Texts that had to be joined live in a pool of buffers that starts over at each
 * lot. A null sink gets no rows, but the totals are counted all the same.
 */
#include "TableReader.h"

#include "Names.h"
#include "Node.h"
#include "NodeText.h"
#include "OutputPhrases.h"
#include "Parties.h"
#include "XsdValues.h"

#include <array>

namespace esiti {

namespace {

using format::childNamed;
using format::localName;
namespace names = format::names;
namespace metadataNames = format::metadata;

// metadataText() finds a field by the address of its name, so the name must stay a reference; a
// copy would have an address of its own and never match.
struct MetadataField {
    Phrase label;
    const format::MetadataName& name;
    bool isDate;
};

// metadata() makes one item for each entry, in this order, even when the element is missing.
// metadataText() relies on both lists sharing their index.
constexpr std::array metadataFields{
    MetadataField{phrases::MetadataTitle, metadataNames::Title, false},
    MetadataField{phrases::MetadataAbstract, metadataNames::Abstract, false},
    MetadataField{phrases::MetadataPublished, metadataNames::Published, true},
    MetadataField{phrases::HeaderPublisher, metadataNames::Publisher, false},
    MetadataField{phrases::MetadataUpdated, metadataNames::Updated, true},
    MetadataField{phrases::HeaderReferenceYear, metadataNames::ReferenceYear, false},
    MetadataField{phrases::MetadataUrl, metadataNames::Url, false},
    MetadataField{phrases::MetadataLicence, metadataNames::Licence, false},
};

std::uint32_t lineOf(const Node* element)
{
    return element ? element->line() : 0;
}

} // namespace

TableReader::TableReader(TableSink* lots, TableSink* parties, ReportProgress& progress)
    : m_lots(lots)
    , m_parties(parties)
    , m_progress(progress)
{
}

void TableReader::metadata(const Node& metadata)
{
    // A second call replaces the items; adding to them would break the match by index with
    // metadataFields.
    m_metadata.clear();
    for (const MetadataField& field : metadataFields) {
        MetadataItem item{field.label.text(), field.name.spellings[0], field.isDate, {}, 0};
        if (const Node* element = format::metadataField(metadata, field.name)) {
            item.text = format::textOf(*element);
            item.line = element->line();
        }
        m_metadata.push_back(std::move(item));
    }
}

// The result is a view into m_metadata and ends with the next call of metadata(). The loop's
// second bound covers the time before the first call, when there are no items yet.
std::string_view TableReader::metadataText(const format::MetadataName& name) const
{
    for (std::size_t i = 0; i < metadataFields.size() && i < m_metadata.size(); ++i) {
        if (&metadataFields[i].name == &name)
            return m_metadata[i].text;
    }
    return {};
}

void TableReader::beginData(const Node&, std::size_t childCount)
{
    m_progress.BeginLots(childCount);
}

std::string_view TableReader::text(const Node* element)
{
    if (!element)
        return {};
    if (m_joinedUsed == m_joined.size())
        m_joined.emplace_back();
    std::string& buffer = m_joined[m_joinedUsed];
    const std::string_view value = format::textOf(*element, buffer);
    // A buffer counts as taken only when the text really lies in it; otherwise the next call gets
    // the same buffer again.
    if (!value.empty() && value.data() == buffer.data())
        ++m_joinedUsed;
    return value;
}

void TableReader::lot(std::size_t index, const Node& lot)
{
    m_progress.LotReached(index);
    // Progress is told before this test, so a node that is no lot still moves it, but takes no lot
    // number and adds nothing to the totals.
    if (lot.kind() != NodeKind::Element || localName(lot) != names::Lot)
        return;
    // Gives back the buffers of the lot before, so views of its joined texts must not be used from
    // here on.
    m_joinedUsed = 0;
    m_lotLine = lot.line();
    // Numbered from 1 by the lots met, not by index: two lots with another element between them
    // are still 1 and 2.
    const Cell number = numberCell(static_cast<double>(++m_totals.lots));
    const Node* cigElement = childNamed(lot, names::Cig);
    const Cell cig = textCell(text(cigElement), lineOf(cigElement));

    // The winners first: each participant's row tells whether it is among them.
    m_winnerKeys.clear();
    m_winnerNames.clear();
    format::forEachParty(lot, format::Winners, [&](const Node& party, std::size_t) {
        // A winner without a key cannot be matched with a participant, so it is left out of the
        // set; its name is still listed.
        if (std::string key = format::partyKey(party); !key.empty())
            m_winnerKeys.insert(std::move(key));
        // The name is copied into m_winnerNames at once, so its buffer can be given back after
        // each winner and one serves them all.
        const std::size_t used = m_joinedUsed;
        const std::string_view name = text(childNamed(party, names::PartyName));
        if (!name.empty())
            m_winnerNames.append(m_winnerNames.empty() ? "" : "; ").append(name);
        m_joinedUsed = used;
    });

    // Each party's row carries its lot's amounts, for tables of many lots.
    const Node* awarded = childNamed(lot, names::Awarded);
    const Node* paid = childNamed(lot, names::Paid);
    const std::string_view awardedText = text(awarded);
    const std::string_view paidText = text(paid);
    // Must be set before the loops over the parties, because partyRow() puts these two cells in
    // each row.
    m_lotAmounts = {amountCell(awardedText, lineOf(awarded)), amountCell(paidText, lineOf(paid))};

    // Counted as the check counts them: a single party, or a grouping as one.
    std::size_t participants = 0;
    std::size_t winners = 0;
    format::forEachParty(
        lot, format::Participants,
        [&](const Node& party, std::size_t grouping) {
            // A grouping's members come with a number other than 0 and add nothing here; the
            // second callback adds one for the whole grouping. Two single parties and a grouping
            // of three make 3 participants but five rows.
            participants += grouping == 0;
            partyRow(party, false, grouping, number, cig);
        },
        [&](const Node&) { ++participants; });
    format::forEachParty(
        lot, format::Winners,
        [&](const Node& party, std::size_t grouping) {
            winners += grouping == 0;
            partyRow(party, true, grouping, number, cig);
        },
        [&](const Node&) { ++winners; });
    m_totals.participants += participants;
    m_totals.winners += winners;

    const Node* body = childNamed(lot, names::Body);
    const Node* bodyCode = body ? childNamed(*body, names::BodyCode) : nullptr;
    const Node* bodyName = body ? childNamed(*body, names::BodyName) : nullptr;
    const Node* subject = childNamed(lot, names::Subject);
    const Node* procedure = childNamed(lot, names::Procedure);
    const Node* times = childNamed(lot, names::Times);
    const Node* start = times ? childNamed(*times, names::Start) : nullptr;
    const Node* end = times ? childNamed(*times, names::End) : nullptr;

    const std::string_view procedureText = text(procedure);
    // An element that is there but empty is counted under the empty label; a missing one is not
    // counted.
    if (procedure)
        ++m_totals.procedures[std::string(procedureText)];
    // A valid amount is added in cents. One that is there but not valid goes to leaveOut(), while
    // a missing element is not reported as left out.
    for (auto [node, total] :
        {std::pair{awarded, &m_totals.awarded}, std::pair{paid, &m_totals.paid}}) {
        if (const AmountReading reading = readAmount(text(node));
            reading.fault == AmountFault::None)
            total->add(reading.cents);
        else if (node)
            total->leaveOut();
    }
    // Left only here, so that the totals are complete even without a sink for lots.
    if (!m_lots)
        return;
    const std::array cells{
        number,
        cig,
        textCell(text(bodyCode), lineOf(bodyCode)),
        textCell(text(bodyName), lineOf(bodyName)),
        textCell(text(subject), lineOf(subject)),
        textCell(procedureText, lineOf(procedure)),
        m_lotAmounts[0],
        dateCell(text(start), lineOf(start)),
        dateCell(text(end), lineOf(end)),
        m_lotAmounts[1],
        numberCell(static_cast<double>(participants)),
        numberCell(static_cast<double>(winners)),
        textCell(m_winnerNames),
    };
    m_lots->row(cells);
}

void TableReader::partyRow(
    const Node& party, bool winner, std::size_t grouping, const Cell& lot, const Cell& cig)
{
    if (!m_parties)
        return;
    // The party's texts are needed only until its row is written.
    const std::size_t used = m_joinedUsed;
    const Node* code = childNamed(party, names::TaxCode);
    const Node* foreign = childNamed(party, names::ForeignCode);
    const Node* name = childNamed(party, names::PartyName);
    const Node* role = childNamed(party, names::Role);
    // Set before the row is handed on, because the sink may ask partyKey() while it takes it.
    m_partyKey = format::partyKey(party);
    std::string_view won;
    // Only a participant with a key gets a yes or no; on a winner's row, or for a participant
    // without a key, the cell is empty. The Italian term is stored because shownText() looks terms
    // up by it.
    if (!winner && !m_partyKey.empty())
        won = (m_winnerKeys.contains(m_partyKey) ? phrases::Yes : phrases::No).italian;
    const std::array cells{
        lot,
        cig,
        textCell((winner ? phrases::PartyWinner : phrases::PartyParticipant).italian),
        grouping ? numberCell(static_cast<double>(grouping)) : Cell{},
        textCell(text(code), lineOf(code)),
        textCell(text(foreign), lineOf(foreign)),
        textCell(text(name), lineOf(name)),
        textCell(text(role), lineOf(role)),
        textCell(won),
        m_lotAmounts[0],
        m_lotAmounts[1],
    };
    m_parties->row(cells);
    m_joinedUsed = used;
}

} // namespace esiti
