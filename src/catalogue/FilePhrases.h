/*
 * Supplies the Italian and German wording for findings on XML syntax, namespaces, structure, the
 * index and its datasets. Each entry passes a name, the Italian text and the German text, in that
 * order, to whatever macro is given as P, so the two languages stay side by side under one name.
 * Some entries are pieces of a longer message: GroupingsFirst, TechnicalDetail and SuggestionNote
 * begin with a space to follow a finished sentence, while IndexRootPlainly starts in lower case to
 * continue a clause such as RootInNamespace. The texts hold literal <, > and &, so HTML output
 * must escape them.
 */
#pragma once

#include "Phrase.h"

// The findings about the schema, the file as a whole and the publication (the
// index and its datasets): their messages and the parts they are made of. The
// values quoted from the file fill the placeholders as they are.
#define ESITI_FILE_PHRASES(P)                                                                        \
    P(NameOrName, "{1} o {2}", "{1} oder {2}")                                                       \
    P(NamespaceByPrefix,                                                                             \
        "{1} è nel namespace {2} per il suo prefisso: gli elementi interni del formato vanno "      \
        "scritti senza prefisso, come <{3}>.",                                                       \
        "{1} liegt wegen seines Präfixes im Namespace {2}: die inneren Elemente des Formats "       \
        "werden ohne Präfix geschrieben, wie <{3}>.")                                                \
    P(NamespaceFromRoot,                                                                             \
        "{1} è nel namespace {2} perché la radice dichiara il namespace predefinito "              \
        "xmlns=\"{3}\", che vale anche per tutti gli elementi interni; il formato li vuole "         \
        "senza namespace. Togliere xmlns=\"...\" dalla radice e dichiarare il namespace con un "     \
        "prefisso: <legge190:pubblicazione xmlns:legge190=\"legge190_1_0\">.",                       \
        "{1} liegt im Namespace {2}, weil das Wurzelelement den Standard-Namespace "                 \
        "xmlns=\"{3}\" deklariert, der auch für sämtliche inneren Elemente gilt; das Format "      \
        "verlangt "                                                                                  \
        "sie ohne Namespace. xmlns=\"...\" aus dem Wurzelelement entfernen und den Namespace "       \
        "mit einem Präfix deklarieren: <legge190:pubblicazione xmlns:legge190=\"legge190_1_0\">.")   \
    P(NamespaceDeclaredAbove,                                                                        \
        "{1} è nel namespace {2}, dichiarato come namespace predefinito (xmlns=\"...\") su un "     \
        "elemento che lo contiene: togliere quella dichiarazione.",                                  \
        "{1} liegt im Namespace {2}, der auf einem umschließenden Element als "                     \
        "Standard-Namespace (xmlns=\"...\") deklariert ist: diese Deklaration entfernen.")           \
    P(MissingBefore, "In {1} manca {2}, che va prima di {3}.",                                       \
        "In {1} fehlt {2}, das vor {3} gehört.")                                                     \
    P(MissingAfter, "In {1} manca {2}, che va dopo {3}.",                                            \
        "In {1} fehlt {2}, das nach {3} gehört.")                                                    \
    P(Missing, "In {1} manca {2}.", "In {1} fehlt {2}.")                                             \
    P(RepeatedOnceOnly, "{1} compare più volte in {2}: è ammesso una volta sola.",                   \
        "{1} kommt in {2} mehrmals vor: es ist nur einmal zulässig.")                                \
    P(RepeatedCodeOrForeign,                                                                         \
        "{1} compare più volte in {2}: è ammesso una volta sola (un operatore ha il codice "       \
        "fiscale oppure l'identificativo fiscale estero, non entrambi).",                            \
        "{1} kommt in {2} mehrmals vor: es ist nur einmal zulässig (ein Wirtschaftsteilnehmer "     \
        "hat die Steuernummer oder die ausländische Steuernummer, nicht beide).")                    \
    P(OutOfPlace, "{1} è fuori posto: in {2} va prima di {3}.",                                      \
        "{1} steht an der falschen Stelle: in {2} gehört es vor {3}.")                               \
    P(GroupingsFirst, " I raggruppamenti si elencano prima degli operatori singoli.",                \
        " Die Bietergemeinschaften werden vor den einzelnen Wirtschaftsteilnehmern aufgeführt.")     \
    P(NotExpected, "{1} non è previsto in {2}.", "{1} ist in {2} nicht vorgesehen.")                 \
    P(NotExpectedHere, "{1} non è previsto in {2}: qui ci va {3}.",                                  \
        "{1} ist in {2} nicht vorgesehen: hier gehört {3} hin.")                                     \
    P(NotExpectedAfter, "{1} non è previsto in {2} dopo {3}.",                                       \
        "{1} ist in {2} nach {3} nicht vorgesehen.")                                                 \
    P(TooFew, "{1} ha {2} {3}: ne servono almeno {4}.",                                              \
        "{1} hat {2} {3}: nötig sind mindestens {4}.")                                               \
    P(TooFewMembers,                                                                                 \
        "{1} ha {2} {3}: ne servono almeno {4} (un operatore da solo va indicato come "              \
        "partecipante o aggiudicatario singolo, non come raggruppamento).",                          \
        "{1} hat {2} {3}: nötig sind mindestens {4} (ein Wirtschaftsteilnehmer allein wird als "    \
        "einzelner Teilnehmer oder Zuschlagsempfänger angegeben, nicht als Bietergemeinschaft).")    \
    P(ElementPrefixUnbound,                                                                          \
        "Il prefisso {1} di {2} non è dichiarato: il file viola le regole dei namespace XML e "     \
        "altri programmi lo rifiuteranno. Dichiararlo con xmlns:{3}=\"...\" o toglierlo.",           \
        "Das Präfix {1} von {2} ist nicht deklariert: die Datei verstößt gegen die Regeln der "   \
        "XML-Namespaces, und andere Programme werden sie ablehnen. Das Präfix mit "                 \
        "xmlns:{3}=\"...\" deklarieren oder entfernen.")                                             \
    P(AttributePrefixUnbound,                                                                        \
        "Il prefisso dell'attributo {1} non è dichiarato: il file viola le regole dei namespace "   \
        "XML.",                                                                                      \
        "Das Präfix des Attributs {1} ist nicht deklariert: die Datei verstößt gegen die Regeln " \
        "der XML-Namespaces.")                                                                       \
    P(XsiNil,                                                                                        \
        "xsi:nil non è ammesso su {1}: nessun elemento del formato può essere dichiarato nullo; "  \
        "toglierlo.",                                                                                \
        "xsi:nil ist auf {1} nicht zulässig: kein Element des Formats darf als nil deklariert "     \
        "werden; xsi:nil entfernen.")                                                                \
    P(XsiUnknownAttribute,                                                                           \
        "L'attributo {1} non esiste tra quelli di XML Schema (xsi:type, xsi:nil, "                   \
        "xsi:schemaLocation, xsi:noNamespaceSchemaLocation): toglierlo.",                            \
        "Das Attribut {1} gibt es unter denen von XML Schema (xsi:type, xsi:nil, "                   \
        "xsi:schemaLocation, xsi:noNamespaceSchemaLocation) nicht: es entfernen.")                   \
    P(AttributeNotAllowed, "L'attributo {1} non è ammesso su {2}: toglierlo.",                       \
        "Das Attribut {1} ist auf {2} nicht zulässig: es entfernen.")                                \
    P(IdMissing,                                                                                     \
        "{1} non ha l'attributo obbligatorio id, che identifica il dataset nell'indice (es. "        \
        "id=\"ID_1\").",                                                                             \
        "{1} hat das Pflichtattribut id nicht, das den Datensatz im Index kennzeichnet (z. B. "      \
        "id=\"ID_1\").")                                                                             \
    P(XsiTypeNotAName, "xsi:type=\"{1}\" su {2} non è un nome di tipo valido: toglierlo.",           \
        "xsi:type=\"{1}\" auf {2} ist kein gültiger Typname: es entfernen.")                         \
    P(XsiTypePrefixUnbound, "xsi:type=\"{1}\" su {2} usa il prefisso {3}, che non è dichiarato.",    \
        "xsi:type=\"{1}\" auf {2} verwendet das Präfix {3}, das nicht deklariert ist.")              \
    P(XsiTypeUnknown, "xsi:type=\"{1}\" su {2} nomina un tipo che non esiste: toglierlo.",           \
        "xsi:type=\"{1}\" auf {2} nennt einen Typ, den es nicht gibt: es entfernen.")                \
    P(XsiTypeNotDerived,                                                                             \
        "xsi:type=\"{1}\" su {2} nomina un tipo che non deriva da quello previsto per "              \
        "l'elemento: toglierlo.",                                                                    \
        "xsi:type=\"{1}\" auf {2} nennt einen Typ, der nicht von dem für das Element "              \
        "vorgesehenen Typ abgeleitet ist: es entfernen.")                                            \
    P(IdInvalid,                                                                                     \
        "L'identificativo id=\"{1}\" non è valido: deve cominciare con una lettera o _ e "          \
        "contenere solo lettere, cifre, _, - e punti (es. ID_1).",                                   \
        "Die Kennung id=\"{1}\" ist ungültig: sie muss mit einem Buchstaben oder _ beginnen und "   \
        "darf nur Buchstaben, Ziffern, _, - und Punkte enthalten (z. B. ID_1).")                     \
    P(IdRepeated,                                                                                    \
        "L'identificativo id=\"{1}\" è già usato dal dataset alla riga {2}: ogni dataset "         \
        "dell'indice ha il suo.",                                                                    \
        "Die Kennung id=\"{1}\" wird schon vom Datensatz in Zeile {2} verwendet: jeder "             \
        "Datensatz des Index hat seine eigene.")                                                     \
    P(TextWhereElements,                                                                             \
        "{1} contiene il testo {2}: qui sono ammessi solo elementi (e spazi tra l'uno e "            \
        "l'altro).",                                                                                 \
        "{1} enthält den Text {2}: hier sind nur Elemente zulässig (und Leerzeichen "              \
        "dazwischen).")                                                                              \
    P(CdataWhereElements,                                                                            \
        "{1} contiene una sezione CDATA: qui sono ammessi solo elementi, e il "                      \
        "validatore di ANAC rifiutava anche una sezione CDATA vuota o di soli spazi.",               \
        "{1} enthält einen CDATA-Abschnitt: hier sind nur Elemente zulässig, und der Validator "   \
        "von ANAC lehnte auch einen leeren CDATA-Abschnitt oder einen nur aus Leerzeichen ab.")      \
    P(EntityInFile,                                                                                  \
        "{1} contiene il riferimento all'entità &{2}; dichiarata nel file: il "                     \
        "validatore di ANAC non trattava le entità; scrivere il testo per esteso.",                  \
        "{1} enthält den Verweis auf die in der Datei deklarierte Entität &{2};: der Validator "   \
        "von ANAC verarbeitete keine Entitäten; den Text ausschreiben.")                             \
    P(ElementWhereText, "{1} contiene l'elemento {2}: qui è ammesso solo testo.",                    \
        "{1} enthält das Element {2}: hier ist nur Text zulässig.")                                  \
    P(BareAmpersand,                                                                                 \
        "Alla riga {1}, colonna {2} c'è un carattere & scritto così com'è, per "                  \
        "esempio in un nome come «Rossi & Figli»: in XML la & apre un riferimento. Scrivere "      \
        "&amp; al suo posto.",                                                                       \
        "In Zeile {1}, Spalte {2} steht ein Zeichen & ohne Maskierung, zum Beispiel in einem "       \
        "Namen wie „Rossi & Figli“: in XML leitet & einen Verweis ein. Stattdessen &amp; "       \
        "schreiben.")                                                                                \
    P(LessThanInText,                                                                                \
        "Alla riga {1}, colonna {2} c'è un carattere < dentro un testo: in XML apre un "            \
        "elemento. Scrivere &lt; al suo posto.",                                                     \
        "In Zeile {1}, Spalte {2} steht ein Zeichen < in einem Text: in XML öffnet es ein "         \
        "Element. Stattdessen &lt; schreiben.")                                                      \
    P(TagMismatch,                                                                                   \
        "Alla riga {1} il tag di chiusura </{2}> non corrisponde all'elemento <{3}> aperto alla "    \
        "riga {4}: chiudere gli elementi nell'ordine inverso a quello in cui sono aperti, con "      \
        "lo stesso nome.",                                                                           \
        "In Zeile {1} passt der schließende Tag </{2}> nicht zum Element <{3}>, das in Zeile {4} "  \
        "geöffnet wurde: die Elemente in umgekehrter Reihenfolge ihres Öffnens und mit demselben " \
        "Namen schließen.")                                                                          \
    P(FileCut,                                                                                       \
        "Il file finisce alla riga {1} prima che l'elemento <{2}> aperto alla riga {3} sia "         \
        "chiuso: il file è stato troncato (una copia o un invio interrotto). Rigenerarlo o "        \
        "ricopiarlo per intero.",                                                                    \
        "Die Datei endet in Zeile {1}, bevor das in Zeile {3} geöffnete Element <{2}> "             \
        "geschlossen ist: die Datei wurde abgeschnitten (ein abgebrochenes Kopieren oder "           \
        "Senden). Sie neu erzeugen oder vollständig neu kopieren.")                                  \
    P(ContentAfterRoot,                                                                              \
        "Alla riga {1}, colonna {2} c'è altro contenuto dopo la fine dell'elemento principale: "    \
        "un file XML ne ha uno solo. Forse sono stati uniti due file: tenerne uno solo, o "          \
        "dividerli.",                                                                                \
        "In Zeile {1}, Spalte {2} folgt weiterer Inhalt nach dem Ende des Hauptelements: eine "      \
        "XML-Datei hat nur eines. Vielleicht wurden zwei Dateien zusammengefügt: nur eine "         \
        "behalten oder sie trennen.")                                                                \
    P(DeclarationNotFirst,                                                                           \
        "La dichiarazione <?xml ... ?> alla riga {1} non è all'inizio del file: togliere tutto "    \
        "ciò che la precede (righe vuote, spazi o altri caratteri).",                                \
        "Die Deklaration <?xml ... ?> in Zeile {1} steht nicht am Anfang der Datei: alles "          \
        "entfernen, was ihr vorausgeht (Leerzeilen, Leerzeichen oder andere Zeichen).")              \
    P(WrongEncoding,                                                                                 \
        "Alla riga {1}, colonna {2} ci sono byte che non appartengono alla codifica dichiarata "     \
        "nella prima riga: il file è stato salvato in un'altra codifica. Salvarlo in UTF-8, o "     \
        "dichiarare la codifica in cui è scritto (per esempio encoding=\"windows-1252\").",          \
        "In Zeile {1}, Spalte {2} stehen Bytes, die nicht zu der in der ersten Zeile "               \
        "deklarierten Kodierung gehören: die Datei wurde in einer anderen Kodierung gespeichert. "  \
        "Sie in UTF-8 speichern oder die Kodierung deklarieren, in der sie geschrieben ist (zum "    \
        "Beispiel encoding=\"windows-1252\").")                                                      \
    P(HtmlEntity,                                                                                    \
        "Alla riga {1}, colonna {2} c'è il riferimento &{3};, che XML non conosce "                 \
        "(viene dall'HTML): scrivere il carattere stesso (per esempio «è» invece di &egrave;).",     \
        "In Zeile {1}, Spalte {2} steht der Verweis &{3};, den XML nicht kennt (er stammt aus "      \
        "HTML): das Zeichen selbst schreiben (zum Beispiel „è“ statt &egrave;).")                    \
    P(EmptyFile, "Il file è vuoto o non contiene XML: controllare di aver scelto il file giusto.",   \
        "Die Datei ist leer oder enthält kein XML: prüfen, ob die richtige Datei gewählt wurde.")    \
    P(NotWellFormedAt,                                                                               \
        "Alla riga {1}, colonna {2} il file non è XML ben formato: correggere il punto "            \
        "indicato.",                                                                                 \
        "In Zeile {1}, Spalte {2} ist die Datei kein wohlgeformtes XML: die angegebene Stelle "      \
        "korrigieren.")                                                                              \
    P(TechnicalDetail, " Dettaglio tecnico: «{1}».", " Technisches Detail: „{1}“.")                  \
    P(FileOver5MB,                                                                                   \
        "Il file è di {1} byte ({2} MB): oltre 5 MB ({3} byte) va diviso in più file, elencati "   \
        "in un file indice.",                                                                        \
        "Die Datei hat {1} Byte ({2} MB): über 5 MB ({3} Byte) ist sie in mehrere Dateien "         \
        "aufzuteilen, die in einer Indexdatei aufgeführt werden.")                                   \
    P(VersionNotSaid,                                                                                \
        "I metadati non dicono la versione del formato: manca sia dataPubbicazioneDataset "          \
        "(versione 1.0) sia dataPubblicazioneDataset (versione 1.1). Il file è verificato "         \
        "secondo la versione 1.1.",                                                                  \
        "Die Metadaten geben die Version des Formats nicht an: es fehlen sowohl "                    \
        "dataPubbicazioneDataset (Version 1.0) als auch dataPubblicazioneDataset (Version 1.1). "    \
        "Die Datei wird nach Version 1.1 geprüft.")                                                  \
    P(RootWithoutNamespace, "La radice {1} non ha namespace",                                        \
        "Das Wurzelelement {1} hat keinen Namespace")                                                \
    P(RootInNamespace, "La radice {1} è nel namespace {2}",                                          \
        "Das Wurzelelement {1} liegt im Namespace {2}")                                              \
    P(IndexRootPlainly, "la radice di un indice, indici, va scritta senza namespace.",               \
        "das Wurzelelement eines Index, indici, wird ohne Namespace geschrieben.")                   \
    P(PublicationRootPlainly,                                                                        \
        "va scritta <legge190:pubblicazione xmlns:legge190=\"legge190_1_0\">, nel namespace "        \
        "legge190_1_0.",                                                                             \
        "es wird <legge190:pubblicazione xmlns:legge190=\"legge190_1_0\"> geschrieben, im "          \
        "Namespace legge190_1_0.")                                                                   \
    P(RootOther,                                                                                     \
        "La radice è {1}: un file di esiti ha come radice legge190:pubblicazione (nel namespace "   \
        "legge190_1_0), un indice ha indici.",                                                       \
        "Das Wurzelelement ist {1}: eine Datei mit Vergabeergebnissen hat als Wurzelelement "        \
        "legge190:pubblicazione (im Namespace legge190_1_0), ein Index hat indici.")                 \
    P(SuggestionNote, " Correzione proposta: scrivere «{1}».",                                       \
        " Korrekturvorschlag: „{1}“ schreiben.")                                                     \
    P(IndexInIndex,                                                                                  \
        "Il file {1} è un indice, non un dataset: ANAC non leggeva un indice dentro "               \
        "un indice, e i suoi dataset non sono stati verificati con questo. Elencare qui i suoi "     \
        "dataset.",                                                                                  \
        "Die Datei {1} ist ein Index, kein Datensatz: ANAC las keinen Index innerhalb eines "        \
        "Index, und seine Datensätze wurden nicht mit diesem geprüft. Hier seine Datensätze "     \
        "aufführen.")                                                                                \
    P(ListedDatasetOver5MB,                                                                          \
        "Il dataset {1} è di {2} byte, oltre 5 MB: ANAC non lo accettava; "                         \
        "dividerlo in più file ed elencarli tutti nell'indice.",                                     \
        "Der Datensatz {1} hat {2} Byte, über 5 MB: ANAC nahm ihn nicht an; ihn in mehrere "        \
        "Dateien aufteilen und sämtliche im Index aufführen.")                                       \
    P(UpdatedAfterIndex,                                                                             \
        "Il dataset {1} è aggiornato al {2}, dopo la data che l'indice riporta per lui ({3}): "     \
        "aggiornare dataUltimoAggiornamento nell'indice.",                                           \
        "Der Datensatz {1} wurde am {2} aktualisiert, nach dem Datum, das der Index für ihn "       \
        "angibt ({3}): dataUltimoAggiornamento im Index aktualisieren.")                             \
    P(YearDiffers,                                                                                   \
        "L'anno di riferimento {1} è diverso da quello di {2} ({3}), elencato nello stesso "        \
        "indice: i dataset di un indice sono di un solo anno.",                                      \
        "Das Bezugsjahr {1} unterscheidet sich von jenem der Datei {2} ({3}), die im selben "        \
        "Index aufgeführt ist: die Datensätze eines Index gehören zu einem einzigen Jahr.")          \
    P(PublisherDiffers,                                                                              \
        "L'ente pubblicatore {1} è diverso da quello di {2} ({3}), elencato nello stesso "          \
        "indice: scriverlo allo stesso modo in tutti i dataset.",                                    \
        "Die veröffentlichende Körperschaft {1} unterscheidet sich von jener der Datei {2} "       \
        "({3}), die im selben Index aufgeführt ist: sie in allen Datensätzen gleich schreiben.")     \
    P(CigAlsoInIndex,                                                                                \
        "Il CIG {1} è anche nel lotto {2} di {3}, elencato nello stesso indice: i file divisi "     \
        "non si sovrappongono; tenere il lotto in uno solo.",                                        \
        "Der CIG {1} steht auch im Los {2} der Datei {3}, die im selben Index aufgeführt ist: "     \
        "aufgeteilte Dateien überschneiden sich nicht; das Los nur in einer davon behalten.")        \
    P(CigAlsoSamePublisher,                                                                          \
        "Il CIG {1} è anche nel lotto {2} di {3}, dataset dello stesso ente per lo stesso anno "    \
        "({4}): il lotto è pubblicato due volte, e chi somma i due file ne conta due volte gli "    \
        "importi.",                                                                                  \
        "Der CIG {1} steht auch im Los {2} der Datei {3}, einem Datensatz derselben Körperschaft "  \
        "für dasselbe Jahr ({4}): das Los ist zweimal veröffentlicht, und wer die beiden Dateien " \
        "zusammenzählt, zählt seine Beträge doppelt.")                                               \
    P(FolderUnreadable,                                                                              \
        "La cartella non si può leggere ({1}): i file che contiene non sono stati verificati; "     \
        "controllare i permessi.",                                                                   \
        "Der Ordner kann nicht gelesen werden ({1}): die Dateien darin wurden nicht geprüft; die "  \
        "Berechtigungen prüfen.")                                                                    \
    P(FileUnreadable,                                                                                \
        "Il file non si può leggere ({1}): controllare il nome, la cartella e i "                   \
        "permessi.",                                                                                 \
        "Die Datei kann nicht gelesen werden ({1}): den Namen, den Ordner und die Berechtigungen "   \
        "prüfen.")                                                                                   \
    P(LinkWithoutFileName,                                                                           \
        "L'indirizzo {1} non finisce con il nome di un file (come "                                  \
        "…/esiti-2024.xml): ANAC non vi trovava un dataset. Scrivere l'indirizzo del file.",         \
        "Die Adresse {1} endet nicht mit dem Namen einer Datei (wie …/esiti-2024.xml): ANAC "      \
        "fand dort keinen Datensatz. Die Adresse der Datei schreiben.")                              \
    P(ListedDatasetNotFound,                                                                         \
        "Il dataset {1} non è tra i file: non è stato verificato con l'indice.",                     \
        "Der Datensatz {1} ist nicht unter den Dateien: er wurde nicht mit dem Index geprüft.")      \
    P(ListedDatasetNotInFolder,                                                                      \
        "Il dataset {1} non è tra i file di {2}: non è stato verificato con l'indice.",              \
        "Der Datensatz {1} ist nicht unter den Dateien von {2}: er wurde nicht mit dem Index "       \
        "geprüft.")                                                                                  \
    P(DatasetNotListed,                                                                              \
        "Nessun indice tra i file elenca questo dataset: ANAC scaricava solo i "                     \
        "dataset elencati in un indice; aggiungerlo all'indice del suo anno.",                       \
        "Kein Index unter den Dateien führt diesen Datensatz auf: ANAC lud nur die in einem "       \
        "Index aufgeführten Datensätze herunter; ihn in den Index seines Jahres aufnehmen.")         \
    P(FileCopy,                                                                                      \
        "Il file ha lo stesso contenuto di {1}: è una sua copia, e i suoi lotti non sono "          \
        "confrontati con quelli di {1} né contati di nuovo nei totali della verifica.",              \
        "Die Datei hat denselben Inhalt wie {1}: sie ist eine Kopie davon, und ihre Lose werden "    \
        "weder mit denen von {1} verglichen noch in den Summen der Prüfung noch einmal gezählt.")

namespace esiti::phrases {
ESITI_FILE_PHRASES(ESITI_PHRASE)
} // namespace esiti::phrases
