#pragma once

#include "Phrase.h"

// The words of the check's outputs (text lines, pages, workbook, CSV headers,
// archive and its page) and of the exports.
#define ESITI_OUTPUT_PHRASES(P)                                                                    \
    P(SeverityError, "errore", "Fehler")                                                           \
    P(SeverityWarning, "avviso", "Warnung")                                                        \
    P(SeverityNote, "nota", "Hinweis")

namespace esiti::phrases {
ESITI_OUTPUT_PHRASES(ESITI_PHRASE)
} // namespace esiti::phrases
