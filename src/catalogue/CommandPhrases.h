/*
 * Keeps the command's own phrases as one macro list in which each entry holds a name, the Italian
 * text and the German text, in that order. Defining the list declares nothing: it takes a macro as
 * P and calls it once per entry, and the expansion inside esiti::phrases at the end does this with
 * ESITI_PHRASE. Both languages of a phrase sit in one entry, so an option, default or placeholder
 * changed in one text has to be changed in the other by hand. Figures such as port 8765 or the 50
 * operators are plain text here, not taken from any constant.
 */
#pragma once

#include "Phrase.h"

// What esiti-report says on its own: --help. The usage lines and the usage
// errors stay as they are in both languages; the help's first form is the one
// it has always had.
#define ESITI_COMMAND_PHRASES(P)                                                                   \
    P(Help,                                                                                        \
        "Scrive come HTML il rapporto a tabelle di un file XML degli esiti di ANAC\n"              \
        "(dataset degli appalti della legge 190): gli stessi byte che esiti-viewer scrive\n"       \
        "come esitiX.html.\n"                                                                      \
        "\n"                                                                                       \
        "  -o, --output OUT.html    scrivere il rapporto in OUT.html (sostituito per\n"            \
        "                           intero, solo quando è completo) invece che\n"                 \
        "                           sull'uscita standard, e accanto l'immagine di\n"               \
        "                           intestazione esitix.jpg che il rapporto mostra; '-' è\n"      \
        "                           l'uscita standard, e un dispositivo o una pipe si\n"           \
        "                           scrive direttamente (senza l'immagine)\n"                      \
        "  --stylesheet-view MODE   invece del rapporto, scrivere in DIR i file della\n"           \
        "                           vista precedente: una copia di FILE.xml che nomina un\n"       \
        "                           foglio di stile, e il foglio di stile (esiti.xml ed\n"         \
        "                           esiti.xsl, o indice.xml e indice.xsl per un file\n"            \
        "                           indice)\n"                                                     \
        "  -d, --directory DIR      la cartella per --stylesheet-view\n"                           \
        "  --check                  invece del rapporto, verificare ogni file secondo le\n"        \
        "                           regole del formato (lo schema ANAC della sua\n"                \
        "                           versione, poi i dati: CIG, codici fiscali, date,\n"            \
        "                           importi, soggetti): una riga per segnalazione,\n"              \
        "                           FILE:RIGA: GRAVITÀ CODICE: lotto N (CIG X):\n"                \
        "                           messaggio, poi il riepilogo del file; lo stato di\n"           \
        "                           uscita è 1 quando un file ha un errore. Una cartella\n"       \
        "                           si verifica per intero, ogni file .xml che contiene e\n"       \
        "                           nelle sue sottocartelle; un indice si verifica con i\n"        \
        "                           dataset che elenca e che si trovano dall'ultima parte\n"       \
        "                           del loro indirizzo, e una pubblicazione (un indice o\n"        \
        "                           una cartella) finisce con i controlli tra i suoi file\n"       \
        "                           e il suo riepilogo\n"                                          \
        "  --datasets DIR           con --check: cercare in DIR, invece che nella\n"               \
        "                           cartella dell'indice, i dataset che un indice elenca\n"        \
        "  --format text|json       con --check: righe (il valore predefinito), o un\n"            \
        "                           oggetto JSON per file su una riga, poi uno per la\n"           \
        "                           pubblicazione\n"                                               \
        "  --schema 1.0|1.1         con --check: verificare i dataset secondo lo schema\n"         \
        "                           di quella versione invece che secondo quello che\n"            \
        "                           indica la grafia dei loro metadati\n"                          \
        "  --html OUT.html          con --check e un solo file o cartella: scrivere la\n"          \
        "                           pagina della verifica, una pagina HTML autonoma\n"             \
        "                           (dell'intera pubblicazione per un indice o una\n"              \
        "                           cartella), e stampare il riepilogo\n"                          \
        "  --export FORMAT          invece del rapporto, scrivere le tabelle del file per\n"       \
        "                           un foglio di calcolo, sostituite per intero come il\n"         \
        "                           rapporto: 'xlsx' un foglio di lavoro con i fogli\n"            \
        "                           Lotti (una riga per lotto), Soggetti (una riga per\n"          \
        "                           soggetto), Riepilogo e Problemi (le segnalazioni\n"            \
        "                           della verifica), nel file che -o indica; 'csv' la\n"           \
        "                           tabella Soggetti e 'csv-lotti' la tabella Lotti in\n"          \
        "                           CSV per i fogli di calcolo italiani (UTF-8, ';' tra i\n"       \
        "                           campi, virgola decimale), in OUT.csv o sull'uscita\n"          \
        "                           standard; 'csv-dati' e 'csv-lotti-dati' le stesse\n"           \
        "                           tabelle per i programmi (RFC 4180: ',' tra i campi,\n"         \
        "                           punto decimale, date come aaaa-mm-gg, ogni testo come\n"       \
        "                           è scritto). Più file e cartelle (percorse come le\n"         \
        "                           percorre --check) danno un solo foglio di lavoro o\n"          \
        "                           CSV, ogni riga preceduta dal nome del suo file,\n"             \
        "                           dall'ente e dall'anno, le righe dei Soggetti con gli\n"        \
        "                           importi del loro lotto; così sono sempre anche le\n"          \
        "                           tabelle per i programmi. Un file che non si può\n"            \
        "                           leggere per intero è segnalato sull'uscita degli\n"           \
        "                           errori, con quanto le tabelle ne hanno tenuto, e lo\n"         \
        "                           stato di uscita è 1.\n"                                       \
        "                           'sqlite' mette file e cartelle (percorse come le\n"            \
        "                           percorre --check, con i dataset di un indice)\n"               \
        "                           nell'archivio SQLite ARCHIVE.sqlite, creato se manca\n"        \
        "                           e ampliato se esiste: un file già presente con lo\n"          \
        "                           stesso contenuto resta com'è, uno cambiato è\n"              \
        "                           sostituito\n"                                                  \
        "  --archive ARCHIVE.sqlite invece del rapporto, scrivere la pagina di un\n"               \
        "                           archivio scritto da --export sqlite, nel file che\n"           \
        "                           --html indica ('-' è l'uscita standard): per ente e\n"        \
        "                           anno i file, i lotti, gli importi e gli errori, gli\n"         \
        "                           importi per anno in un grafico, i 50 operatori con\n"          \
        "                           l'importo aggiudicato più alto con le varianti dei\n"         \
        "                           loro nomi, e i file non leggibili; l'archivio è solo\n"       \
        "                           letto, mai modificato\n"                                       \
        "  --serve ARCHIVE.sqlite   sfogliare nel browser un archivio scritto da --export\n"       \
        "                           sqlite: un server locale su 127.0.0.1 (porta 8765, o\n"        \
        "                           la prima libera; --port N la sceglie) con una pagina\n"        \
        "                           per ogni ente, operatore, lotto e file, la ricerca e\n"        \
        "                           le anomalie, ogni tabella anche in CSV e JSON; --open\n"       \
        "                           lo apre nel browser; --listen ADDR:PORT lo condivide\n"        \
        "                           in rete (chi lo raggiunge legge tutto l'archivio);\n"          \
        "                           Ctrl+C lo termina\n"                                           \
        "  --harvest LIST...        invece del rapporto, scaricare gli indirizzi degli\n"          \
        "                           elenchi (uno per riga, o un CSV con una colonna url,\n"        \
        "                           indirizzo o link; '-' è l'ingresso standard) e i\n"           \
        "                           dataset degli indici tra questi, conservare i file\n"          \
        "                           in --files DIR (altrimenti accanto ad ARCHIVE.sqlite,\n"       \
        "                           con il suo nome) e metterli nell'archivio che -o\n"            \
        "                           indica come fa --export sqlite; l'esito di ogni\n"             \
        "                           indirizzo va nella sua tabella scaricamento. Una\n"            \
        "                           seconda esecuzione chiede ai siti se ogni file è\n"           \
        "                           cambiato\n"                                                    \
        "  --retry-failed           con --harvest: solo gli indirizzi non riusciti\n"              \
        "                           l'ultima volta\n"                                              \
        "  --cacert FILE, --insecure  certificati: un altro archivio di certificati, o\n"          \
        "                           nessun controllo\n"                                            \
        "  --contact TEXT           indicato nello User-Agent che i siti vedono\n"                 \
        "  --timeout S, --stall-timeout S, --connect-timeout S, --max-size N[K|M|G],\n"            \
        "  --parallel N, --per-host N, --pause S   i limiti dello scaricamento (120, 30,\n"        \
        "                           15, 50M, 8, 2, 0.5)\n"                                         \
        "  --lang it|de             la lingua delle segnalazioni della verifica, delle\n"          \
        "                           pagine e delle tabelle, e di questo aiuto: italiano o\n"       \
        "                           tedesco; senza l'opzione decide la lingua del sistema\n"       \
        "                           (LC_ALL, LC_MESSAGES o LANG che cominciano con 'de':\n"        \
        "                           tedesco)\n"                                                    \
        "  -h, --help               mostrare questo aiuto e uscire\n"                              \
        "      --version            mostrare la versione e uscire\n"                               \
        "\n"                                                                                       \
        "Gli errori si scrivono sull'uscita degli errori; lo stato di uscita è 1 per un\n"        \
        "errore e 2 per una riga di comando sbagliata.\n",                                         \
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
        "  --stylesheet-view MODE   statt des Berichts die Dateien der älteren Ansicht in\n"      \
        "                           DIR schreiben: eine Kopie von FILE.xml, die ein\n"             \
        "                           Stylesheet nennt, und das Stylesheet (esiti.xml und\n"         \
        "                           esiti.xsl, oder indice.xml und indice.xsl für eine\n"         \
        "                           Indexdatei)\n"                                                 \
        "  -d, --directory DIR      der Ordner für --stylesheet-view\n"                           \
        "  --check                  statt des Berichts jede Datei nach den Regeln des\n"           \
        "                           Formats prüfen (dem ANAC-Schema ihrer Version, dann\n"        \
        "                           den Daten: CIG, Steuernummern, Datumsangaben,\n"               \
        "                           Beträge, Teilnehmer): eine Zeile je Befund,\n"                \
        "                           DATEI:ZEILE: SCHWEREGRAD CODE: Los N (CIG X): Text,\n"         \
        "                           dann die Übersicht der Datei; der Exit-Status ist 1,\n"       \
        "                           wenn eine Datei einen Fehler hat. Ein Ordner wird\n"           \
        "                           ganz geprüft, jede .xml-Datei darin und darunter; ein\n"      \
        "                           Index wird mit den Datensätzen geprüft, die er\n"            \
        "                           aufführt und die am letzten Teil ihrer Adresse\n"             \
        "                           gefunden werden, und eine Veröffentlichung (ein Index\n"      \
        "                           oder ein Ordner) endet mit den Prüfungen über ihre\n"        \
        "                           Dateien hinweg und ihrer Übersicht\n"                         \
        "  --datasets DIR           mit --check: die Datensätze, die ein Index aufführt,\n"      \
        "                           in DIR statt im Ordner des Index suchen\n"                     \
        "  --format text|json       mit --check: Zeilen (die Vorgabe) oder ein\n"                  \
        "                           JSON-Objekt je Datei auf einer Zeile, dann eines für\n"       \
        "                           eine Veröffentlichung\n"                                      \
        "  --schema 1.0|1.1         mit --check: die Datensätze am Schema dieser Version\n"       \
        "                           messen statt an dem, das die Schreibweise ihrer\n"             \
        "                           Metadaten nennt\n"                                             \
        "  --html OUT.html          mit --check und einer Datei oder einem Ordner: die\n"          \
        "                           Prüfseite schreiben, eine eigenständige HTML-Seite\n"        \
        "                           (der ganzen Veröffentlichung bei einem Index oder\n"          \
        "                           einem Ordner), und die Übersicht ausgeben\n"                  \
        "  --export FORMAT          statt des Berichts die Tabellen der Datei für eine\n"         \
        "                           Tabellenkalkulation schreiben, ganz ersetzt wie der\n"         \
        "                           Bericht: 'xlsx' eine Arbeitsmappe mit einem Blatt der\n"       \
        "                           Lose (eine Zeile je Los), einem der Teilnehmer und\n"          \
        "                           Zuschlagsempfänger (eine Zeile je Eintrag), der\n"            \
        "                           Übersicht und den Problemen (den Befunden der\n"              \
        "                           Prüfung), in die Datei, die -o nennt; 'csv' die\n"            \
        "                           Tabelle der Teilnehmer und Zuschlagsempfänger und\n"          \
        "                           'csv-lotti' die Tabelle der Lose als CSV für\n"               \
        "                           Tabellenkalkulationen mit deutschen Einstellungen\n"           \
        "                           (UTF-8, ';' zwischen den Feldern, Dezimalkomma,\n"             \
        "                           Datumsangaben als tt.mm.jjjj), nach OUT.csv oder auf\n"        \
        "                           die Standardausgabe; 'csv-dati' und 'csv-lotti-dati'\n"        \
        "                           dieselben Tabellen für Programme (RFC 4180: ','\n"            \
        "                           zwischen den Feldern, ein Dezimalpunkt, Datumsangaben\n"       \
        "                           als jjjj-mm-tt, jeder Text wie geschrieben). Mehrere\n"        \
        "                           Dateien und Ordner (durchlaufen wie bei --check)\n"            \
        "                           ergeben eine Arbeitsmappe oder CSV, jede Zeile\n"              \
        "                           angeführt vom Namen ihrer Datei, der Körperschaft und\n"     \
        "                           dem Jahr, die Zeilen der Teilnehmer mit den Beträgen\n"       \
        "                           ihres Loses; ebenso immer die Tabellen für Programme.\n"      \
        "                           Eine Datei, die nicht vollständig gelesen werden\n"           \
        "                           kann, wird auf der Standardfehlerausgabe gemeldet,\n"          \
        "                           mit dem, was die Tabellen von ihr behalten haben, und\n"       \
        "                           der Exit-Status ist 1.\n"                                      \
        "                           'sqlite' legt Dateien und Ordner (durchlaufen wie bei\n"       \
        "                           --check, mit den Datensätzen eines Index) in die\n"           \
        "                           SQLite-Datenbank ARCHIVE.sqlite, die angelegt wird,\n"         \
        "                           wenn sie fehlt, und ergänzt wird, wenn es sie gibt:\n"        \
        "                           eine Datei, die schon mit demselben Inhalt darin ist,\n"       \
        "                           bleibt, wie sie ist, eine geänderte wird ersetzt\n"           \
        "  --archive ARCHIVE.sqlite statt des Berichts die Seite eines Archivs, das\n"             \
        "                           --export sqlite geschrieben hat, in die Datei\n"               \
        "                           schreiben, die --html nennt ('-' ist die\n"                    \
        "                           Standardausgabe): je Körperschaft und Jahr die\n"             \
        "                           Dateien, Lose, Beträge und Fehler, die Beträge je\n"         \
        "                           Jahr als Diagramm, die 50 Wirtschaftsteilnehmer mit\n"         \
        "                           dem höchsten Zuschlagsbetrag mit den Schreibweisen\n"         \
        "                           ihrer Namen, und die nicht lesbaren Dateien; das\n"            \
        "                           Archiv wird nur gelesen, nie geändert\n"                      \
        "  --serve ARCHIVE.sqlite   ein Archiv, das --export sqlite geschrieben hat, im\n"         \
        "                           Browser durchsehen: ein lokaler Server auf 127.0.0.1\n"        \
        "                           (Port 8765 oder der nächste freie; --port N wählt\n"         \
        "                           ihn) mit einer Seite für jede Körperschaft, jeden\n"         \
        "                           Wirtschaftsteilnehmer, jedes Los und jede Datei,\n"            \
        "                           Suche und Auffälligkeiten, jede Tabelle auch als CSV\n"       \
        "                           und JSON; --open öffnet ihn im Browser; --listen\n"           \
        "                           ADDR:PORT gibt ihn im Netz frei (wer ihn erreicht,\n"          \
        "                           liest das ganze Archiv); Strg+C beendet ihn\n"                 \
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
        "bei einem Fehler und 2 bei einer falschen Befehlszeile.\n")                               \
    P(QuoteThePath,                                                                                \
        "{1}, uniti da spazi, sono il percorso {2}, che esiste: un percorso con spazi va scritto " \
        "tra virgolette.",                                                                         \
        "{1} sind, durch Leerzeichen verbunden, der Pfad {2}, den es gibt: ein Pfad mit "          \
        "Leerzeichen wird in Anführungszeichen geschrieben.")

namespace esiti::phrases {
// Each entry becomes ESITI_PHRASE(name, Italian, German), with nothing between entries and no
// semicolon here, so that macro's expansion must be complete in itself. Adjacent literals join
// into one argument; only a comma outside the quotes starts the next, so a stray one breaks the
// three-argument call. Joining adds nothing: Help's lines carry their own \n, and QuoteThePath's
// pieces end in a space where they meet ("mit " "Leerzeichen"). {1} stands for the separate pieces
// and {2} for the path they form, so both languages must keep both. Help's limits pair by
// position: --timeout 120, --stall-timeout 30, through to --pause 0.5.
ESITI_COMMAND_PHRASES(ESITI_PHRASE)
} // namespace esiti::phrases
