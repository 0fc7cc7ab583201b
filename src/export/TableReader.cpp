#include "TableReader.h"

#include "Node.h"
#include "NodeText.h"
#include "XsdValues.h"

#include <array>

namespace esiti {

namespace {

using check::childNamed;
using check::localName;

struct MetadataField {
    std::string_view label;
    std::array<std::string_view, 2> names; // the second for the other version's spelling
    bool isDate;
};

constexpr std::array metadataFields{
    MetadataField{"Titolo", {"titolo"}, false},
    MetadataField{"Abstract", {"abstract"}, false},
    MetadataField{"Data di pubblicazione del dataset",
        {"dataPubblicazioneDataset", "dataPubbicazioneDataset"}, true},
    MetadataField{"Ente pubblicatore", {"entePubblicatore"}, false},
    MetadataField{
        "Data dell'ultimo aggiornamento del dataset", {"dataUltimoAggiornamentoDataset"}, true},
    MetadataField{"Anno di riferimento", {"annoRiferimento"}, false},
    MetadataField{"URL del file", {"urlFile"}, false},
    MetadataField{"Licenza", {"licenza"}, false},
};

bool isElement(const Node& node, std::string_view name)
{
    return node.kind() == NodeKind::Element && localName(node) == name;
}

std::uint32_t lineOf(const Node* element)
{
    return element ? element->line() : 0;
}

// Calls visit(party, grouping) for every party of a list of participants or of
// winners, in file order: single parties with grouping 0, members of a grouping
// with its number among the list's groupings, counted from 1.
template <typename Visit>
void forEachParty(
    const Node& list, std::string_view groupingName, std::string_view singleName, Visit visit)
{
    std::size_t groupings = 0;
    for (std::size_t i = 0; i < list.childCount(); ++i) {
        const Node& entry = *list.child(i);
        if (isElement(entry, singleName)) {
            visit(entry, 0);
        } else if (isElement(entry, groupingName)) {
            ++groupings;
            for (std::size_t k = 0; k < entry.childCount(); ++k) {
                if (isElement(*entry.child(k), "membro"))
                    visit(*entry.child(k), groupings);
            }
        }
    }
}

// A party's identifier as the check compares parties: its codice fiscale, else
// its foreign identifier, without blanks around and in upper case; "" for none.
std::string partyKey(const Node& party)
{
    const Node* code = childNamed(party, "codiceFiscale");
    const Node* identifier = code ? code : childNamed(party, "identificativoFiscaleEstero");
    if (!identifier)
        return {};
    std::string key(trimBlanks(check::textOf(*identifier)));
    for (char& c : key)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return key;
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
    m_metadata.clear();
    for (const MetadataField& field : metadataFields) {
        MetadataItem item{field.label, field.isDate, {}, 0};
        for (std::string_view name : field.names) {
            if (const Node* element = name.empty() ? nullptr : childNamed(metadata, name)) {
                item.text = check::textOf(*element);
                item.line = element->line();
                break;
            }
        }
        m_metadata.push_back(std::move(item));
    }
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
    const std::string_view value = check::textOf(*element, buffer);
    if (!value.empty() && value.data() == buffer.data())
        ++m_joinedUsed;
    return value;
}

void TableReader::lot(std::size_t index, const Node& lot)
{
    m_progress.LotReached(index);
    if (!isElement(lot, "lotto"))
        return;
    m_joinedUsed = 0;
    const Cell number = numberCell(static_cast<double>(++m_totals.lots));
    const Node* cigElement = childNamed(lot, "cig");
    const Cell cig = textCell(text(cigElement), lineOf(cigElement));

    // The winners first: each participant's row tells whether it is among them.
    m_winnerKeys.clear();
    m_winnerNames.clear();
    for (std::size_t i = 0; i < lot.childCount(); ++i) {
        if (!isElement(*lot.child(i), "aggiudicatari"))
            continue;
        forEachParty(*lot.child(i), "aggiudicatarioRaggruppamento", "aggiudicatario",
            [&](const Node& party, std::size_t) {
                if (std::string key = partyKey(party); !key.empty())
                    m_winnerKeys.insert(std::move(key));
                const std::size_t used = m_joinedUsed;
                const std::string_view name = text(childNamed(party, "ragioneSociale"));
                if (!name.empty())
                    m_winnerNames.append(m_winnerNames.empty() ? "" : "; ").append(name);
                m_joinedUsed = used;
            });
    }

    std::size_t participants = 0;
    std::size_t winners = 0;
    for (std::size_t i = 0; i < lot.childCount(); ++i) {
        const Node& list = *lot.child(i);
        if (isElement(list, "partecipanti")) {
            forEachParty(list, "raggruppamento", "partecipante",
                [&](const Node& party, std::size_t grouping) {
                    ++participants;
                    partyRow(party, false, grouping, number, cig);
                });
        } else if (isElement(list, "aggiudicatari")) {
            forEachParty(list, "aggiudicatarioRaggruppamento", "aggiudicatario",
                [&](const Node& party, std::size_t grouping) {
                    ++winners;
                    partyRow(party, true, grouping, number, cig);
                });
        }
    }
    m_totals.participants += participants;
    m_totals.winners += winners;

    const Node* body = childNamed(lot, "strutturaProponente");
    const Node* bodyCode = body ? childNamed(*body, "codiceFiscaleProp") : nullptr;
    const Node* bodyName = body ? childNamed(*body, "denominazione") : nullptr;
    const Node* subject = childNamed(lot, "oggetto");
    const Node* procedure = childNamed(lot, "sceltaContraente");
    const Node* awarded = childNamed(lot, "importoAggiudicazione");
    const Node* times = childNamed(lot, "tempiCompletamento");
    const Node* start = times ? childNamed(*times, "dataInizio") : nullptr;
    const Node* end = times ? childNamed(*times, "dataUltimazione") : nullptr;
    const Node* paid = childNamed(lot, "importoSommeLiquidate");

    const std::string_view procedureText = text(procedure);
    if (procedure)
        ++m_totals.procedures[std::string(procedureText)];
    const std::string_view awardedText = text(awarded);
    const std::string_view paidText = text(paid);
    for (auto [amount, total] :
        {std::pair{awardedText, &m_totals.awarded}, std::pair{paidText, &m_totals.paid}}) {
        if (const AmountReading reading = readAmount(amount); reading.fault == AmountFault::None)
            total->add(reading.cents);
    }
    if (!m_lots)
        return;
    const std::array cells{
        number,
        cig,
        textCell(text(bodyCode), lineOf(bodyCode)),
        textCell(text(bodyName), lineOf(bodyName)),
        textCell(text(subject), lineOf(subject)),
        textCell(procedureText, lineOf(procedure)),
        amountCell(awardedText, lineOf(awarded)),
        dateCell(text(start), lineOf(start)),
        dateCell(text(end), lineOf(end)),
        amountCell(paidText, lineOf(paid)),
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
    const Node* code = childNamed(party, "codiceFiscale");
    const Node* foreign = childNamed(party, "identificativoFiscaleEstero");
    const Node* name = childNamed(party, "ragioneSociale");
    const Node* role = childNamed(party, "ruolo");
    std::string_view won;
    if (!winner) {
        if (const std::string key = partyKey(party); !key.empty())
            won = m_winnerKeys.contains(key) ? "sì" : "no";
    }
    const std::array cells{
        lot,
        cig,
        textCell(winner ? "aggiudicatario" : "partecipante"),
        grouping ? numberCell(static_cast<double>(grouping)) : Cell{},
        textCell(text(code), lineOf(code)),
        textCell(text(foreign), lineOf(foreign)),
        textCell(text(name), lineOf(name)),
        textCell(text(role), lineOf(role)),
        textCell(won),
    };
    m_parties->row(cells);
    m_joinedUsed = used;
}

} // namespace esiti
