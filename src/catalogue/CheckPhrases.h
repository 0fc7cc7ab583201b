#pragma once

#include "Phrase.h"

// The check's findings: their messages and the parts they are made of. The
// values quoted from the file fill the placeholders as they are.
#define ESITI_CHECK_PHRASES(P)                                                                      \
    P(CigOnlyOneSlipAway,                                                                           \
        "L'unico CIG valido che ne differisce per un solo carattere è {1}: scrivere {1} "          \
        "(verificarlo sul portale ANAC).",                                                          \
        "Der einzige gültige CIG, der sich nur in einem Zeichen davon unterscheidet, ist {1}: "    \
        "{1} schreiben (auf dem ANAC-Portal überprüfen).")                                          \
    P(CigLookUp, "Cercare il CIG giusto sul portale ANAC.",                                         \
        "Den richtigen CIG auf dem ANAC-Portal suchen.")                                            \
    P(CigNoneOneSlipAway,                                                                           \
        "Nessun CIG valido ne differisce per un solo carattere: cercare il CIG giusto sul "         \
        "portale ANAC.",                                                                            \
        "Kein gültiger CIG unterscheidet sich nur in einem Zeichen davon: den richtigen CIG auf "  \
        "dem ANAC-Portal suchen.")                                                                  \
    P(CigSeveralOneSlipAway,                                                                        \
        "{1} CIG validi ne differiscono per un solo carattere, e non si può dire quale sia "       \
        "quello "                                                                                   \
        "giusto: cercarlo sul portale ANAC.",                                                       \
        "{1} gültige CIG unterscheiden sich nur in einem Zeichen davon, und welcher der richtige " \
        "ist, lässt sich nicht sagen: ihn auf dem ANAC-Portal suchen.")

namespace esiti::phrases {
ESITI_CHECK_PHRASES(ESITI_PHRASE)
} // namespace esiti::phrases
