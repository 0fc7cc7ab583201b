#pragma once

#include "Phrase.h"

// What the windows say that is the program's own (not the form's labels, which
// are Italian and German already): boxes and messages of their runs.
#define ESITI_WINDOW_PHRASES(P)                                                                    \
    P(CheckCompleted, "Verifica completata.\n\n{1}\n{2}", "Prüfung abgeschlossen.\n\n{1}\n{2}")    \
    P(NoBrowser, "Impossibile avviare il browser.\nIl file è stato salvato in:\n{1}",              \
        "Der Browser kann nicht gestartet werden.\nDie Datei wurde gespeichert unter:\n{1}")       \
    P(OutOfMemory, "Out of memory", "Nicht genügend Arbeitsspeicher")                              \
    P(WindowNotMade, "Impossibile creare la finestra.", "Das Fenster kann nicht erstellt werden.")

namespace esiti::phrases {
ESITI_WINDOW_PHRASES(ESITI_PHRASE)
} // namespace esiti::phrases
