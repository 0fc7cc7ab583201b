/*
 * Keeps one table of finding kinds and expands it twice, so that the constants and the list of
 * them cannot drift apart. The first expansion makes a constant of each row, which the checks name
 * when they report; the second collects the constants' addresses in the array that findingKinds()
 * and findingKind() go through. The order of the rows is therefore the order of the array: errors,
 * then warnings, then notes. A new row needs nothing more in this header, but it has to stand
 * among those of its weight and carry a code no other row uses.
 */
#pragma once

#include "Finding.h"

#include <array>

// Every kind of finding, declared once: its name for the checks, its stable
// code, its weight, its group and the title of its group on the check page, in
// Italian and in German. In the order the check page lists them within their
// weight.
#define ESITI_FINDING_KINDS(KIND)                                                                  \
    KIND(NotWellFormed, "XML-NON-BEN-FORMATO", Errore, Schema, "Il file non è XML ben formato",    \
        "Die Datei ist kein wohlgeformtes XML")                                                    \
    KIND(WrongRoot, "SCHEMA-RADICE", Errore, Schema, "Elemento radice non previsto",               \
        "Nicht vorgesehenes Wurzelelement")                                                        \
    KIND(WrongNamespace, "SCHEMA-NAMESPACE", Errore, Schema, "Elementi nel namespace sbagliato",   \
        "Elemente im falschen Namespace")                                                          \
    KIND(UnexpectedElement, "SCHEMA-ELEMENTO-INATTESO", Errore, Schema,                            \
        "Elementi fuori posto o di troppo", "Elemente an falscher Stelle oder zu viel")            \
    KIND(MissingElement, "SCHEMA-ELEMENTO-MANCANTE", Errore, Schema,                               \
        "Elementi obbligatori mancanti", "Fehlende Pflichtelemente")                               \
    KIND(MisplacedContent, "SCHEMA-CONTENUTO", Errore, Schema,                                     \
        "Testo o elementi dove non sono ammessi",                                                  \
        "Text oder Elemente, wo sie nicht zulässig sind")                                          \
    KIND(EntityReference, "SCHEMA-ENTITA", Errore, Schema, "Riferimenti a entità",                 \
        "Verweise auf Entitäten")                                                                  \
    KIND(WrongAttribute, "SCHEMA-ATTRIBUTO", Errore, Schema, "Attributi non ammessi o mancanti",   \
        "Nicht zulässige oder fehlende Attribute")                                                 \
    KIND(WrongXsiAttribute, "SCHEMA-XSI", Errore, Schema,                                          \
        "Attributi xsi:type e xsi:nil non validi", "Ungültige Attribute xsi:type und xsi:nil")     \
    KIND(TooLong, "SCHEMA-LUNGHEZZA", Errore, Schema, "Testi troppo lunghi", "Zu lange Texte")     \
    KIND(BadAmount, "SCHEMA-IMPORTO", Errore, Schema, "Importi non validi", "Ungültige Beträge")   \
    KIND(BadDate, "SCHEMA-DATA", Errore, Schema, "Date non valide", "Ungültige Datumsangaben")     \
    KIND(BadInteger, "SCHEMA-NUMERO", Errore, Schema, "Numeri interi non validi",                  \
        "Ungültige ganze Zahlen")                                                                  \
    KIND(BadUri, "SCHEMA-URI", Errore, Schema, "Indirizzi non validi", "Ungültige Adressen")       \
    KIND(BadTaxCodeForm, "SCHEMA-CODICE-FISCALE", Errore, Schema,                                  \
        "Codici fiscali non conformi al formato",                                                  \
        "Steuernummern, die nicht dem Format entsprechen")                                         \
    KIND(BadProcedure, "SCHEMA-PROCEDURA", Errore, Schema,                                         \
        "Procedure di scelta del contraente non ammesse", "Nicht zulässige Vergabeverfahren")      \
    KIND(BadRole, "SCHEMA-RUOLO", Errore, Schema, "Ruoli nel raggruppamento non ammessi",          \
        "Nicht zulässige Rollen in der Bietergemeinschaft")                                        \
    KIND(BadId, "SCHEMA-ID", Errore, Schema, "Identificativi di dataset non validi o ripetuti",    \
        "Ungültige oder wiederholte Kennungen von Datensätzen")                                    \
    KIND(BadValue, "SCHEMA-VALORE", Errore, Schema, "Valori non validi per il loro tipo",          \
        "Für ihren Typ ungültige Werte")                                                           \
    KIND(Unreadable, "FILE-NON-LEGGIBILE", Errore, File, "File che non si possono leggere",        \
        "Dateien, die sich nicht lesen lassen")                                                    \
    KIND(IndexListedAsDataset, "INDICE-IN-INDICE", Errore, File,                                   \
        "Indici elencati come dataset di un indice",                                               \
        "Indizes, die als Datensätze eines Index aufgeführt sind")                                 \
    KIND(CigMalformed, "CIG-MALFORMATO", Errore, Data, "CIG malformati",                           \
        "Fehlerhaft gebildete CIG")                                                                \
    KIND(CigWrongCheck, "CIG-CONTROLLO", Errore, Data, "CIG con caratteri di controllo errati",    \
        "CIG mit falschen Prüfzeichen")                                                            \
    KIND(PersonCodeWrongCheck, "CF-CONTROLLO", Errore, Data,                                       \
        "Codici fiscali con carattere di controllo errato",                                        \
        "Steuernummern mit falschem Prüfzeichen")                                                  \
    KIND(PersonCodeMalformed, "CF-STRUTTURA", Errore, Data,                                        \
        "Codici fiscali di persona con struttura errata",                                          \
        "Steuernummern natürlicher Personen mit falschem Aufbau")                                  \
    KIND(NumericCodeWrongCheck, "PIVA-CONTROLLO", Errore, Data,                                    \
        "Partite IVA e codici fiscali numerici con cifra di controllo errata",                     \
        "MwSt.-Nummern und numerische Steuernummern mit falscher Prüfziffer")                      \
    KIND(NumericCodeMalformed, "PIVA-STRUTTURA", Errore, Data,                                     \
        "Partite IVA e codici fiscali numerici impossibili",                                       \
        "Unmögliche MwSt.-Nummern und numerische Steuernummern")                                   \
    KIND(ItalianCodeAsForeignWrong, "ESTERO-ITALIANO-ERRATO", Errore, Data,                        \
        "Codici italiani errati indicati come identificativo estero",                              \
        "Falsche italienische Nummern, als ausländische Steuernummer angegeben")                   \
    KIND(PartyWithoutIdentifier, "PARTE-SENZA-IDENTIFICATIVO", Errore, Data,                       \
        "Operatori senza codice fiscale né identificativo estero",                                 \
        "Wirtschaftsteilnehmer ohne Steuernummer und ohne ausländische Steuernummer")              \
    KIND(Over5MB, "FILE-OLTRE-5MB", Avviso, File, "File oltre 5 MB", "Dateien über 5 MB")          \
    KIND(UnboundPrefix, "PREFISSO-NON-DICHIARATO", Avviso, File, "Prefissi non dichiarati",        \
        "Nicht deklarierte Präfixe")                                                               \
    KIND(UncheckedType, "TIPO-NON-VERIFICATO", Avviso, Data, "Valori di un tipo non verificato",   \
        "Werte eines nicht geprüften Typs")                                                        \
    KIND(CigForm, "CIG-FORMA", Avviso, Data, "CIG con spazi o lettere minuscole",                  \
        "CIG mit Leerzeichen oder Kleinbuchstaben")                                                \
    KIND(CigRepeated, "CIG-RIPETUTO", Avviso, Data, "CIG usati in più lotti",                      \
        "In mehreren Losen verwendete CIG")                                                        \
    KIND(PlaceholderCode, "CODICE-SEGNAPOSTO", Avviso, Data,                                       \
        "Segnaposto al posto di un codice fiscale", "Platzhalter anstelle einer Steuernummer")     \
    KIND(ItalianCodeAsForeign, "ESTERO-ITALIANO", Avviso, Data,                                    \
        "Codici italiani indicati come identificativo estero",                                     \
        "Italienische Nummern, als ausländische Steuernummer angegeben")                           \
    KIND(DatesReversed, "DATE-INVERTITE", Avviso, Data, "Lotti che finiscono prima di iniziare",   \
        "Lose, die vor ihrem Beginn enden")                                                        \
    KIND(UnlikelyYear, "DATA-ANNO-ANOMALO", Avviso, Data, "Date con l'anno fuori dal 2000-2100",   \
        "Datumsangaben mit einem Jahr außerhalb von 2000-2100")                                    \
    KIND(UpdateBeforePublication, "DATE-AGGIORNAMENTO", Avviso, Data,                              \
        "Aggiornamento anteriore alla pubblicazione", "Aktualisierung vor der Veröffentlichung")   \
    KIND(PaidOverTwiceAwarded, "IMPORTO-LIQUIDATO-DOPPIO", Avviso, Data,                           \
        "Somme liquidate oltre il doppio dell'importo aggiudicato",                                \
        "Ausbezahlte Beträge über dem Doppelten des Zuschlagsbetrags")                             \
    KIND(PaidWithNothingAwarded, "IMPORTO-LIQUIDATO-SENZA-AGGIUDICATO", Avviso, Data,              \
        "Somme liquidate in lotti con importo aggiudicato zero",                                   \
        "Ausbezahlte Beträge in Losen mit Zuschlagsbetrag null")                                   \
    KIND(ZeroAwardedWithWinners, "IMPORTO-ZERO-AGGIUDICATO", Avviso, Data,                         \
        "Importo aggiudicato zero con aggiudicatari",                                              \
        "Zuschlagsbetrag null mit Zuschlagsempfängern")                                            \
    KIND(GroupingWithoutLeader, "RAGGRUPPAMENTO-SENZA-MANDATARIA", Avviso, Data,                   \
        "Raggruppamenti senza mandataria né capogruppo",                                           \
        "Bietergemeinschaften ohne federführendes Mitglied")                                       \
    KIND(GroupingWithSeveralLeaders, "RAGGRUPPAMENTO-PIU-MANDATARIE", Avviso, Data,                \
        "Raggruppamenti con più mandatarie o capogruppo",                                          \
        "Bietergemeinschaften mit mehreren federführenden Mitgliedern")                            \
    KIND(WinnerNotParticipant, "AGGIUDICATARIO-NON-PARTECIPANTE", Avviso, Data,                    \
        "Aggiudicatari che non figurano tra i partecipanti",                                       \
        "Zuschlagsempfänger, die nicht unter den Teilnehmern stehen")                              \
    KIND(ParticipantRepeated, "PARTECIPANTE-RIPETUTO", Avviso, Data,                               \
        "Partecipanti ripetuti nello stesso lotto", "Wiederholte Teilnehmer im selben Los")        \
    KIND(EmptySubject, "OGGETTO-VUOTO", Avviso, Data, "Lotti senza oggetto",                       \
        "Lose ohne Gegenstand")                                                                    \
    KIND(DatasetRepeated, "INDICE-LINK-RIPETUTO", Avviso, Data,                                    \
        "Dataset indicati più volte nell'indice", "Im Index mehrmals angegebene Datensätze")       \
    KIND(EscapedTwice, "TESTO-CODIFICATO-DUE-VOLTE", Avviso, Data, "Testi codificati due volte",   \
        "Zweimal kodierte Texte")                                                                  \
    KIND(CellTextCut, "TESTO-TAGLIATO", Avviso, File,                                              \
        "Testi troppo lunghi per una cella del foglio",                                            \
        "Zu lange Texte für eine Zelle der Arbeitsmappe")                                          \
    KIND(UrlWithoutScheme, "URL-SENZA-PROTOCOLLO", Avviso, Data,                                   \
        "Indirizzi senza http:// o https://", "Adressen ohne http:// oder https://")               \
    KIND(LinkWithoutFileName, "INDICE-LINK-SENZA-FILE", Avviso, Data,                              \
        "Indirizzi di dataset che non finiscono con il nome di un file",                           \
        "Adressen von Datensätzen, die nicht mit einem Dateinamen enden")                          \
    KIND(ListedDatasetOver5MB, "INDICE-DATASET-OLTRE-5MB", Avviso, File,                           \
        "Dataset elencati nell'indice oltre 5 MB", "Im Index aufgeführte Datensätze über 5 MB")    \
    KIND(DatasetNotListed, "DATASET-NON-ELENCATO", Avviso, File,                                   \
        "Dataset della cartella che nessun indice elenca",                                         \
        "Datensätze des Ordners, die kein Index aufführt")                                         \
    KIND(FileCopy, "FILE-COPIA", Avviso, File, "File con lo stesso contenuto di un altro",         \
        "Dateien mit demselben Inhalt wie eine andere")                                            \
    KIND(PublicationYearDiffers, "PUBBLICAZIONE-ANNO-DIVERSO", Avviso, Data,                       \
        "Dataset di un indice con anni di riferimento diversi",                                    \
        "Datensätze eines Index mit verschiedenen Bezugsjahren")                                   \
    KIND(PublicationPublisherDiffers, "PUBBLICAZIONE-ENTE-DIVERSO", Avviso, Data,                  \
        "Dataset di un indice con enti pubblicatori diversi",                                      \
        "Datensätze eines Index mit verschiedenen veröffentlichenden Körperschaften")              \
    KIND(PublicationCigRepeated, "PUBBLICAZIONE-CIG-RIPETUTO", Avviso, Data,                       \
        "CIG presenti in più dataset di un indice o dello stesso ente e anno",                     \
        "CIG in mehreren Datensätzen eines Index oder derselben Körperschaft und desselben "     \
        "Jahres")                                                                                  \
    KIND(DatasetUpdatedAfterIndex, "PUBBLICAZIONE-AGGIORNAMENTO-SUCCESSIVO", Avviso, Data,         \
        "Dataset aggiornati dopo la data che l'indice riporta",                                    \
        "Datensätze, die nach dem im Index angegebenen Datum aktualisiert wurden")                 \
    KIND(NoCig, "CIG-ASSENTE", Nota, Data, "Lotti senza CIG (0000000000)",                         \
        "Lose ohne CIG (0000000000)")                                                              \
    KIND(PaidOverAwarded, "IMPORTO-LIQUIDATO-MAGGIORE", Nota, Data,                                \
        "Somme liquidate superiori all'importo aggiudicato",                                       \
        "Ausbezahlte Beträge über dem Zuschlagsbetrag")                                            \
    KIND(SubjectCut, "OGGETTO-TRONCATO", Nota, Data,                                               \
        "Oggetti di 250 caratteri esatti, forse troncati",                                         \
        "Gegenstände mit genau 250 Zeichen, vielleicht abgeschnitten")                             \
    KIND(UpdateShortlyBeforePublication, "DATE-AGGIORNAMENTO-VICINO", Nota, Data,                  \
        "Aggiornamento di pochi giorni anteriore alla pubblicazione",                              \
        "Aktualisierung wenige Tage vor der Veröffentlichung")                                     \
    KIND(VersionAssumed, "VERSIONE-PRESUNTA", Nota, File,                                          \
        "Versione del formato non deducibile dai metadati",                                        \
        "Version des Formats aus den Metadaten nicht ableitbar")                                   \
    KIND(ListedDatasetNotFound, "INDICE-DATASET-NON-TROVATO", Nota, File,                          \
        "Dataset elencati nell'indice che non sono tra i file",                                    \
        "Im Index aufgeführte Datensätze, die nicht unter den Dateien sind")

namespace esiti::kinds {

// Severity and group are written in the table as bare enumerator names and qualified here, so a
// misspelt one does not compile. The row NoCig becomes a FindingKind with the code "CIG-ASSENTE",
// Severity::Nota, FindingGroup::Data and the two titles as its Phrase. Being inline, each constant
// is one object in the whole program however many sources include the header. Kinds can thus be
// compared by address, as FindingHolder does when it looks for the same finding in an earlier lot.
#define ESITI_DEFINE_KIND(name, code, severity, group, italian, german)                            \
    inline constexpr FindingKind name{                                                             \
        code, Severity::severity, FindingGroup::group, {italian, german}};
// Has to come before the array below, which takes the address of each constant defined here. The
// array's length is deduced from the rows, so no count needs to be kept in step, and the comma
// after the last address is allowed in a braced list. A row's group also decides what
// againstSchema() answers: moving a kind in or out of Schema changes whether it counts as a fault
// against the schema. Each helper macro is undefined after its use, while the table macro stays
// defined for whoever includes the header.
ESITI_FINDING_KINDS(ESITI_DEFINE_KIND)
#undef ESITI_DEFINE_KIND

#define ESITI_KIND_ADDRESS(name, code, severity, group, italian, german) &name,
inline constexpr std::array all{ESITI_FINDING_KINDS(ESITI_KIND_ADDRESS)};
#undef ESITI_KIND_ADDRESS

} // namespace esiti::kinds
