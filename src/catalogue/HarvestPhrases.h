/*
 * Supplies the Italian and German wording for a harvest, from progress and summary lines to table
 * headings, and translates stored outcome codes into words. The list macro passes each name with
 * its two texts to P; expanding it with ESITI_PHRASE gives the named phrases, and outcomeOfCode
 * then picks among those whose text labels an outcome. Outcome phrases are short labels without
 * placeholders, while several of the Reason phrases take details such as an HTTP status or a byte
 * limit. Nothing here changes at run time, so the lookup depends on its argument alone.
 */
#pragma once

#include "Phrase.h"

#include <string_view>
#include <utility>

// The harvest: its list, its progress and summary, and the reasons recorded in
// the column messaggio of the table scaricamento. The outcomes' codes (ok,
// non-modificato, ...) stay as they are: they are the column's values.
#define ESITI_HARVEST_PHRASES(P)                                                                   \
    P(HarvestListCannotRead, "L'elenco «{1}» non si può leggere",                                  \
        "Die Liste „{1}“ kann nicht gelesen werden")                                               \
    P(HarvestListWithoutAddresses,                                                                 \
        "L'elenco «{1}» non ha una colonna di indirizzi (url, indirizzo o link)",                  \
        "Die Liste „{1}“ hat keine Spalte mit Adressen (url, indirizzo oder link)")                \
    P(HarvestProgress, "Indirizzi {1} di {2}, file {3}, {4} MB, non riusciti {5}",                 \
        "Adressen {1} von {2}, Dateien {3}, {4} MB, fehlgeschlagen {5}")                           \
    P(HarvestSummary, "Scaricamento in «{1}»: {2} indirizzi, {3} file salvati ({4} MB).",          \
        "Herunterladen nach „{1}“: {2} Adressen, {3} Dateien gespeichert ({4} MB).")               \
    P(HarvestOutcomeLine, "  {1} ({2}): {3}", "  {1} ({2}): {3}")                                  \
    P(HarvestNothingToArchive, "Nessun file nuovo da aggiungere all'archivio.",                    \
        "Keine neue Datei für das Archiv.")                                                        \
    P(OutcomeOk, "file salvato", "Datei gespeichert")                                              \
    P(OutcomeNotModified, "non modificato dall'ultima volta", "seit dem letzten Mal unverändert")  \
    P(OutcomeNotFound, "non trovato", "nicht gefunden")                                            \
    P(OutcomeHttpError, "risposta di errore del sito", "Fehlerantwort der Website")                \
    P(OutcomeTimeout, "tempo scaduto", "Zeitüberschreitung")                                       \
    P(OutcomeNetworkError, "errore di rete", "Netzwerkfehler")                                     \
    P(OutcomeTlsError, "connessione sicura non riuscita", "sichere Verbindung fehlgeschlagen")     \
    P(OutcomeHtmlPage, "pagina HTML invece di un file XML", "HTML-Seite statt einer XML-Datei")    \
    P(OutcomeNotXml, "non è un file XML", "keine XML-Datei")                                       \
    P(OutcomeTooLarge, "oltre il limite di dimensione", "über der Größengrenze")                   \
    P(OutcomeInvalidAddress, "indirizzo non valido", "ungültige Adresse")                          \
    /* The reasons, in the column messaggio. */                                                    \
    P(ReasonHttpStatus, "il sito ha risposto con lo stato HTTP {1}",                               \
        "die Website antwortete mit dem HTTP-Status {1}")                                          \
    P(ReasonAfterTries, "{1} (dopo {2} tentativi)", "{1} (nach {2} Versuchen)")                    \
    P(ReasonTooManyRedirects, "più di {1} rinvii ad altri indirizzi: {2}",                         \
        "mehr als {1} Weiterleitungen an andere Adressen: {2}")                                    \
    P(ReasonNetwork, "errore di rete: {1}", "Netzwerkfehler: {1}")                                 \
    P(ReasonTls, "connessione sicura non riuscita: {1}", "sichere Verbindung fehlgeschlagen: {1}") \
    P(ReasonTimeout, "tempo scaduto: {1}", "Zeitüberschreitung: {1}")                              \
    P(ReasonTooLarge, "il file supera il limite di {1} byte",                                      \
        "die Datei überschreitet die "                                                            \
        "Grenze von {1} Byte")                                                                     \
    P(ReasonHtmlPage, "il sito ha servito una pagina HTML, non un file XML",                       \
        "die Website lieferte eine HTML-Seite, keine XML-Datei")                                   \
    P(ReasonNotXml, "il contenuto non è XML", "der Inhalt ist kein XML")                           \
    P(ReasonEmpty, "il sito ha servito un file vuoto", "die Website lieferte eine leere Datei")    \
    P(ReasonInvalidAddress, "non è un indirizzo http o https valido",                              \
        "keine gültige http- oder https-Adresse")                                                  \
    P(ReasonIndexFollowed, "indice: {1} dataset elencati", "Index: {1} aufgeführte Datensätze")    \
    P(ReasonIndexNotFollowed, "indice elencato da un indice: registrato, non seguito",             \
        "von einem Index aufgeführter Index: erfasst, nicht verfolgt")                             \
    P(ReasonSameContent, "stesso contenuto di un file già salvato",                                \
        "gleicher Inhalt wie eine bereits gespeicherte Datei")                                     \
    P(ReasonNotVerified, "certificato non verificato, accettato per --insecure",                   \
        "Zertifikat nicht überprüft, wegen --insecure angenommen")                                 \
    P(ReasonStopped, "scaricamento interrotto", "Herunterladen abgebrochen")                       \
    /* The fates on the archive's page and on the server. */                                       \
    P(HarvestFates, "Scaricamenti", "Heruntergeladene Adressen")                                   \
    P(AboutHarvestFates,                                                                           \
        "Dalla tabella {1}: l'ultima visita di ogni indirizzo scaricato con --harvest.",           \
        "Aus der Tabelle {1}: der letzte Besuch jeder mit --harvest heruntergeladenen Adresse.")   \
    P(HarvestPerOutcome, "Per esito", "Nach Ausgang")                                              \
    P(HarvestPerBody, "Per ente (o sito, se nessun file è stato salvato)",                         \
        "Nach Körperschaft (oder Website, wenn keine Datei gespeichert wurde)")                    \
    P(HarvestFailed, "Indirizzi non riusciti", "Fehlgeschlagene Adressen")                         \
    P(HarvestNoneFailed, "Nessuno: ogni indirizzo è riuscito.",                                    \
        "Keine: jede Adresse war erfolgreich.")                                                    \
    P(HarvestNone, "Questo archivio non ha scaricamenti: nessun --harvest lo ha scritto.",         \
        "Dieses Archiv hat keine heruntergeladenen Adressen: kein --harvest hat es geschrieben.")  \
    P(OutcomeHeader, "Esito", "Ausgang")                                                           \
    P(OutcomeCodeHeader, "Codice dell'esito", "Code des Ausgangs")                                 \
    P(AddressHeader, "Indirizzo", "Adresse")                                                       \
    P(AddressesHeader, "Indirizzi", "Adressen")                                                    \
    P(SavedHeader, "Con un file", "Mit einer Datei")                                               \
    P(FailedHeader, "Non riusciti", "Fehlgeschlagen")                                              \
    P(HttpStatusHeader, "Stato HTTP", "HTTP-Status")                                               \
    P(WhenHeader, "Quando", "Wann")                                                                \
    P(SiteHeader, "Ente o sito", "Körperschaft oder Website")                                      \
    P(MoreFailed,                                                                                  \
        "Altri {1} indirizzi non riusciti non sono elencati qui: l'elenco completo si ottiene "    \
        "con {2}.",                                                                                \
        "Weitere {1} fehlgeschlagene Adressen sind hier nicht aufgeführt: Die vollständige "     \
        "Liste ergibt {2}.")

namespace esiti::phrases {
ESITI_HARVEST_PHRASES(ESITI_PHRASE)

// The words of an outcome's code (the value of scaricamento.esito); none for a
// code this version does not know.
inline const PhraseOf<0>* outcomeOfCode(std::string_view code)
{
    // Pairs the eleven codes with the eleven phrases that label an outcome; OutcomeHeader and
    // OutcomeCodeHeader are column headings and have no place here. A new outcome needs both an
    // entry in the list above and a row here, otherwise its code is looked up in vain; nothing
    // makes the compiler notice the omission. The keys are values found in stored tables, so
    // changing one would leave rows already written with the old spelling without words, whereas
    // the phrase texts can be reworded freely. The table is a compile-time constant holding
    // pointers to the phrases, so a call builds and copies nothing.
    static constexpr std::pair<std::string_view, const PhraseOf<0>*> words[] = {
        {"ok", &OutcomeOk},
        {"non-modificato", &OutcomeNotModified},
        {"non-trovato", &OutcomeNotFound},
        {"errore-http", &OutcomeHttpError},
        {"timeout", &OutcomeTimeout},
        {"errore-rete", &OutcomeNetworkError},
        {"errore-tls", &OutcomeTlsError},
        {"pagina-html", &OutcomeHtmlPage},
        {"non-xml", &OutcomeNotXml},
        {"troppo-grande", &OutcomeTooLarge},
        {"indirizzo-non-valido", &OutcomeInvalidAddress},
    };
    // Compares the whole code exactly, case and spaces included: "errore-rete" passes five rows
    // and returns the address of OutcomeNetworkError at the sixth, while "Timeout" or "ok "
    // matches nothing. The keys are distinct, so the order of the rows does not affect the result,
    // and with so few of them a plain scan is enough. The returned pointer refers to the phrase
    // and not to the text behind code, so it stays usable after that text is gone, and the caller
    // must not delete it.
    for (const auto& [known, phrase] : words)
        if (known == code)
            return phrase;
    // Reached by an empty code too, since no key is empty. Null is an ordinary result here and not
    // an error, so a caller has to test the pointer before reading the phrase; the code itself is
    // still at hand to show in place of the missing words. Returning one of the known phrases
    // instead would make an unfamiliar outcome look like a familiar one.
    return nullptr;
}
} // namespace esiti::phrases
