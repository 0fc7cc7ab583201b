/*
 * Lists the windows' messages as a macro over name, Italian text and German text, then expands it
 * into the same namespace as the system's phrases, so a name taken there is not free here. Line
 * breaks are part of the texts, and {1} and {2} stand for values filled in later.
 */
#pragma once

#include "Phrase.h"

// What the windows say that is the program's own (not the form's labels, which
// are Italian and German already): boxes and messages of their runs.
#define ESITI_WINDOW_PHRASES(P)                                                                    \
    P(CheckCompleted, "Verifica completata.\n\n{1}\n{2}", "Prüfung abgeschlossen.\n\n{1}\n{2}")    \
    P(NoBrowser, "Impossibile avviare il browser.\nIl file è stato salvato in:\n{1}",              \
        "Der Browser kann nicht gestartet werden.\nDie Datei wurde gespeichert unter:\n{1}")       \
    P(WorkbookNotReplaced,                                                                         \
        "Il foglio di lavoro \"{1}\" è aperto in un altro programma o non si può "               \
        "scrivere ({2}): non è stato sostituito. La pagina della verifica è stata scritta "      \
        "senza collegarlo; chiuderlo e ripetere la verifica per averlo aggiornato.",               \
        "Die Arbeitsmappe \"{1}\" ist in einem anderen Programm geöffnet oder kann nicht "        \
        "geschrieben werden ({2}): sie wurde nicht ersetzt. Die Seite der Prüfung wurde "         \
        "ohne Verweis darauf geschrieben; sie schließen und die Prüfung wiederholen, um sie "    \
        "aktualisiert zu erhalten.")                                                               \
    P(OutOfMemory, "Out of memory", "Nicht genügend Arbeitsspeicher")                              \
    P(WindowNotMade, "Impossibile creare la finestra.", "Das Fenster kann nicht erstellt werden.")

namespace esiti::phrases {
// WorkbookNotReplaced still arrives as three arguments: neighbouring literals join into one text,
// so the pieces before the last end in a space, and the separating comma comes after a language's
// last piece.
ESITI_WINDOW_PHRASES(ESITI_PHRASE)
} // namespace esiti::phrases
