#pragma once

#include "Names.h"
#include "Node.h"
#include "NodeText.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace esiti::format {

// The two sides of a lot's parties: who took part, and who won.
struct PartySide {
    std::string_view list; // the lot's element that holds them
    std::string_view single; // a party alone
    std::string_view grouping; // a grouping, whose parties are its members
};

inline constexpr PartySide Participants{
    names::Participants, names::Participant, names::ParticipantGrouping};
inline constexpr PartySide Winners{names::Winners, names::Winner, names::WinnerGrouping};

// Walks the parties of one side of a lot, in file order: onGrouping(grouping)
// for each grouping before its members, then onParty(party, grouping) for each
// single party (grouping 0) and each member (its grouping's number in the lot's
// side, from 1). As ANAC's schema has it, a grouping's parties are its `membro`
// elements alone; a lot holds one list of a side, and a second one, against the
// schema, is walked as well, so that no party goes unseen.
template <typename OnParty, typename OnGrouping>
void forEachParty(const Node& lot, const PartySide& side, OnParty onParty, OnGrouping onGrouping)
{
    std::size_t groupings = 0;
    for (std::size_t l = 0; l < lot.childCount(); ++l) {
        const Node& list = *lot.child(l);
        if (list.kind() != NodeKind::Element || localName(list) != side.list)
            continue;
        for (std::size_t i = 0; i < list.childCount(); ++i) {
            const Node& entry = *list.child(i);
            if (entry.kind() != NodeKind::Element)
                continue;
            const std::string_view name = localName(entry);
            if (name == side.single) {
                onParty(entry, std::size_t{0});
            } else if (name == side.grouping) {
                ++groupings;
                onGrouping(entry);
                for (std::size_t m = 0; m < entry.childCount(); ++m) {
                    const Node& member = *entry.child(m);
                    if (member.kind() == NodeKind::Element && localName(member) == names::Member)
                        onParty(member, groupings);
                }
            }
        }
    }
}

template <typename OnParty>
void forEachParty(const Node& lot, const PartySide& side, OnParty onParty)
{
    forEachParty(lot, side, onParty, [](const Node&) {});
}

// A party's identifier as parties are compared: its codice fiscale, else its
// foreign identifier, without blanks around and in upper case; "" for none.
std::string partyKey(const Node& party);

// Whether a party key stands for "not known" rather than for a party: none at
// all, "ND", or one digit repeated (00000000000, 99999999999). Parties with such
// a key are different parties, never to be counted as one.
bool isPlaceholderKey(std::string_view key);

} // namespace esiti::format
