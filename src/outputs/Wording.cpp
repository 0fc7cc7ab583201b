/*
 * Puts counts, severities and versions into the words that several outputs share, by choosing a
 * phrase and passing it to `say`; the count functions all go through `counted`.
 */
#include "Wording.h"

#include "OutputPhrases.h"

namespace esiti {

std::string counted(std::size_t count, const PhraseOf<1>& one, const PhraseOf<1>& many)
{
    // Only exactly 1 takes the singular, so zero reads as a plural: "0 errori".
    return say(count == 1 ? one : many, italianNumber(count));
}

std::string errorCount(std::size_t count)
{
    return counted(count, phrases::ErrorOne, phrases::ErrorsMany);
}

std::string warningCount(std::size_t count)
{
    return counted(count, phrases::WarningOne, phrases::WarningsMany);
}

std::string noteCount(std::size_t count)
{
    return counted(count, phrases::NoteOne, phrases::NotesMany);
}

std::string lotCount(std::size_t count)
{
    return counted(count, phrases::LotOne, phrases::LotsMany);
}

std::string faultCounts(const CheckSummary& summary)
{
    return say(phrases::FaultCounts, errorCount(summary.errors), warningCount(summary.warnings),
        noteCount(summary.notes));
}

std::string leftOutNote(const AmountTotal& total)
{
    if (total.leftOut() == 0)
        return {};
    // The leading space lets a caller append the result straight to a sum, whether or not it is
    // empty.
    return " " + counted(total.leftOut(), phrases::LeftOutOne, phrases::LeftOutMany);
}

std::string shownVersion(format::Version version)
{
    return version == format::Version::Index ? say(phrases::KindIndex)
                                             : std::string(versionName(version));
}

std::string severityWord(Severity severity)
{
    switch (severity) {
    case Severity::Errore:
        return say(phrases::SeverityError);
    case Severity::Avviso:
        return say(phrases::SeverityWarning);
    case Severity::Nota:
        // Leaves the switch for the return below, which also gives the function a result after the
        // switch.
        break;
    }
    return say(phrases::SeverityNote);
}

} // namespace esiti
