/*
 * Keeps the Italian and German wording of the check and the exports in one list macro, where a row
 * gives a name, the Italian text and the German text, in that order. The list produces nothing by
 * itself: it hands each row to whatever macro is passed as P, and the end of the header passes
 * ESITI_PHRASE inside esiti::phrases. Marks such as {1} hold the place of values supplied when a
 * phrase is used, and both texts of a row carry the same marks. Wording that depends on a count is
 * split into separate rows for one and for many, so the choice between them falls to the code
 * using the phrases.
 */
#pragma once

#include "Phrase.h"

// The words of the check's outputs (text lines, pages, workbook, CSV headers,
// archive and its page) and of the exports.
#define ESITI_OUTPUT_PHRASES(P)                                                                    \
    P(SeverityError, "errore", "Fehler")                                                           \
    P(SeverityWarning, "avviso", "Warnung")                                                        \
    P(SeverityNote, "nota", "Hinweis")                                                             \
    P(PageLanguage, "it", "de")                                                                    \
    P(ErrorOne, "{1} errore", "{1} Fehler")                                                        \
    P(ErrorsMany, "{1} errori", "{1} Fehler")                                                      \
    P(WarningOne, "{1} avviso", "{1} Warnung")                                                     \
    P(WarningsMany, "{1} avvisi", "{1} Warnungen")                                                 \
    P(NoteOne, "{1} nota", "{1} Hinweis")                                                          \
    P(NotesMany, "{1} note", "{1} Hinweise")                                                       \
    P(LotOne, "{1} lotto", "{1} Los")                                                              \
    P(LotsMany, "{1} lotti", "{1} Lose")                                                           \
    P(NoError, "nessun errore", "kein Fehler")                                                     \
    P(NoWarning, "nessun avviso", "keine Warnung")                                                 \
    P(FaultCounts, "{1}, {2}, {3}", "{1}, {2}, {3}")                                               \
    P(DataWithoutFaults, "Nei dati nessun errore né avviso.",                                      \
        "In den Daten weder Fehler noch Warnungen.")                                               \
    P(FileWithoutFaults, "Nel file nessun errore né avviso.",                                      \
        "In der Datei weder Fehler noch Warnungen.")                                               \
    P(DataFaults, "Nei dati: {1} e {2}.", "In den Daten: {1} und {2}.")                            \
    P(FileFaults, "Nel file: {1} e {2}.", "In der Datei: {1} und {2}.")                            \
    P(FileNotOpened, "Il file non si può aprire: non è stato verificato.",                         \
        "Die Datei lässt sich nicht öffnen: Sie wurde nicht geprüft.")                             \
    P(FileNotWellFormed, "Il file non è XML ben formato: lo schema ANAC non si può verificare.",   \
        "Die Datei ist kein wohlgeformtes XML: Das ANAC-Schema kann nicht geprüft werden.")        \
    P(IndexSchemaAccepts, "Lo schema ANAC degli indici accetta il file.",                          \
        "Das ANAC-Schema der Indizes akzeptiert die Datei.")                                       \
    P(IndexSchemaRejects, "Lo schema ANAC degli indici rifiuta il file.",                          \
        "Das ANAC-Schema der Indizes lehnt die Datei ab.")                                         \
    P(VersionSchemaAccepts, "Lo schema ANAC (versione {1}) accetta il file.",                      \
        "Das ANAC-Schema (Version {1}) akzeptiert die Datei.")                                     \
    P(VersionSchemaRejects, "Lo schema ANAC (versione {1}) rifiuta il file.",                      \
        "Das ANAC-Schema (Version {1}) lehnt die Datei ab.")                                       \
    P(NoXmlToCheck, "Non c'è nessun file .xml da verificare.", "Keine .xml-Datei zu prüfen.")      \
    P(UnreadableOne, "{1} file su {2} non si apre o non è XML ben formato.",                       \
        "{1} von {2} Dateien lässt sich nicht öffnen oder ist kein wohlgeformtes XML.")            \
    P(UnreadableMany, "{1} file su {2} non si aprono o non sono XML ben formato.",                 \
        "{1} von {2} Dateien lassen sich nicht öffnen oder sind kein wohlgeformtes XML.")          \
    P(SchemaRejectsSome, "Lo schema ANAC rifiuta {1} file su {2}.",                                \
        "Das ANAC-Schema lehnt {1} von {2} Dateien ab.")                                           \
    P(SchemaAcceptsTheFile, "Lo schema ANAC accetta il file.",                                     \
        "Das ANAC-Schema akzeptiert die Datei.")                                                   \
    P(SchemaAcceptsAll, "Lo schema ANAC accetta tutti i {1} file.",                                \
        "Das ANAC-Schema akzeptiert jede der {1} Dateien.")                                        \
    P(LotNumber, "lotto {1}", "Los {1}")                                                           \
    P(FileSummary, "{1}: riepilogo", "{1}: Übersicht")                                             \
    P(PublicationSummary, "pubblicazione: riepilogo", "Veröffentlichung: Übersicht")               \
    P(LineNotWellFormed, "il file non è XML ben formato", "Die Datei ist kein wohlgeformtes XML")  \
    P(LineIndexValid, "file indice, valido secondo lo schema ANAC degli indici",                   \
        "Indexdatei, gültig nach dem ANAC-Schema der Indizes")                                     \
    P(LineIndexInvalid, "file indice, NON valido secondo lo schema ANAC degli indici",             \
        "Indexdatei, NICHT gültig nach dem ANAC-Schema der Indizes")                               \
    P(LineVersionValid, "versione {1}, valido secondo lo schema ANAC",                             \
        "Version {1}, gültig nach dem ANAC-Schema")                                                \
    P(LineVersionInvalid, "versione {1}, NON valido secondo lo schema ANAC",                       \
        "Version {1}, NICHT gültig nach dem ANAC-Schema")                                          \
    P(LineDatasetsListed, "dataset elencati: {1}", "Aufgelistete Datensätze: {1}")                 \
    P(LineLots, "lotti: {1}", "Lose: {1}")                                                         \
    P(LineParticipants, "partecipanti: {1}", "Teilnehmer: {1}")                                    \
    P(LineWinners, "aggiudicatari: {1}", "Zuschlagsempfänger: {1}")                                \
    P(LineGroupings, "raggruppamenti: {1}", "Bietergemeinschaften: {1}")                           \
    P(LineAwarded, "importo aggiudicato: {1} €", "Zuschlagsbetrag: {1} €")                         \
    P(LinePaid, "somme liquidate: {1} €", "Ausbezahlte Beträge: {1} €")                            \
    P(LineLotsByProcedure, "lotti per procedura:", "Lose nach Vergabeverfahren:")                  \
    P(EmptyProcedure, "(vuota)", "(leer)")                                                         \
    P(LineOutcome, "esito: {1}", "Ergebnis: {1}")                                                  \
    P(LineFilesChecked, "file verificati: {1} (indici: {2}, dataset: {3}, non leggibili: {4})",    \
        "Geprüfte Dateien: {1} (Indizes: {2}, Datensätze: {3}, nicht lesbar: {4})")                \
    P(LineDatasetsInIndexes, "dataset elencati negli indici: {1}, non trovati: {2}",               \
        "In den Indizes aufgelistete Datensätze: {1}, nicht gefunden: {2}")                        \
    P(LineAcrossFiles, "controlli tra i file: {1}", "Prüfungen zwischen den Dateien: {1}")         \
    P(PageCheckTitle, "Verifica di {1}", "Prüfung von {1}")                                        \
    P(PageCheckHeading, "Verifica del file XML", "Prüfung der XML-Datei")                          \
    P(PageOpenWorkbook, "Apri nel foglio di calcolo i lotti, i soggetti e le segnalazioni ({1})",  \
        "Lose, Subjekte und Befunde in der Tabellenkalkulation öffnen ({1})")                      \
    P(Summary, "Riepilogo", "Übersicht")                                                           \
    P(FormatVersion, "Versione del formato", "Version des Formats")                                \
    P(DatasetsListed, "Dataset elencati", "Aufgelistete Datensätze")                               \
    P(Lots, "Lotti", "Lose")                                                                       \
    P(ParticipantsAll, "Partecipanti (singoli e raggruppamenti)",                                  \
        "Teilnehmer (einzeln und Bietergemeinschaften)")                                           \
    P(WinnersAll, "Aggiudicatari (singoli e raggruppamenti)",                                      \
        "Zuschlagsempfänger (einzeln und Bietergemeinschaften)")                                   \
    P(Groupings, "Raggruppamenti", "Bietergemeinschaften")                                         \
    P(AwardedAmount, "Importo aggiudicato", "Zuschlagsbetrag")                                     \
    P(PaidSums, "Somme liquidate", "Ausbezahlte Beträge")                                          \
    P(LotsByProcedure, "Lotti per procedura di scelta del contraente",                             \
        "Lose nach Vergabeverfahren")                                                              \
    P(Procedure, "Procedura", "Verfahren")                                                         \
    P(Findings, "Segnalazioni", "Befunde")                                                         \
    P(NoFindings, "Nessuna segnalazione.", "Keine Befunde.")                                       \
    P(AllLots, "Tutti i lotti: {1}.", "Sämtliche Lose: {1}.")                                      \
    P(AndOthers, "e altri {1}", "und {1} weitere")                                                 \
    P(Lot, "Lotto", "Los")                                                                         \
    P(Line, "Riga", "Zeile")                                                                       \
    P(Element, "Elemento", "Element")                                                              \
    P(Value, "Valore", "Wert")                                                                     \
    P(ProblemAndRemedy, "Problema e rimedio", "Problem und Abhilfe")                               \
    P(MoreFindingOne,                                                                              \
        "Un'altra segnalazione di questo tipo non è elencata qui: l'elenco "                      \
        "completo si ottiene con {1}.",                                                            \
        "Ein weiterer Befund dieser Art ist hier nicht aufgeführt: Die vollständige Liste "      \
        "ergibt {1}.")                                                                             \
    P(MoreFindingsMany,                                                                            \
        "Altre {1} segnalazioni di questo tipo non sono elencate qui: l'elenco "                   \
        "completo si ottiene con {2}.",                                                            \
        "Weitere {1} Befunde dieser Art sind hier nicht aufgeführt: Die vollständige Liste "     \
        "ergibt {2}.")                                                                             \
    P(PageLegend,                                                                                  \
        "Errore: il file viola il formato o un dato è sicuramente sbagliato. Avviso: "            \
        "dati sospetti da controllare. Nota: un'informazione.",                                    \
        "Fehler: Die Datei verletzt das Format, oder ein Wert ist sicher falsch. Warnung: "        \
        "verdächtige Daten, zu kontrollieren. Hinweis: eine Information.")                         \
    P(PublicationCheck, "Verifica della pubblicazione", "Prüfung der Veröffentlichung")            \
    P(PublicationFilesOneIndex, "{1} file: {2} indice, {3} dataset",                               \
        "Dateien: {1}, davon Indizes: {2}, Datensätze: {3}")                                       \
    P(PublicationFilesIndexes, "{1} file: {2} indici, {3} dataset",                                \
        "Dateien: {1}, davon Indizes: {2}, Datensätze: {3}")                                       \
    P(PublicationListed, "; dataset elencati negli indici {1}, non trovati {2}",                   \
        "; in den Indizes aufgelistete Datensätze: {1}, nicht gefunden: {2}")                      \
    P(Files, "File", "Dateien")                                                                    \
    P(File, "File", "Datei")                                                                       \
    P(Kind, "Tipo", "Art")                                                                         \
    P(Version, "Versione", "Version")                                                              \
    P(Year, "Anno", "Jahr")                                                                        \
    P(AnacSchema, "Schema ANAC", "ANAC-Schema")                                                    \
    P(Errors, "Errori", "Fehler")                                                                  \
    P(Warnings, "Avvisi", "Warnungen")                                                             \
    P(Notes, "Note", "Hinweise")                                                                   \
    P(DatasetsTotal, "Totale dei dataset", "Summe der Datensätze")                                 \
    P(TotalIncludesAcross, "Errori e avvisi del totale comprendono i controlli tra i file.",       \
        "Die Fehler und Warnungen der Summe enthalten die Prüfungen zwischen den Dateien.")        \
    P(AcrossFiles, "Controlli tra i file", "Prüfungen zwischen den Dateien")                       \
    P(LeftOutOne, "(senza {1} importo non valido)", "(ohne {1} ungültigen Betrag)")                \
    P(LeftOutMany, "(senza {1} importi non validi)", "(ohne {1} ungültige Beträge)")               \
    P(FoldedFindings,                                                                              \
        "Segnalazioni ripetute in altri lotti, in Problemi nella riga del primo lotto",            \
        "In weiteren Losen wiederholte Befunde, in Probleme beim ersten Los")                      \
    P(AwardedLeftOut, "Importi di aggiudicazione non validi, esclusi dalla somma",                 \
        "Ungültige Zuschlagsbeträge, nicht in der Summe")                                          \
    P(PaidLeftOut, "Importi delle somme liquidate non validi, esclusi dalla somma",                \
        "Ungültige ausbezahlte Beträge, nicht in der Summe")                                       \
    P(LineCopiesOne,                                                                               \
        "copie: 1 dataset con lo stesso contenuto di un altro, i suoi lotti e importi contati "    \
        "una "                                                                                     \
        "volta sola",                                                                              \
        "Kopien: 1 Datensatz mit demselben Inhalt wie ein anderer, seine Lose und Beträge nur "   \
        "einmal gezählt")                                                                          \
    P(LineCopiesMany,                                                                              \
        "copie: {1} dataset con lo stesso contenuto di altri, i loro lotti e importi contati una " \
        "volta sola",                                                                              \
        "Kopien: {1} Datensätze mit demselben Inhalt wie andere, ihre Lose und Beträge nur "     \
        "einmal gezählt")                                                                          \
    P(TotalCountsCopiesOnce,                                                                       \
        "Lotti e importi del totale contano una volta sola i dataset copiati (FILE-COPIA).",       \
        "Die Lose und Beträge der Summe zählen kopierte Datensätze (FILE-COPIA) nur einmal.")      \
    P(NoFindingsAcross, "Nessuna segnalazione tra i file.", "Keine Befunde zwischen den Dateien.") \
    P(Severity, "Gravità", "Schweregrad")                                                          \
    P(BackToFiles, "Torna all'elenco dei file", "Zurück zur Liste der Dateien")                    \
    P(KindUnreadable, "non leggibile", "nicht lesbar")                                             \
    P(KindNotXml, "non XML", "kein XML")                                                           \
    P(KindIndex, "indice", "Index")                                                                \
    P(KindDataset, "dataset", "Datensatz")                                                         \
    P(SchemaNotRead, "non letto", "nicht gelesen")                                                 \
    P(SchemaAccepts, "accetta", "akzeptiert")                                                      \
    P(SchemaRejects, "rifiuta", "lehnt ab")                                                        \
    P(SheetLots, "Lotti", "Lose")                                                                  \
    P(SheetParties, "Soggetti", "Subjekte")                                                        \
    P(SheetSummary, "Riepilogo", "Übersicht")                                                      \
    P(SheetProblems, "Problemi", "Probleme")                                                       \
    P(DateCellFormat, "dd/mm/yyyy", "dd.mm.yyyy")                                                  \
    P(PageFooter, "&CPagina &P di &N", "&CSeite &P von &N")                                        \
    P(HeaderProposerCode, "Codice fiscale proponente", "Steuernummer der Vergabestelle")           \
    P(HeaderProposerName, "Denominazione proponente", "Bezeichnung der Vergabestelle")             \
    P(HeaderSubject, "Oggetto", "Gegenstand")                                                      \
    P(HeaderProcedure, "Scelta del contraente", "Vergabeverfahren")                                \
    P(HeaderAwarded, "Importo di aggiudicazione", "Zuschlagsbetrag")                               \
    P(HeaderStart, "Data di inizio", "Beginndatum")                                                \
    P(HeaderEnd, "Data di ultimazione", "Abschlussdatum")                                          \
    P(HeaderPaid, "Importo delle somme liquidate", "Ausbezahlte Beträge")                          \
    P(HeaderParticipants, "Partecipanti", "Teilnehmer")                                            \
    P(HeaderWinners, "Aggiudicatari", "Zuschlagsempfänger")                                        \
    P(HeaderWinnerNames, "Nomi degli aggiudicatari", "Namen der Zuschlagsempfänger")               \
    P(HeaderGrouping, "Raggruppamento", "Bietergemeinschaft")                                      \
    P(HeaderTaxCode, "Codice fiscale", "Steuernummer")                                             \
    P(HeaderForeignTaxId, "Identificativo fiscale estero", "Ausländische Steuernummer")            \
    P(HeaderCompanyName, "Ragione sociale", "Firmenbezeichnung")                                   \
    P(HeaderRole, "Ruolo", "Rolle")                                                                \
    P(HeaderAmongWinners, "Tra gli aggiudicatari", "Unter den Zuschlagsempfängern")                \
    P(HeaderSection, "Sezione", "Abschnitt")                                                       \
    P(HeaderItem, "Voce", "Posten")                                                                \
    P(HeaderCode, "Codice", "Code")                                                                \
    P(HeaderMessage, "Problema e rimedio", "Problem und Abhilfe")                                  \
    P(HeaderPublisher, "Ente pubblicatore", "Veröffentlichende Körperschaft")                      \
    P(HeaderReferenceYear, "Anno di riferimento", "Bezugsjahr")                                    \
    P(HeaderLotAwarded, "Importo di aggiudicazione del lotto", "Zuschlagsbetrag des Loses")        \
    P(HeaderLotPaid, "Importo delle somme liquidate del lotto", "Ausbezahlte Beträge des Loses")   \
    P(HeaderValidForSchema, "Valido per lo schema ANAC", "Gültig nach dem ANAC-Schema")            \
    P(HeaderReading, "Lettura", "Einlesen")                                                        \
    P(MetadataTitle, "Titolo", "Titel")                                                            \
    P(MetadataAbstract, "Abstract", "Kurzbeschreibung")                                            \
    P(MetadataPublished, "Data di pubblicazione del dataset",                                      \
        "Veröffentlichungsdatum des Datensatzes")                                                  \
    P(MetadataUpdated, "Data dell'ultimo aggiornamento del dataset",                               \
        "Datum der letzten Aktualisierung des Datensatzes")                                        \
    P(MetadataUrl, "URL del file", "URL der Datei")                                                \
    P(MetadataLicence, "Licenza", "Lizenz")                                                        \
    P(SectionMetadata, "Metadati", "Metadaten")                                                    \
    P(SectionTotals, "Totali", "Summen")                                                           \
    P(SectionProcedures, "Procedure", "Verfahren")                                                 \
    P(SectionCheck, "Verifica", "Prüfung")                                                         \
    P(TotalAwarded, "Importo di aggiudicazione (somma degli importi validi)",                      \
        "Zuschlagsbetrag (Summe der gültigen Beträge)")                                            \
    P(TotalPaid, "Importo delle somme liquidate (somma degli importi validi)",                     \
        "Ausbezahlte Beträge (Summe der gültigen Beträge)")                                        \
    P(EmptyProcedureItem, "(scelta del contraente vuota)", "(Vergabeverfahren leer)")              \
    P(Verdict, "Verdetto", "Prüfergebnis")                                                         \
    P(Yes, "sì", "ja")                                                                             \
    P(No, "no", "nein")                                                                            \
    P(PartyWinner, "aggiudicatario", "Zuschlagsempfänger")                                         \
    P(PartyParticipant, "partecipante", "Teilnehmer")                                              \
    P(ReadWhole, "letto per intero", "vollständig gelesen")                                        \
    P(ReadUpToFault,                                                                               \
        "non è XML ben formato: ci sono solo i lotti letti prima del punto guasto. "              \
        "{1}",                                                                                     \
        "kein wohlgeformtes XML: Es sind nur die Lose enthalten, die vor der fehlerhaften "        \
        "Stelle gelesen wurden. {1}")                                                              \
    P(NotOpened, "non si apre: {1}", "lässt sich nicht öffnen: {1}")                               \
    P(CellTextCut,                                                                                 \
        "Il testo di {1} caratteri nella colonna «{2}» del foglio {3} supera quanto "            \
        "una cella può contenere: nel foglio ne è riportato solo l'inizio.",                       \
        "Der Text mit {1} Zeichen in der Spalte „{2}“ des Blatts {3} ist länger, als eine "   \
        "Zelle fassen kann: Im Blatt steht nur sein Anfang.")                                      \
    P(NoXmlToExport, "Non c'è nessun file .xml da esportare.", "Keine .xml-Datei zu exportieren.") \
    P(TablesUpToFault,                                                                             \
        "{1}: non è XML ben formato: nelle tabelle ci sono solo i lotti letti "                   \
        "prima del punto guasto ({3}). {2}",                                                       \
        "{1}: kein wohlgeformtes XML: Die Tabellen enthalten nur die Lose, die vor der "           \
        "fehlerhaften Stelle gelesen wurden ({3}). {2}")                                           \
    P(TablesNothingOfFile, "{1}: {2}: nelle tabelle non c'è nulla di questo file.",                \
        "{1}: {2}: Die Tabellen enthalten nichts aus dieser Datei.")

namespace esiti::phrases {
// Expands every row once, so a row added above needs no second entry here. Adjacent literals join
// into one argument: split texts need a space at the break, and a lost comma would fuse Italian
// with German. Marks go by number, not position: TablesUpToFault shows {3} before {2}. One and
// many rows may number differently: MoreFindingOne has the way to the full list as {1},
// MoreFindingsMany has the count as {1} and that way as {2}. With 1 and 5, UnreadableOne reads "1
// file su 5 non si apre". In PageFooter, &C, &P and &N are spreadsheet codes for centring, page
// number and page count, not words to translate.
ESITI_OUTPUT_PHRASES(ESITI_PHRASE)
} // namespace esiti::phrases
