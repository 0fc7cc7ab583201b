/*
 * Keeps a table of messages, each a name with its Italian and then its German text, as a macro
 * that hands the entries one by one to the macro passed as P. Expanding it inside esiti::phrases
 * makes the names usable elsewhere: the check run gives phrases::NotEnoughMemoryToCheck and a path
 * to say() when memory runs out on a file. {1} and {2} mark where such values go, so both texts of
 * an entry need the same numbers, though their order in the sentence is free. The entries starting
 * with Reason are fragments, worded to sit inside a longer message.
 */
#pragma once

#include "Phrase.h"

// Why the system refused a file, and the messages of the files it refused, in
// the run's language. The report command and the window's View XML keep their
// own texts, which are fixed in English.
#define ESITI_SYSTEM_PHRASES(P)                                                                    \
    P(UnableToOpenFile, "Il file «{1}» non si può aprire",                                         \
        "Die Datei „{1}“ kann nicht geöffnet werden")                                              \
    P(UnableToCreateFile, "Il file «{1}» non si può scrivere",                                     \
        "Die Datei „{1}“ kann nicht geschrieben werden")                                           \
    P(UnableToOpenFolder, "La cartella «{1}» non si può aprire",                                   \
        "Der Ordner „{1}“ kann nicht geöffnet werden")                                             \
    P(FileChangedWhileRead, "Il file «{1}» è cambiato mentre veniva letto",                        \
        "Die Datei „{1}“ hat sich geändert, während sie gelesen wurde")                            \
    P(UnableToWriteOutput, "Non si può scrivere sull'uscita standard",                             \
        "Auf die Standardausgabe kann nicht geschrieben werden")                                   \
    P(UnableToWriteErrors, "Non si può scrivere sull'uscita degli errori",                         \
        "Auf die Standardfehlerausgabe kann nicht geschrieben werden")                             \
    P(NotEnoughMemory, "Memoria insufficiente", "Nicht genügend Arbeitsspeicher")                  \
    P(NotEnoughMemoryToCheck, "Memoria insufficiente per verificare «{1}»",                        \
        "Nicht genügend Arbeitsspeicher, um „{1}“ zu prüfen")                                      \
    P(OutputIsInput, "Il file di uscita «{1}» è il file letto «{2}»: non è stato scritto nulla",   \
        "Die Ausgabedatei „{1}“ ist die gelesene Datei „{2}“: es wurde nichts geschrieben")        \
    P(ProgressLot, "lotto {1} di {2}", "Los {1} von {2}")                                          \
    P(ReasonNoSuchFile, "file o cartella inesistente", "Datei oder Ordner nicht vorhanden")        \
    P(ReasonFolder, "è una cartella", "ist ein Ordner")                                            \
    P(ReasonNotAFolder, "non è una cartella", "ist kein Ordner")                                   \
    P(ReasonPathNotFolder, "una parte del percorso non è una cartella",                            \
        "ein Teil des Pfads ist kein Ordner")                                                      \
    P(ReasonPermissionDenied, "accesso negato", "Zugriff verweigert")                              \
    P(ReasonNoSpace, "spazio su disco esaurito", "kein Speicherplatz mehr frei")                   \
    P(ReasonFileTooLarge, "file troppo grande", "Datei zu groß")                                   \
    P(ReasonReadOnly, "disco di sola lettura", "schreibgeschützter Datenträger")                   \
    P(ReasonNameTooLong, "nome troppo lungo", "Name zu lang")                                      \
    P(ReasonTooManyLinks, "troppi collegamenti uno dentro l'altro",                                \
        "zu viele ineinander verschachtelte Verknüpfungen")                                        \
    P(ReasonInputOutput, "errore di lettura o scrittura del disco",                                \
        "Lese- oder Schreibfehler des Datenträgers")                                               \
    P(ReasonInUse, "in uso da un altro programma", "von einem anderen Programm verwendet")         \
    P(ReasonInvalidName, "nome non valido", "ungültiger Name")                                     \
    P(ReasonNotFileOrPipe, "non è un file né una pipe", "weder eine Datei noch eine Pipe")         \
    P(ReasonPipe, "è una pipe", "ist eine Pipe")                                                   \
    P(ReasonClosed, "è chiusa", "ist geschlossen")                                                 \
    P(ReasonSystemError, "errore di sistema {1}", "Systemfehler {1}")                              \
    P(ReasonDamaged, "il file è danneggiato", "die Datei ist beschädigt")                          \
    P(ReasonOutOfMemory, "memoria insufficiente", "nicht genügend Arbeitsspeicher")                \
    P(ReasonDatabaseReadOnly, "si può solo leggere", "kann nur gelesen werden")                    \
    P(ReasonDatabaseError, "errore del database {1}", "Datenbankfehler {1}")

namespace esiti::phrases {
// ESITI_PHRASE is applied here to each entry with three arguments: ProgressLot brings "lotto {1}
// di {2}" and "Los {1} von {2}", which for 3 and 12 read "lotto 3 di 12" and "Los 3 von 12". An
// entry added at the end needs a backslash on the line before it. A // comment cannot stand inside
// the list, because lines are joined before comments are removed and it would swallow the entries
// below. The German closing mark “ must stay typographic, since a plain quote would end the
// literal.
ESITI_SYSTEM_PHRASES(ESITI_PHRASE)
} // namespace esiti::phrases
