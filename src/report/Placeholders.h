#pragma once

#include <array>
#include <string>
#include <string_view>

namespace esiti {

// The party cells of a lot's rows, in the order the templates have them.
constexpr std::array<std::string_view, 4> participantPlaceholders
    = {"#partecipanteNum#", "#partecipanteCF#", "#partecipanteRagSoc#", "#partecipanteRuolo#"};
constexpr std::array<std::string_view, 4> winnerPlaceholders = {
    "#aggiudicatarioNum#", "#aggiudicatarioCF#", "#aggiudicatarioRagSoc#", "#aggiudicatarioRuolo#"};

// Writes the placeholder of additional row `row`: "#aggiudicatarioCF#" becomes
// "#aggiudicatarioCF3#" in row 3.
template <typename String>
void appendNumberedPlaceholder(String& out, std::string_view placeholder, int row)
{
    out += placeholder.substr(0, placeholder.size() - 1);
    out += std::to_string(row);
    out += '#';
}

inline std::string numberedPlaceholder(std::string_view placeholder, int row)
{
    std::string numbered;
    appendNumberedPlaceholder(numbered, placeholder, row);
    return numbered;
}

} // namespace esiti
