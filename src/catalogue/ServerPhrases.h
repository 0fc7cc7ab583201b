/*
 * Supplies the Italian and German texts of a web view of the archive as a second list macro, built
 * like the one for the check's outputs: name, Italian, German, handed row by row to the macro
 * given as P. The rows follow the path of a visit, from the console lines at start through the
 * page frame and refusals to page headings and column headers. They expand into the same namespace
 * as the output phrases, where the prefixes Serve and Col keep names such as ServeFiles and
 * ColFiles apart from Files there. Both texts of a row must keep the same numbered marks, since
 * one set of values has to suit either language.
 */
#pragma once

#include "Phrase.h"

// The archive's browser (esiti-report --serve): its console lines, its pages'
// frame, headings and refusals, and the headers of its tables. Table and
// column names of the archive stay as they are.
#define ESITI_SERVER_PHRASES(P)                                                                     \
    /* The server's console lines. */                                                               \
    P(ServeListening, "Archivio «{1}» consultabile su {2} (Ctrl+C per terminare)",                  \
        "Archiv „{1}“ abrufbar unter {2} (Strg+C zum Beenden)")                                     \
    P(ServeCannotListen, "Il server non può ascoltare su {1}",                                      \
        "Der Server kann auf {1} nicht empfangen")                                                  \
    P(ServeNoBrowser, "Nessun programma apre le pagine web: aprire {1} nel browser",                \
        "Kein Programm öffnet Webseiten: {1} im Browser öffnen")                                    \
    /* The pages' frame. */                                                                         \
    P(ServeHome, "Archivio", "Archiv")                                                              \
    P(ServeSearch, "Cerca", "Suchen")                                                               \
    P(ServeRedFlags, "Anomalie", "Auffälligkeiten")                                                 \
    P(ServeOtherLanguage, "Deutsch", "Italiano")                                                    \
    P(ServeSearchLabel, "Operatore, ente, CIG o oggetto",                                           \
        "Wirtschaftsteilnehmer, Körperschaft, CIG oder Gegenstand")                                 \
    P(ServeFooter,                                                                                  \
        "Importi in euro; somme dei soli importi validi. Pagina di esiti-report --serve, che "      \
        "legge l'archivio senza modificarlo.",                                                      \
        "Beträge in Euro; Summen nur der gültigen Beträge. Seite von esiti-report --serve, das " \
        "das Archiv liest, ohne es zu ändern.")                                                     \
    P(ServeNextPage, "Pagina successiva", "Nächste Seite")                                          \
    P(ServeFirstPage, "Prima pagina", "Erste Seite")                                                \
    P(ServeDownload, "Scarica questa tabella:", "Diese Tabelle herunterladen:")                     \
    P(ServeCsvSpreadsheet, "CSV per fogli di calcolo", "CSV für Tabellenkalkulationen")             \
    P(ServeCsvData, "CSV per programmi", "CSV für Programme")                                       \
    P(ServeSortBy, "Ordina per:", "Sortieren nach:")                                                \
    P(ServeNoRows, "Nessuna riga.", "Keine Zeilen.")                                                \
    P(ServeTruncated, "[testo abbreviato: {1} byte in tutto]",                                      \
        "[Text gekürzt: insgesamt {1} Byte]")                                                       \
    /* Refusals. */                                                                                 \
    P(ServeNotFoundTitle, "Pagina non trovata", "Seite nicht gefunden")                             \
    P(ServeNotFound, "Questo indirizzo non corrisponde a nessuna pagina dell'archivio.",            \
        "Diese Adresse entspricht keiner Seite des Archivs.")                                       \
    P(ServeBadRequest, "Richiesta non valida: {1}", "Ungültige Anfrage: {1}")                       \
    P(ServeBusy,                                                                                    \
        "L'archivio è in uso da un'esecuzione di esiti-report --export sqlite: riprovare tra "     \
        "poco.",                                                                                    \
        "Das Archiv wird von einem Lauf von esiti-report --export sqlite verwendet: bitte gleich "  \
        "erneut versuchen.")                                                                        \
    P(ServeFailed, "L'archivio non si può leggere", "Das Archiv kann nicht gelesen werden")         \
    P(ServeNotArchive,                                                                              \
        "Il file non è un archivio scritto da esiti-report --export sqlite di questa versione.",    \
        "Die Datei ist kein von esiti-report --export sqlite dieser Version geschriebenes "         \
        "Archiv.")                                                                                  \
    P(ServeTooLong, "La lettura ha richiesto troppo tempo.", "Das Lesen hat zu lange gedauert.")    \
    /* The pages. */                                                                                \
    P(ServeBodies, "Enti", "Körperschaften")                                                        \
    P(ServeBodyTitle, "Ente {1}", "Körperschaft {1}")                                               \
    P(ServeBodyNames, "Denominazioni", "Bezeichnungen")                                             \
    P(ServeYears, "Anno per anno", "Jahr für Jahr")                                                 \
    P(ServeFiles, "File", "Dateien")                                                                \
    P(ServeLargestParties, "Operatori con i maggiori importi aggiudicati",                          \
        "Wirtschaftsteilnehmer mit den höchsten Zuschlagsbeträgen")                                 \
    P(ServeLots, "Lotti", "Lose")                                                                   \
    P(ServeChangedLots, "Lotti il cui importo di aggiudicazione cambia da un anno all'altro",       \
        "Lose, deren Zuschlagsbetrag sich von einem Jahr zum anderen ändert")                       \
    P(ServePartyTitle, "Operatore {1}", "Wirtschaftsteilnehmer {1}")                                \
    P(ServePartyNames, "Varianti del nome", "Schreibweisen des Namens")                             \
    P(ServePartyLots, "Lotti a cui ha partecipato o che gli sono stati aggiudicati, per anno",      \
        "Lose, an denen er teilgenommen hat oder für die er den Zuschlag erhalten hat, je Jahr")    \
    P(ServePartyGroupings, "Raggruppamenti e i loro altri membri",                                  \
        "Bietergemeinschaften und ihre anderen Mitglieder")                                         \
    P(ServeLotTitle, "Lotto {1}", "Los {1}")                                                        \
    P(ServeLotReadings, "Letture del lotto nei file, anno per anno",                                \
        "Eingelesene Stände des Loses in den Dateien, Jahr für Jahr")                               \
    P(ServeLotParties, "Soggetti dell'ultima lettura", "Subjekte des letzten eingelesenen Stands")  \
    P(ServeFindings, "Segnalazioni", "Befunde")                                                     \
    P(ServeFileTitle, "File {1}", "Datei {1}")                                                      \
    P(ServeFileDetails, "Dati del file", "Daten der Datei")                                         \
    P(ServeFileSources, "Indici che elencano il file", "Indizes, die die Datei aufführen")          \
    P(ServeFileDatasets, "Dataset elencati nell'indice", "Im Index aufgeführte Datensätze")         \
    P(ServeVerdictUnreadable, "Il file non è stato letto per intero: {1}",                          \
        "Die Datei wurde nicht vollständig gelesen: {1}")                                           \
    P(ServeVerdictRead, "Il controllo ha trovato {1}, {2}, {3}.",                                   \
        "Die Prüfung hat {1}, {2}, {3} gefunden.")                                                  \
    P(ServeUnreadable, "File non leggibili", "Nicht lesbare Dateien")                               \
    P(ServeSearchTitle, "Ricerca", "Suche")                                                         \
    P(ServeSearchResults, "Risultati per «{1}»", "Ergebnisse für „{1}“")                            \
    P(ServeSearchNone, "Nessun risultato.", "Keine Ergebnisse.")                                    \
    P(ServeSearchNoIndex,                                                                           \
        "L'archivio non ha ancora l'indice di ricerca: esiti-report --export sqlite lo scrive "     \
        "(basta una volta, anche senza nuovi file).",                                               \
        "Das Archiv hat noch keinen Suchindex: esiti-report --export sqlite schreibt ihn (einmal "  \
        "genügt, auch ohne neue Dateien).")                                                         \
    P(ServeRedFlagsTitle, "Anomalie dell'archivio", "Auffälligkeiten des Archivs")                  \
    P(ServePaidOver, "Somme liquidate oltre il 120 % dell'importo di aggiudicazione",               \
        "Ausbezahlte Beträge über 120 % des Zuschlagsbetrags")                                      \
    P(ServePaidFalling, "Somme liquidate che calano da un anno all'altro",                          \
        "Ausbezahlte Beträge, die von einem Jahr zum anderen sinken")                               \
    P(ServeLotsGone, "Lotti assenti dai file di un anno successivo dello stesso ente",              \
        "Lose, die in den Dateien eines späteren Jahres derselben Körperschaft fehlen")             \
    P(ServeWinnersNotParticipants, "Aggiudicatari che non sono tra i partecipanti",                 \
        "Zuschlagsempfänger, die nicht unter den Teilnehmern sind")                                 \
    P(ServePlaceholderShare, "Quota di soggetti segnaposto per ente",                               \
        "Anteil der Platzhalter unter den Subjekten je Körperschaft")                               \
    P(ServeSuperseded, "File sostituiti da una versione più recente",                               \
        "Durch eine neuere Version ersetzte Dateien")                                               \
    /* Column headers, by the archive's column. */                                                  \
    P(ColBodyCode, "Codice fiscale dell'ente", "Steuernummer der Körperschaft")                     \
    P(ColBodyName, "Denominazione", "Bezeichnung")                                                  \
    P(ColFiles, "File", "Dateien")                                                                  \
    P(ColFile, "File", "Datei")                                                                     \
    P(ColLots, "Lotti", "Lose")                                                                     \
    P(ColFirstYear, "Primo anno", "Erstes Jahr")                                                    \
    P(ColLastYear, "Ultimo anno", "Letztes Jahr")                                                   \
    P(ColAwarded, "Importo di aggiudicazione", "Zuschlagsbetrag")                                   \
    P(ColPaid, "Somme liquidate", "Ausbezahlte Beträge")                                            \
    P(ColAwardedBefore, "Importo di aggiudicazione prima", "Zuschlagsbetrag vorher")                \
    P(ColPaidBefore, "Somme liquidate prima", "Ausbezahlte Beträge vorher")                         \
    P(ColYear, "Anno di riferimento", "Bezugsjahr")                                                 \
    P(ColYearBefore, "Anno precedente", "Vorjahr")                                                  \
    P(ColErrors, "Errori", "Fehler")                                                                \
    P(ColWarnings, "Avvisi", "Warnungen")                                                           \
    P(ColNotes, "Note", "Hinweise")                                                                 \
    P(ColKey, "Chiave", "Schlüssel")                                                                \
    P(ColPartyName, "Ragione sociale", "Firmenbezeichnung")                                         \
    P(ColNames, "Varianti del nome", "Schreibweisen")                                               \
    P(ColLotsTakenPart, "Lotti a cui ha partecipato", "Lose mit Teilnahme")                         \
    P(ColLotsWon, "Lotti aggiudicati", "Zugeschlagene Lose")                                        \
    P(ColMessage, "Messaggio", "Nachricht")                                                         \
    P(ColRead, "Letto il", "Gelesen am")                                                            \
    P(ColLastUpdate, "Ultimo aggiornamento", "Letzte Aktualisierung")                               \
    P(ColLot, "Lotto", "Los")                                                                       \
    P(ColSubject, "Oggetto", "Gegenstand")                                                          \
    P(ColProcedure, "Scelta del contraente", "Vergabeverfahren")                                    \
    P(ColReadings, "Letture", "Eingelesene Stände")                                                 \
    P(ColTimes, "Volte", "Anzahl")                                                                  \
    P(ColTaxCode, "Codice fiscale", "Steuernummer")                                                 \
    P(ColForeignTaxCode, "Identificativo fiscale estero", "Ausländische Steuernummer")              \
    P(ColWinner, "Aggiudicatario", "Zuschlagsempfänger")                                            \
    P(ColList, "Elenco", "Liste")                                                                   \
    P(ColGrouping, "Raggruppamento", "Bietergemeinschaft")                                          \
    P(ColRole, "Ruolo", "Rolle")                                                                    \
    P(ColMember, "Membro", "Mitglied")                                                              \
    P(ColMemberName, "Ragione sociale del membro", "Firmenbezeichnung des Mitglieds")               \
    P(ColMemberRole, "Ruolo del membro", "Rolle des Mitglieds")                                     \
    P(ColNumber, "Numero", "Nummer")                                                                \
    P(ColLine, "Riga", "Zeile")                                                                     \
    P(ColStart, "Data di inizio", "Beginndatum")                                                    \
    P(ColEnd, "Data di ultimazione", "Abschlussdatum")                                              \
    P(ColPlaceholder, "Segnaposto", "Platzhalter")                                                  \
    P(ColSeverity, "Gravità", "Schweregrad")                                                        \
    P(ColCode, "Codice", "Code")                                                                    \
    P(ColElement, "Elemento", "Element")                                                            \
    P(ColValue, "Valore", "Wert")                                                                   \
    P(ColSuggestion, "Suggerimento", "Vorschlag")                                                   \
    P(ColIdentifier, "Identificativo", "Kennung")                                                   \
    P(ColDatasetLink, "Link del dataset", "Link des Datensatzes")                                   \
    P(ColDatasetFile, "File letto", "Gelesene Datei")                                               \
    P(ColPath, "Percorso", "Pfad")                                                                  \
    P(ColLotLastYear, "Ultimo anno del lotto", "Letztes Jahr des Loses")                            \
    P(ColBodyLastYear, "Ultimo anno dell'ente", "Letztes Jahr der Körperschaft")                    \
    P(ColParties, "Soggetti", "Subjekte")                                                           \
    P(ColShare, "Quota (%)", "Anteil (%)")                                                          \
    P(ColPublisher, "Ente pubblicatore", "Veröffentlichende Körperschaft")                          \
    P(ColNewerFile, "Versione più recente", "Neuere Version")                                       \
    P(ColNewerUpdate, "Aggiornamento più recente", "Neuere Aktualisierung")                         \
    P(ColResult, "Risultato", "Ergebnis")                                                           \
    P(ColKind, "Tipo", "Art")                                                                       \
    P(ColSize, "Dimensione (byte)", "Größe (Byte)")                                                 \
    P(ColVersion, "Versione", "Version")                                                            \
    P(ColReadable, "Leggibile", "Lesbar")                                                           \
    P(ColTitle, "Titolo", "Titel")                                                                  \
    P(ColAbstract, "Abstract", "Kurzbeschreibung")                                                  \
    P(ColPublished, "Data di pubblicazione", "Veröffentlichungsdatum")                              \
    P(ColUrl, "URL del file", "URL der Datei")                                                      \
    P(ColLicence, "Licenza", "Lizenz")                                                              \
    P(ColSchemaValid, "Conforme allo schema", "Schemakonform")                                      \
    P(ColSha, "SHA-256", "SHA-256")                                                                 \
    P(ColCig, "CIG", "CIG")                                                                         \
    P(ColField, "Dato", "Angabe")

namespace esiti::phrases {
ESITI_SERVER_PHRASES(ESITI_PHRASE)
} // namespace esiti::phrases
