#pragma once

#include "Phrase.h"

// What esiti-report says on its own: --help. The usage lines and the usage
// errors stay as they are in both languages; the help's first form is the one
// it has always had.
#define ESITI_COMMAND_PHRASES(P)                                                                   \
    P(Help,                                                                                        \
        "Writes the table report of an ANAC esiti XML file (law 190 procurement dataset)\n"        \
        "as HTML: the same bytes that esiti-viewer writes as esitiX.html.\n"                       \
        "\n"                                                                                       \
        "  -o, --output OUT.html    write the report to OUT.html (replaced whole, only\n"          \
        "                           once complete) instead of standard output, and\n"              \
        "                           beside it the banner picture esitix.jpg that the\n"            \
        "                           report shows; '-' is standard output, and a device\n"          \
        "                           or a pipe is written in place (without the picture)\n"         \
        "  --stylesheet-view MODE   instead of the report, write the older view's files\n"         \
        "                           into DIR: a copy of FILE.xml that names a stylesheet,\n"       \
        "                           and the stylesheet (esiti.xml and esiti.xsl, or\n"             \
        "                           indice.xml and indice.xsl for an index file)\n"                \
        "  -d, --directory DIR      the folder for --stylesheet-view\n"                            \
        "  --check                  instead of the report, check each file against the\n"          \
        "                           format's rules (ANAC's schema for its version, then\n"         \
        "                           the data: CIGs, tax codes, dates, amounts, parties):\n"        \
        "                           one line per finding, FILE:LINE: SEVERITY CODE:\n"             \
        "                           lotto N (CIG X): message, then the file's summary;\n"          \
        "                           the exit status is 1 when a file has an error. A\n"            \
        "                           folder is checked whole, every .xml file in it and\n"          \
        "                           below it; an index is checked with the datasets it\n"          \
        "                           lists that are found by the last part of their\n"              \
        "                           address, and a publication (an index or a folder)\n"           \
        "                           ends with the checks across its files and its summary\n"       \
        "  --datasets DIR           with --check: look for the datasets an index lists in\n"       \
        "                           DIR instead of the index's folder\n"                           \
        "  --format text|json       with --check: lines (the default), or one JSON object\n"       \
        "                           per file on one line, then one for a publication\n"            \
        "  --schema 1.0|1.1         with --check: hold datasets to that version's schema\n"        \
        "                           instead of the one their metadata's spelling names\n"          \
        "  --html OUT.html          with --check and one file or folder: write the check\n"        \
        "                           page, a self-contained HTML page (of the whole\n"              \
        "                           publication for an index or a folder), and print\n"            \
        "                           the summary\n"                                                 \
        "  --export FORMAT          instead of the report, write the file's tables for a\n"        \
        "                           spreadsheet, replaced whole like the report: 'xlsx'\n"         \
        "                           a workbook with the sheets Lotti (one row per lot),\n"         \
        "                           Soggetti (one row per party), Riepilogo and Problemi\n"        \
        "                           (the check's findings), to the file -o names; 'csv'\n"         \
        "                           the Soggetti table and 'csv-lotti' the Lotti table\n"          \
        "                           as CSV for Italian spreadsheets (UTF-8, ';' between\n"         \
        "                           fields, decimal comma), to OUT.csv or standard output;\n"      \
        "                           'csv-dati' and 'csv-lotti-dati' the same tables for\n"         \
        "                           programs (RFC 4180: ',' between fields, a decimal\n"           \
        "                           point, dates yyyy-mm-dd, every text as written).\n"            \
        "                           Several files and folders (walked as --check walks\n"          \
        "                           them) make one workbook or CSV, each row led by its\n"         \
        "                           file's name, body and year, the Soggetti rows with\n"          \
        "                           their lot's amounts; so do the tables for programs\n"          \
        "                           always. A file that cannot be read through is told\n"          \
        "                           on standard error, with what the tables kept of it,\n"         \
        "                           and the exit status is 1.\n"                                   \
        "                           'sqlite' puts files and folders (walked as --check\n"          \
        "                           walks them, with an index's datasets) into the SQLite\n"       \
        "                           database ARCHIVE.sqlite, made when missing and added\n"        \
        "                           to when it exists: a file already there with the same\n"       \
        "                           content is left as it is, one changed is replaced\n"           \
        "  --archive ARCHIVE.sqlite instead of the report, write the page of an archive\n"         \
        "                           that --export sqlite wrote, to the file --html names\n"        \
        "                           ('-' is standard output): per body and year the\n"             \
        "                           files, lots, amounts and errors, the amounts per\n"            \
        "                           year as a chart, the 50 operators awarded most with\n"         \
        "                           their names' variants, and the files not readable;\n"          \
        "                           the archive is only read, never changed\n"                     \
        "  --harvest LIST...        instead of the report, fetch the addresses of the\n"           \
        "                           lists (one per line, or a CSV with a column url,\n"            \
        "                           indirizzo or link; '-' is standard input) and the\n"           \
        "                           datasets of the indexes among them, keep the files\n"          \
        "                           under --files DIR (default: beside ARCHIVE.sqlite,\n"          \
        "                           named after it) and add them to the archive -o names\n"        \
        "                           as --export sqlite does; every address's fate goes\n"          \
        "                           into its table scaricamento. A second run asks the\n"          \
        "                           sites whether each file changed\n"                             \
        "  --retry-failed           with --harvest: only the addresses that failed last\n"         \
        "  --cacert FILE, --insecure  certificates: another store, or none checked\n"              \
        "  --contact TEXT           named in the User-Agent the sites see\n"                       \
        "  --timeout S, --stall-timeout S, --connect-timeout S, --max-size N[K|M|G],\n"            \
        "  --parallel N, --per-host N, --pause S   the limits of fetching (120, 30, 15,\n"         \
        "                           50M, 8, 2, 0.5)\n"                                             \
        "  --lang it|de             the language of the check's findings, pages and\n"             \
        "                           tables, and of this help: Italian or German; without\n"        \
        "                           it the system's language decides (LC_ALL,\n"                   \
        "                           LC_MESSAGES or LANG starting with 'de': German)\n"             \
        "  -h, --help               show this help and exit\n"                                     \
        "      --version            show the version and exit\n"                                   \
        "\n"                                                                                       \
        "Errors are written to standard error; the exit status is 1 for an error and 2\n"          \
        "for a wrong command line.\n",                                                             \
        "Schreibt den Tabellenbericht einer ANAC-Ergebnisdatei im XML-Format (Datensatz\n"         \
        "der Vergaben nach Gesetz 190) als HTML: dieselben Bytes, die esiti-viewer als\n"          \
        "esitiX.html schreibt.\n"                                                                  \
        "\n"                                                                                       \
        "  -o, --output OUT.html    den Bericht nach OUT.html schreiben (ganz ersetzt,\n"          \
        "                           erst wenn er vollständig ist) statt auf die\n"                \
        "                           Standardausgabe, und daneben das Bannerbild\n"                 \
        "                           esitix.jpg, das der Bericht zeigt; '-' ist die\n"              \
        "                           Standardausgabe, und ein Gerät oder eine Pipe wird\n"         \
        "                           direkt beschrieben (ohne das Bild)\n"                          \
        "  --stylesheet-view MODE   statt des Berichts die Dateien der älteren Ansicht\n"         \
        "                           in DIR schreiben: eine Kopie von FILE.xml, die ein\n"          \
        "                           Stylesheet nennt, und das Stylesheet (esiti.xml und\n"         \
        "                           esiti.xsl, oder indice.xml und indice.xsl für eine\n"         \
        "                           Indexdatei)\n"                                                 \
        "  -d, --directory DIR      der Ordner für --stylesheet-view\n"                           \
        "  --check                  statt des Berichts jede Datei nach den Regeln des\n"           \
        "                           Formats prüfen (dem ANAC-Schema ihrer Version, dann\n"        \
        "                           den Daten: CIG, Steuernummern, Daten, Beträge,\n"             \
        "                           Teilnehmer): eine Zeile je Befund, DATEI:ZEILE:\n"             \
        "                           STUFE CODE: Los N (CIG X): Text, dann die\n"                   \
        "                           Übersicht der Datei; der Exit-Status ist 1, wenn\n"           \
        "                           eine Datei einen Fehler hat. Ein Ordner wird ganz\n"           \
        "                           geprüft, jede .xml-Datei darin und darunter; ein\n"           \
        "                           Index wird mit den Datensätzen geprüft, die er\n"            \
        "                           aufführt und die am letzten Teil ihrer Adresse\n"             \
        "                           gefunden werden, und eine Veröffentlichung (ein\n"            \
        "                           Index oder ein Ordner) endet mit den Prüfungen\n"             \
        "                           über ihre Dateien hinweg und ihrer Übersicht\n"              \
        "  --datasets DIR           mit --check: die Datensätze, die ein Index aufführt,\n"      \
        "                           in DIR statt im Ordner des Index suchen\n"                     \
        "  --format text|json       mit --check: Zeilen (die Vorgabe) oder ein\n"                  \
        "                           JSON-Objekt je Datei auf einer Zeile, dann eines\n"            \
        "                           für eine Veröffentlichung\n"                                 \
        "  --schema 1.0|1.1         mit --check: die Datensätze am Schema dieser\n"               \
        "                           Version messen statt an dem, das die Schreibweise\n"           \
        "                           ihrer Metadaten nennt\n"                                       \
        "  --html OUT.html          mit --check und einer Datei oder einem Ordner: die\n"          \
        "                           Prüfseite schreiben, eine eigenständige HTML-Seite\n"        \
        "                           (der ganzen Veröffentlichung bei einem Index oder\n"          \
        "                           einem Ordner), und die Übersicht ausgeben\n"                  \
        "  --export FORMAT          statt des Berichts die Tabellen der Datei für eine\n"         \
        "                           Tabellenkalkulation schreiben, ganz ersetzt wie der\n"         \
        "                           Bericht: 'xlsx' eine Arbeitsmappe mit einem Blatt\n"           \
        "                           der Lose (eine Zeile je Los), einem der Teilnehmer\n"          \
        "                           und Zuschlagsempfänger (eine Zeile je Eintrag), der\n"        \
        "                           Übersicht und den Problemen (den Befunden der\n"              \
        "                           Prüfung), in die Datei, die -o nennt; 'csv' die\n"            \
        "                           Tabelle der Teilnehmer und Zuschlagsempfänger und\n"          \
        "                           'csv-lotti' die Tabelle der Lose als CSV für\n"               \
        "                           italienische Tabellenkalkulationen (UTF-8, ';'\n"              \
        "                           zwischen den Feldern, Dezimalkomma), nach OUT.csv\n"           \
        "                           oder auf die Standardausgabe; 'csv-dati' und\n"                \
        "                           'csv-lotti-dati' dieselben Tabellen für Programme\n"          \
        "                           (RFC 4180: ',' zwischen den Feldern, ein\n"                    \
        "                           Dezimalpunkt, Daten als yyyy-mm-dd, jeder Text wie\n"          \
        "                           geschrieben). Mehrere Dateien und Ordner (durchlaufen\n"       \
        "                           wie bei --check) ergeben eine Arbeitsmappe oder CSV,\n"        \
        "                           jede Zeile angeführt vom Namen ihrer Datei, der\n"            \
        "                           Körperschaft und dem Jahr, die Zeilen der Teilnehmer\n"       \
        "                           mit den Beträgen ihres Loses; ebenso immer die\n"             \
        "                           Tabellen für Programme. Eine Datei, die nicht\n"              \
        "                           vollständig gelesen werden kann, wird auf der\n"              \
        "                           Standardfehlerausgabe gemeldet, mit dem, was die\n"            \
        "                           Tabellen von ihr behalten haben, und der Exit-Status\n"        \
        "                           ist 1.\n"                                                      \
        "                           'sqlite' legt Dateien und Ordner (durchlaufen wie bei\n"       \
        "                           --check, mit den Datensätzen eines Index) in die\n"           \
        "                           SQLite-Datenbank ARCHIVE.sqlite, die angelegt wird,\n"         \
        "                           wenn sie fehlt, und ergänzt wird, wenn es sie gibt:\n"        \
        "                           eine Datei, die schon mit demselben Inhalt darin\n"            \
        "                           ist, bleibt, wie sie ist, eine geänderte wird\n"              \
        "                           ersetzt\n"                                                     \
        "  --archive ARCHIVE.sqlite statt des Berichts die Seite eines Archivs, das\n"             \
        "                           --export sqlite geschrieben hat, in die Datei\n"               \
        "                           schreiben, die --html nennt ('-' ist die\n"                    \
        "                           Standardausgabe): je Körperschaft und Jahr die\n"             \
        "                           Dateien, Lose, Beträge und Fehler, die Beträge je\n"         \
        "                           Jahr als Diagramm, die 50 Wirtschaftsteilnehmer mit\n"         \
        "                           den meisten Zuschlägen mit den Schreibweisen ihrer\n"         \
        "                           Namen, und die nicht lesbaren Dateien; das Archiv\n"           \
        "                           wird nur gelesen, nie geändert\n"                             \
        "  --harvest LIST...        statt des Berichts die Adressen der Listen abrufen\n"          \
        "                           (eine je Zeile, oder eine CSV mit einer Spalte url,\n"         \
        "                           indirizzo oder link; '-' ist die Standardeingabe)\n"           \
        "                           und die Datensätze der Indexe darunter, die Dateien\n"        \
        "                           unter --files DIR aufbewahren (sonst neben\n"                  \
        "                           ARCHIVE.sqlite, nach ihm benannt) und sie wie\n"               \
        "                           --export sqlite in das Archiv von -o aufnehmen; was\n"         \
        "                           aus jeder Adresse wurde, steht in seiner Tabelle\n"            \
        "                           scaricamento. Ein zweiter Lauf fragt die Websites,\n"          \
        "                           ob sich jede Datei geändert hat\n"                            \
        "  --retry-failed           mit --harvest: nur die zuletzt fehlgeschlagenen\n"             \
        "                           Adressen\n"                                                    \
        "  --cacert FILE, --insecure  Zertifikate: ein anderer Speicher, oder keine\n"             \
        "                           Prüfung\n"                                                    \
        "  --contact TEXT           im User-Agent genannt, den die Websites sehen\n"               \
        "  --timeout S, --stall-timeout S, --connect-timeout S, --max-size N[K|M|G],\n"            \
        "  --parallel N, --per-host N, --pause S   die Grenzen des Abrufens (120, 30,\n"           \
        "                           15, 50M, 8, 2, 0.5)\n"                                         \
        "  --lang it|de             die Sprache der Befunde der Prüfung, der Seiten und\n"        \
        "                           Tabellen und dieser Hilfe: Italienisch oder Deutsch;\n"        \
        "                           ohne die Option entscheidet die Sprache des Systems\n"         \
        "                           (LC_ALL, LC_MESSAGES oder LANG, die mit 'de'\n"                \
        "                           beginnen: Deutsch)\n"                                          \
        "  -h, --help               diese Hilfe zeigen und beenden\n"                              \
        "      --version            die Version zeigen und beenden\n"                              \
        "\n"                                                                                       \
        "Fehler werden auf die Standardfehlerausgabe geschrieben; der Exit-Status ist 1\n"         \
        "bei einem Fehler und 2 bei einer falschen Befehlszeile.\n")

namespace esiti::phrases {
ESITI_COMMAND_PHRASES(ESITI_PHRASE)
} // namespace esiti::phrases
