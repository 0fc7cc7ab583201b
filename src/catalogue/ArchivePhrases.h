/*
 * Holds the archive's texts as one macro table in which each entry gives a name, the Italian text
 * and the German one, in that order. Code takes an entry by its name and passes values for {1},
 * {2} and so on, as say(ArchiveBusy, path) does. Both languages receive the same values, so a
 * number must mean the same in both texts, wherever it stands in the sentence. Some entries are
 * parts of others: the counts such as FilesAddedMany are worded to fill {2} to {4} of
 * ArchiveAdded, and FilesKeptOne starts with a comma to follow it.
 */
#pragma once

#include "Phrase.h"

// The archive: what --export sqlite tells of it and its refusals, and the
// archive's page with its progress. Table and column names stay as they are.
#define ESITI_ARCHIVE_PHRASES(P)                                                                     \
    P(ArchiveCannotOpen, "L'archivio «{1}» non si può aprire",                                       \
        "Das Archiv „{1}“ kann nicht geöffnet werden")                                               \
    P(ArchiveCannotRead, "L'archivio «{1}» non si può leggere",                                      \
        "Das Archiv „{1}“ kann nicht gelesen werden")                                                \
    P(ArchiveCannotWrite, "L'archivio «{1}» non si può scrivere",                                    \
        "Das Archiv „{1}“ kann nicht geschrieben werden")                                            \
    P(ArchiveBusy,                                                                                   \
        "L'archivio «{1}» è in uso da un'altra esecuzione: riprovare quando questa è "           \
        "finita",                                                                                    \
        "Das Archiv „{1}“ wird von einem anderen Lauf verwendet: es erneut versuchen, "          \
        "wenn dieser beendet ist")                                                                   \
    P(ArchiveNotSqliteForPage, "«{1}» non è un archivio SQLite: nessuna pagina è stata scritta",     \
        "„{1}“ ist kein SQLite-Archiv: es wurde keine Seite geschrieben")                            \
    P(ArchiveNotSqliteForWriting,                                                                    \
        "«{1}» non è un archivio SQLite: non è stato modificato. "                               \
        "Indicare un altro file con -o",                                                             \
        "„{1}“ ist kein SQLite-Archiv: es wurde nicht geändert. Mit -o eine andere Datei "      \
        "angeben")                                                                                   \
    P(ArchiveNotAFile, "«{1}» è un dispositivo o una pipe, non un file: un archivio è un file",      \
        "„{1}“ ist ein Gerät oder eine Pipe, keine Datei: ein Archiv ist eine Datei")                \
    P(ArchiveHalfWritten,                                                                            \
        "L'archivio «{1}» è rimasto a metà di una scrittura interrotta: "                        \
        "esiti-report --export sqlite lo completa, poi se ne può fare la pagina",                    \
        "Das Archiv „{1}“ ist mitten in einem unterbrochenen Schreibvorgang stehen "             \
        "geblieben: esiti-report --export sqlite vervollständigt es, danach kann seine Seite "      \
        "erstellt werden")                                                                           \
    P(ArchiveOtherVersionForPage,                                                                    \
        "L'archivio «{1}» è di un'altra versione del programma (la "                              \
        "sua struttura è la {2}, questa legge la {3}): nessuna pagina è stata scritta",              \
        "Das Archiv „{1}“ stammt aus einer anderen Version des Programms (seine Struktur "       \
        "ist die {2}, diese liest die {3}): es wurde keine Seite geschrieben")                       \
    P(ArchiveOlderVersionForPage,                                                                    \
        "L'archivio «{1}» è di una versione precedente del programma (la sua struttura è la "    \
        "{2}, "                                                                                      \
        "questa legge la {3}): esiti-report --export sqlite lo aggiorna una volta, poi se ne può "  \
        "fare la pagina",                                                                            \
        "Das Archiv „{1}“ stammt aus einer früheren Version des Programms (seine Struktur ist " \
        "die {2}, diese liest die {3}): esiti-report --export sqlite aktualisiert es einmal, "       \
        "danach kann seine Seite erstellt werden")                                                   \
    P(ArchiveViewsChanged,                                                                           \
        "L'archivio «{1}» ha viste cambiate da un altro programma: esiti-report --export sqlite "  \
        "le rifà, poi se ne può fare la pagina",                                                     \
        "Das Archiv „{1}“ hat Datenbanksichten, die ein anderes Programm geändert hat: "        \
        "esiti-report --export sqlite stellt sie wieder her, danach kann seine Seite erstellt "      \
        "werden")                                                                                    \
    P(ArchiveOtherVersionForWriting,                                                                 \
        "«{1}» non è un archivio di questa versione del programma "                               \
        "(la sua struttura è la {2}, questa scrive la {3}): non è stato modificato. Indicare un "  \
        "altro file con -o",                                                                         \
        "„{1}“ ist kein Archiv dieser Version des Programms (seine Struktur ist die {2}, "       \
        "diese schreibt die {3}): es wurde nicht geändert. Mit -o eine andere Datei angeben")        \
    P(ArchiveNotWrittenByExport,                                                                     \
        "«{1}» non è un archivio scritto da esiti-report --export "                               \
        "sqlite: nessuna pagina è stata scritta",                                                    \
        "„{1}“ ist kein von esiti-report --export sqlite geschriebenes Archiv: es wurde "        \
        "keine Seite geschrieben")                                                                   \
    /* What --export sqlite tells at its end. */                                                     \
    P(ArchiveAdded, "Archivio «{1}»: {2}, {3} (contenuto cambiato), {4}",                            \
        "Archiv „{1}“: {2}, {3} (Inhalt geändert), {4}")                                             \
    P(FilesAddedOne, "{1} file aggiunto", "{1} Datei hinzugefügt")                                   \
    P(FilesAddedMany, "{1} file aggiunti", "{1} Dateien hinzugefügt")                                \
    P(FilesReplacedOne, "{1} file sostituito", "{1} Datei ersetzt")                                  \
    P(FilesReplacedMany, "{1} file sostituiti", "{1} Dateien ersetzt")                               \
    P(FilesUnchangedOne, "{1} file già presente e invariato",                                        \
        "{1} Datei bereits vorhanden und unverändert")                                               \
    P(FilesUnchangedMany, "{1} file già presenti e invariati",                                       \
        "{1} Dateien bereits vorhanden und unverändert")                                             \
    P(FilesKeptOne, ", {1} file che ora non si apre (resta la lettura precedente)",                  \
        ", {1} Datei, die sich jetzt nicht öffnen lässt (der zuvor eingelesene Stand bleibt)")       \
    P(FilesKeptMany, ", {1} file che ora non si aprono (resta la lettura precedente)",               \
        ", {1} Dateien, die sich jetzt nicht öffnen lassen (der zuvor eingelesene Stand bleibt)")    \
    P(ArchiveNotReadWhole,                                                                           \
        "Non letti per intero: {1} (il motivo è nella colonna messaggio della tabella file).",       \
        "Nicht vollständig gelesen: {1} (der Grund steht in der Spalte `messaggio` der Tabelle "    \
        "`file`).")                                                                                  \
    /* The page: its progress, then its parts in order. */                                           \
    P(ArchiveReading, "Archivio: {1} ({2} di {3})", "Archiv: {1} ({2} von {3})")                     \
    P(ArchiveTitle, "Archivio {1}", "Archiv {1}")                                                    \
    P(ArchiveHeading, "Archivio degli esiti", "Archiv der Vergabeergebnisse")                        \
    P(ArchiveFileOne, "{1} file", "{1} Datei")                                                       \
    P(ArchiveFileMany, "{1} file", "{1} Dateien")                                                    \
    P(ArchiveLotOne, "{1} lotto", "{1} Los")                                                         \
    P(ArchiveLotMany, "{1} lotti", "{1} Lose")                                                       \
    P(ArchiveLastRead, "; ultimo file letto il {1}", "; letzte Datei gelesen am {1}")                \
    P(ArchiveDate, "{1}/{2}/{3}", "{1}.{2}.{3}")                                                     \
    P(ArchiveNotGiven, "non indicato", "nicht angegeben")                                            \
    P(YearQuoted, "&laquo;{1}&raquo;", "&bdquo;{1}&ldquo;")                                          \
    P(BodiesAndYears, "Enti e anni", "Körperschaften und Jahre")                                     \
    P(AmountsPerYear, "Importi per anno", "Beträge je Jahr")                                         \
    P(Operators, "Operatori", "Wirtschaftsteilnehmer")                                               \
    P(UnreadableFiles, "File non leggibili", "Nicht lesbare Dateien")                                \
    P(BodiesAndYearsStep, "enti e anni", "Körperschaften und Jahre")                                 \
    P(OperatorsStep, "operatori", "Wirtschaftsteilnehmer")                                           \
    P(UnreadableFilesStep, "file non leggibili", "nicht lesbare Dateien")                            \
    P(AboutBodiesAndYears,                                                                           \
        "Per ogni ente che pubblica ({1}) e anno di riferimento: i file, i lotti, la somma degli "   \
        "importi validi e gli errori trovati dalla verifica. Un lotto che ricompare nei file di "    \
        "più anni è contato in ciascuno, con le somme liquidate di quell'anno.",                     \
        "Für jede veröffentlichende Körperschaft ({1}) und jedes Bezugsjahr: die Dateien, die "   \
        "Lose, die Summe der gültigen Beträge und die von der Prüfung gefundenen Fehler. Ein "    \
        "Los, "                                                                                      \
        "das in den Dateien mehrerer Jahre wieder vorkommt, wird in jedem gezählt, mit den "        \
        "ausbezahlten Beträgen jenes Jahres.")                                                       \
    P(ArchiveEmpty, "L'archivio non contiene file.", "Das Archiv enthält keine Dateien.")            \
    P(BodyHeader, "Ente", "Körperschaft")                                                            \
    P(YearHeader, "Anno", "Jahr")                                                                    \
    P(FilesHeader, "File", "Dateien")                                                                \
    P(UnreadableHeader, "Non leggibili", "Nicht lesbar")                                             \
    P(LotsHeader, "Lotti", "Lose")                                                                   \
    P(AwardedHeader, "Importo aggiudicato", "Zuschlagsbetrag")                                       \
    P(PaidHeader, "Somme liquidate", "Ausbezahlte Beträge")                                          \
    P(ErrorsHeader, "Errori", "Fehler")                                                              \
    P(TotalHeader, "Totale", "Gesamt")                                                               \
    P(NoYearNoChart, "Nessun file indica un anno di riferimento: il grafico non si può fare.",       \
        "Keine Datei gibt ein Bezugsjahr an: das Diagramm kann nicht erstellt werden.")              \
    P(ChartLabel, "Importi aggiudicati e somme liquidate per anno",                                  \
        "Zuschlagsbeträge und ausbezahlte Beträge je Jahr")                                          \
    P(ChartAwarded, "{1}, importo aggiudicato: {2}", "{1}, Zuschlagsbetrag: {2}")                    \
    P(ChartPaid, "{1}, somme liquidate: {2}", "{1}, ausbezahlte Beträge: {2}")                       \
    P(TopOperators, "I {1} operatori con l'importo aggiudicato più alto",                            \
        "Die {1} Wirtschaftsteilnehmer mit dem höchsten Zuschlagsbetrag")                            \
    P(AboutOperators,                                                                                \
        "Dalla vista {1}: ogni lotto nella sua lettura più recente; un lotto "                      \
        "aggiudicato a più operatori (o a un raggruppamento) conta per intero per ciascuno. "       \
        "Sono esclusi i codici che stanno per &laquo;non noto&raquo; (assente, ND, una cifra "       \
        "ripetuta come 00000000000 o 99999999999). Sotto il nome, le varianti con cui "              \
        "l'operatore compare nell'archivio e quante volte.",                                         \
        "Aus der Datenbanksicht {1}: jedes Los in seinem zuletzt eingelesenen Stand; ein Los "       \
        "mit Zuschlag an mehrere Wirtschaftsteilnehmer (oder an eine Bietergemeinschaft) zählt "    \
        "für jeden ganz. Ausgeschlossen sind die Codes, die für &bdquo;nicht bekannt&ldquo; "      \
        "stehen (fehlend, ND, eine wiederholte Ziffer wie 00000000000 oder 99999999999). Unter "     \
        "dem Namen die Schreibweisen, mit denen der Wirtschaftsteilnehmer im Archiv vorkommt, "      \
        "und wie oft.")                                                                              \
    P(NoOperators, "Nessun aggiudicatario con un codice.",                                           \
        "Kein Zuschlagsempfänger mit einem Code.")                                                   \
    P(RankHeader, "N.", "Nr.")                                                                       \
    P(CodeHeader, "Codice", "Code")                                                                  \
    P(NamesHeader, "Nome e varianti", "Name und Schreibweisen")                                      \
    P(LotsWonHeader, "Lotti aggiudicati", "Lose mit Zuschlag")                                       \
    P(LotsTakenPartHeader, "Lotti con partecipazione", "Lose mit Teilnahme")                         \
    P(MoreNames, "e altre {1}", "und {1} weitere")                                                   \
    P(AllFilesRead, "Nessuno: ogni file è stato letto per intero.",                                  \
        "Keine: jede Datei wurde vollständig gelesen.")                                              \
    P(FilesNotReadWholeOne,                                                                          \
        "{1} file non è stato letto per intero: di quelli non ben formati "                         \
        "l'archivio tiene i lotti letti interi prima del guasto.",                                   \
        "{1} Datei wurde nicht vollständig gelesen: von den nicht wohlgeformten Dateien behält "   \
        "das Archiv die Lose, die vor der fehlerhaften Stelle vollständig gelesen wurden.")          \
    P(FilesNotReadWholeMany,                                                                         \
        "{1} file non sono stati letti per intero: di quelli non ben "                               \
        "formati l'archivio tiene i lotti letti interi prima del guasto.",                           \
        "{1} Dateien wurden nicht vollständig gelesen: von den nicht wohlgeformten Dateien "        \
        "behält das Archiv die Lose, die vor der fehlerhaften Stelle vollständig gelesen wurden.")   \
    P(FileHeader, "File", "Datei")                                                                   \
    P(ReasonHeader, "Motivo", "Grund")                                                               \
    P(ReadOnHeader, "Letto il", "Gelesen am")                                                        \
    P(MoreUnreadable,                                                                                \
        "Altri {1} file non sono elencati qui: l'elenco completo si ottiene con "                    \
        "{2}.",                                                                                      \
        "Weitere {1} Dateien sind hier nicht aufgeführt: Die vollständige Liste ergibt {2}.")        \
    P(ArchiveFooter,                                                                                 \
        "Importi in euro, somme dei soli importi validi. Pagina scritta da esiti-report "            \
        "--archive.",                                                                                \
        "Beträge in Euro, Summen nur der gültigen Beträge. Seite erstellt von esiti-report "      \
        "--archive.")

namespace esiti::phrases {
// Turns each entry into a name in this namespace. Inside the table only block comments work: the
// backslashes join its lines, so a // would swallow all the entries after it. Neighbouring
// literals are joined without a blank, so each piece must bring its own. One and Many stay
// separate even where the Italian is equal: ArchiveFileOne and ArchiveFileMany both read "{1}
// file", but the German has Datei and Dateien. Entities such as &laquo; are already HTML, and
// escaping them again would show them as written.
ESITI_ARCHIVE_PHRASES(ESITI_PHRASE)
} // namespace esiti::phrases
