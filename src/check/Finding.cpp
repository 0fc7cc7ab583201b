/*
 * Gives the names of the severities and looks kinds up by code in the table of kinds::all.
 */
#include "Finding.h"

#include "FindingKinds.h"

namespace esiti {

std::string_view severityName(Severity severity)
{
    switch (severity) {
    case Severity::Errore:
        return "errore";
    case Severity::Avviso:
        return "avviso";
    case Severity::Nota:
        return "nota";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

std::span<const FindingKind* const> findingKinds()
{
    return kinds::all;
}

const FindingKind* findingKind(std::string_view code)
{
    // The code must match exactly, case included; the first match in table order wins, so codes
    // have to be unique.
    for (const FindingKind* kind : kinds::all) {
        if (kind->code == code)
            return kind;
    }
    return nullptr;
}

} // namespace esiti
