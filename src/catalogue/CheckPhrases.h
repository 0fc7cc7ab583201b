/*
 * Holds the wording of the check's findings in Italian and German, as whole sentences and as parts
 * to be joined. A finding can be built in steps: CigInLowerCase followed by
 * CigStillInvalidInUpperCase makes one sentence, because the second brings its own colon and full
 * stop. Other parts fill a placeholder instead: CigLastThreePlaces is worded for {2} of
 * CigWrongCheck, and PersonCodeLength for {2} of PersonCodeMalformed, which already ends with a
 * full stop. Changing the blanks or the punctuation at either end of a part therefore changes each
 * sentence it enters.
 */
#pragma once

#include "Phrase.h"

// The check's findings: their messages and the parts they are made of. The
// values quoted from the file fill the placeholders as they are. Fragments that
// start with a blank or a colon follow a phrase of their own; both languages
// join them the same way.
#define ESITI_CHECK_PHRASES(P)                                                                       \
    /* The quotation marks around a value or a name: one kind in each language. */                   \
    P(QuoteOpen, "«", "„")                                                                           \
    P(QuoteClose, "»", "“")                                                                          \
    P(RepeatedInLots, "Ripetuto in {1} lotti: {2}.", "Wiederholt in {1} Losen: {2}.")                \
    P(AndOneMore, " e un altro", " und einem weiteren")                                              \
    P(AndMore, " e altri {1}", " und {1} weiteren")                                                  \
    P(CigOnlyOneSlipAway,                                                                            \
        "L'unico CIG valido che ne differisce per un solo carattere è {1}: scrivere {1} "           \
        "(verificarlo sul portale ANAC).",                                                           \
        "Der einzige gültige CIG, der sich nur in einem Zeichen davon unterscheidet, ist {1}: "     \
        "{1} schreiben (auf dem ANAC-Portal überprüfen).")                                           \
    P(CigLookUp, "Cercare il CIG giusto sul portale ANAC.",                                          \
        "Den richtigen CIG auf dem ANAC-Portal suchen.")                                             \
    P(CigNoneOneSlipAway,                                                                            \
        "Nessun CIG valido ne differisce per un solo carattere: cercare il CIG giusto sul "          \
        "portale ANAC.",                                                                             \
        "Kein gültiger CIG unterscheidet sich nur in einem Zeichen davon: den richtigen CIG auf "   \
        "dem ANAC-Portal suchen.")                                                                   \
    P(CigSeveralOneSlipAway,                                                                         \
        "{1} CIG validi ne differiscono per un solo carattere, e non si può dire quale sia "        \
        "quello giusto: cercarlo sul portale ANAC.",                                                 \
        "{1} gültige CIG unterscheiden sich nur in einem Zeichen davon, und welcher der richtige "  \
        "ist, lässt sich nicht sagen: ihn auf dem ANAC-Portal suchen.")                              \
    P(WriteValue, "scrivere {1}.", "{1} schreiben.")                                                 \
    P(WriteValueWithoutExtraBlanks, "scrivere {1}, senza spazi in più.",                             \
        "{1} schreiben, ohne zusätzliche Leerzeichen.")                                              \
    P(UpdateOneDayBeforePublication,                                                                 \
        "L'ultimo aggiornamento ({1}) è anteriore di {2} giorno alla pubblicazione ({3}): di "      \
        "solito è la data in cui i dati sono stati estratti.",                                       \
        "Die letzte Aktualisierung ({1}) liegt {2} Tag vor der Veröffentlichung ({3}): meist ist "  \
        "es der Tag, an dem die Daten entnommen wurden.")                                            \
    P(UpdateDaysShortlyBeforePublication,                                                            \
        "L'ultimo aggiornamento ({1}) è anteriore di {2} giorni alla pubblicazione ({3}): di "      \
        "solito è la data in cui i dati sono stati estratti.",                                       \
        "Die letzte Aktualisierung ({1}) liegt {2} Tage vor der Veröffentlichung ({3}): meist "     \
        "ist es der Tag, an dem die Daten entnommen wurden.")                                        \
    P(UpdateDaysBeforePublication,                                                                   \
        "L'ultimo aggiornamento ({1}) è anteriore di {2} giorni alla pubblicazione ({3}): "         \
        "controllare le date dei metadati.",                                                         \
        "Die letzte Aktualisierung ({1}) liegt {2} Tage vor der Veröffentlichung ({3}): die "       \
        "Datumsangaben der Metadaten überprüfen.")                                                   \
    P(ReferenceYearOutOfRange,                                                                       \
        "L'anno di riferimento {1} è fuori dal 2000-2100: probabilmente un errore di battitura.",    \
        "Das Bezugsjahr {1} liegt außerhalb von 2000-2100: wahrscheinlich ein Tippfehler.")          \
    P(ReferenceYearAfterPublication,                                                                 \
        "L'anno di riferimento {1} è dopo l'anno della pubblicazione ({2}): i dati si pubblicano "  \
        "dopo l'anno a cui si riferiscono.",                                                         \
        "Das Bezugsjahr {1} liegt nach dem Jahr der Veröffentlichung ({2}): die Daten werden "      \
        "nach dem Jahr veröffentlicht, auf das sie sich beziehen.")                                  \
    P(ReferenceYearFarFromPublication,                                                               \
        "L'anno di riferimento {1} è lontano dall'anno della pubblicazione ({2}): controllare "     \
        "che sia giusto.",                                                                           \
        "Das Bezugsjahr {1} liegt weit vor dem Jahr der Veröffentlichung ({2}): überprüfen, ob "  \
        "es stimmt.")                                                                                \
    P(EscapedTwice,                                                                                  \
        "Il testo di {1} contiene «{2}» come testo: il carattere è stato codificato "             \
        "due volte (nel file c'è &amp;{3}). Scrivere il carattere una volta sola.",                  \
        "Der Text von {1} enthält „{2}“ als Text: das Zeichen wurde zweimal kodiert (in "       \
        "der Datei steht &amp;{3}). Das Zeichen nur einmal schreiben.")                              \
    P(DatasetRepeated, "Il dataset {1} è già indicato alla riga {2}: toglierne uno.",                \
        "Der Datensatz {1} ist bereits in Zeile {2} angegeben: einen davon entfernen.")              \
    P(UrlWithoutScheme,                                                                              \
        "L'indirizzo {1} non comincia con http:// o https://: chi scarica i dati non lo trova; "     \
        "scrivere l'indirizzo completo.",                                                            \
        "Die Adresse {1} beginnt nicht mit http:// oder https://: wer die Daten herunterlädt, "     \
        "findet sie nicht; die vollständige Adresse schreiben.")                                     \
    P(UnlikelyYearOfDate,                                                                            \
        "La data {1} in {2} è dell'anno {3}: probabilmente un errore di battitura.",                 \
        "Das Datum {1} in {2} liegt im Jahr {3}: wahrscheinlich ein Tippfehler.")                    \
    P(CigWithBlanks, "Il CIG {1} ha spazi prima o dopo",                                             \
        "Der CIG {1} hat Leerzeichen davor oder danach")                                             \
    P(CigInLowerCase, "Il CIG {1} è scritto con lettere minuscole",                                  \
        "Der CIG {1} ist in Kleinbuchstaben geschrieben")                                            \
    P(CigWithBlanksInLowerCase,                                                                      \
        "Il CIG {1} ha spazi prima o dopo ed è scritto con lettere minuscole",                       \
        "Der CIG {1} hat Leerzeichen davor oder danach und ist in Kleinbuchstaben geschrieben")      \
    P(CigStillInvalidWithoutBlanksInUpperCase,                                                       \
        ": vanno tolti e il CIG va scritto in maiuscolo, ma neanche così è valido.",                 \
        ": sie sind zu entfernen und der CIG ist in Großbuchstaben zu schreiben, aber auch so "     \
        "ist er ungültig.")                                                                          \
    P(CigStillInvalidWithoutBlanks, ": vanno tolti, ma neanche così il CIG è valido.",               \
        ": sie sind zu entfernen, aber auch so ist der CIG ungültig.")                               \
    P(CigStillInvalidInUpperCase, ": va scritto in maiuscolo, ma neanche così è valido.",            \
        ": er ist in Großbuchstaben zu schreiben, aber auch so ist er ungültig.")                    \
    P(NoCig,                                                                                         \
        "Il lotto non ha CIG (0000000000): va bene solo per gli affidamenti per cui il CIG non è "  \
        "previsto.",                                                                                 \
        "Das Los hat keinen CIG (0000000000): das ist nur bei Aufträgen zulässig, für die kein "  \
        "CIG vorgesehen ist.")                                                                       \
    P(CigEmpty, "Il CIG è vuoto: indicare il CIG del lotto, o 0000000000 se non è previsto.",        \
        "Der CIG ist leer: den CIG des Loses angeben, oder 0000000000, wenn keiner vorgesehen "      \
        "ist.")                                                                                      \
    P(CigNotShaped, "Il CIG {1} non ha la forma di un CIG",                                          \
        "Der CIG {1} hat nicht die Form eines CIG")                                                  \
    P(CigLengthNotTen, " (ha {1} caratteri invece di 10)", " (er hat {1} Zeichen statt 10)")         \
    P(CigWithLetterO, " (contiene la lettera O: forse al suo posto va lo zero)",                     \
        " (er enthält den Buchstaben O: vielleicht gehört an seine Stelle die Null)")                \
    P(CigShape,                                                                                      \
        ": un CIG è fatto di 7 cifre e 3 caratteri esadecimali (0-9, A-F), o di una lettera (X, "   \
        "Y, Z, o da A a U) e 9 caratteri esadecimali.",                                              \
        ": ein CIG besteht aus 7 Ziffern und 3 Hexadezimalzeichen (0-9, A-F) oder aus einem "        \
        "Buchstaben (X, Y, Z oder A bis U) und 9 Hexadezimalzeichen.")                               \
    P(CigWrongCheck,                                                                                 \
        "Il CIG {1} non torna: i caratteri di controllo ({2}) non corrispondono "                    \
        "agli altri, quindi un carattere è stato trascritto male, non per forza uno di quelli.",     \
        "Der CIG {1} stimmt nicht: die Prüfzeichen ({2}) passen nicht zu den anderen, also "        \
        "wurde ein Zeichen falsch eingegeben, nicht unbedingt eines von diesen.")                    \
    P(CigSmartCheckPlaces, "il 2° e il 3° carattere", "das 2. und 3. Zeichen")                       \
    P(CigLastThreePlaces, "gli ultimi 3 caratteri", "die letzten 3 Zeichen")                         \
    P(CigRepeated,                                                                                   \
        "Il CIG {1} è già usato nel lotto {2} (riga {3}): ogni lotto ha il suo CIG; controllare "  \
        "se il lotto è ripetuto.",                                                                   \
        "Der CIG {1} wird bereits im Los {2} (Zeile {3}) verwendet: jedes Los hat seinen eigenen "   \
        "CIG; überprüfen, ob das Los wiederholt ist.")                                               \
    P(PlaceholderCodeOfBody,                                                                         \
        "Il codice {1} è un segnaposto (una cifra ripetuta), non una "                              \
        "partita IVA né un codice fiscale: l'ente proponente non è identificato.",                   \
        "Der Code {1} ist ein Platzhalter (eine wiederholte Ziffer), weder eine MwSt.-Nummer "       \
        "noch eine Steuernummer: die Vergabestelle ist nicht identifiziert.")                        \
    P(PlaceholderCodeOfParty,                                                                        \
        "Il codice {1} è un segnaposto (una cifra ripetuta), non una partita IVA né un codice "    \
        "fiscale: l'operatore non è identificato.",                                                  \
        "Der Code {1} ist ein Platzhalter (eine wiederholte Ziffer), weder eine MwSt.-Nummer "       \
        "noch eine Steuernummer: der Wirtschaftsteilnehmer ist nicht identifiziert.")                \
    P(PersonCodeWrongCheck,                                                                          \
        "Il codice fiscale {1} non torna: il carattere di controllo "                                \
        "(l'ultimo) non corrisponde agli altri 15. Un carattere è stato trascritto male, non "      \
        "per forza l'ultimo: di solito una lettera o una cifra sbagliata, o due caratteri "          \
        "scambiati.",                                                                                \
        "Die Steuernummer {1} stimmt nicht: das Prüfzeichen (das letzte) passt nicht zu den "       \
        "anderen 15. Ein Zeichen wurde falsch eingegeben, nicht unbedingt das letzte: meist ein "    \
        "falscher Buchstabe oder eine falsche Ziffer, oder zwei vertauschte Zeichen.")               \
    P(NumericCodeWrongCheck,                                                                         \
        "Il codice {1} (partita IVA o codice fiscale numerico) non torna: "                          \
        "la cifra di controllo (l'ultima) non corrisponde alle altre 10. Una cifra è stata "        \
        "trascritta male, non per forza l'ultima: di solito una cifra sbagliata o due cifre "        \
        "scambiate.",                                                                                \
        "Der Code {1} (MwSt.-Nummer oder numerische Steuernummer) stimmt nicht: die Prüfziffer "    \
        "(die letzte) passt nicht zu den anderen 10. Eine Ziffer wurde falsch eingegeben, nicht "    \
        "unbedingt die letzte: meist eine falsche Ziffer oder zwei vertauschte Ziffern.")            \
    P(PersonCodeVerification,                                                                        \
        "Verificarlo con il servizio di verifica del codice fiscale dell'Agenzia delle Entrate.",    \
        "Mit dem Prüfdienst der Agentur der Einnahmen für Steuernummern überprüfen.")                \
    P(NumericCodeVerification,                                                                       \
        "Verificarlo con i servizi di verifica del codice fiscale o della partita IVA "              \
        "dell'Agenzia delle Entrate.",                                                               \
        "Mit den Prüfdiensten der Agentur der Einnahmen für Steuernummern und MwSt.-Nummern "      \
        "überprüfen.")                                                                               \
    P(PersonCodeMalformed, "Il codice fiscale {1} non può essere quello di una persona: {2}.",       \
        "Die Steuernummer {1} kann nicht die einer natürlichen Person sein: {2}.")                   \
    P(NumericCodeMalformed,                                                                          \
        "Il codice {1} non può essere una partita IVA né un codice fiscale numerico: {2}.",          \
        "Der Code {1} kann weder eine MwSt.-Nummer noch eine numerische Steuernummer sein: {2}.")    \
    P(PersonCodeLength, "ha {1} caratteri invece di 16", "er hat {1} Zeichen statt 16")              \
    P(PersonCodeLetterAt, "al posto {1} ci vuole una lettera",                                       \
        "an Stelle {1} muss ein Buchstabe stehen")                                                   \
    P(PersonCodeDigitAt,                                                                             \
        "al posto {1} ci vuole una cifra (o una delle lettere LMNPQRSTUV che la sostituiscono)",     \
        "an Stelle {1} muss eine Ziffer stehen (oder einer der Buchstaben LMNPQRSTUV, die sie "      \
        "ersetzen)")                                                                                 \
    P(PersonCodeMonthLetter,                                                                         \
        "la lettera del mese, al posto 9, deve essere una tra A B C D E H L M P R S T",              \
        "der Buchstabe des Monats an Stelle 9 muss einer von A B C D E H L M P R S T sein")          \
    P(NumericCodeNotElevenDigits, "non è fatto di 11 cifre", "er besteht nicht aus 11 Ziffern")      \
    P(NumericCodeZeroNumber, "le prime 7 cifre (il numero di matricola) sono tutte zero",            \
        "die ersten 7 Ziffern (die Kennnummer) sind lauter Nullen")                                  \
    P(TaxCodeNeitherLength,                                                                          \
        "non ha né 16 caratteri (persona fisica) né 11 cifre (partita IVA o codice fiscale "       \
        "numerico)",                                                                                 \
        "er hat weder 16 Zeichen (natürliche Person) noch 11 Ziffern (MwSt.-Nummer oder "           \
        "numerische Steuernummer)")                                                                  \
    P(ItalianPersonCodeAsForeign,                                                                    \
        "{1} è un codice fiscale italiano valido: va indicato in codiceFiscale, non come "          \
        "identificativo fiscale estero. In codiceFiscale scrivere {2}.",                             \
        "{1} ist eine gültige italienische Steuernummer: sie ist in codiceFiscale anzugeben, "      \
        "nicht als ausländische Steuernummer. In codiceFiscale {2} schreiben.")                      \
    P(ItalianCodeWithoutZeroAsForeign,                                                               \
        "{1} è una partita IVA italiana che ha perso lo zero iniziale, come fa un foglio di "       \
        "calcolo che la legge come un numero: va indicata in codiceFiscale. In codiceFiscale "       \
        "scrivere {2}.",                                                                             \
        "{1} ist eine italienische MwSt.-Nummer, die die führende Null verloren hat, wie es eine "  \
        "Tabellenkalkulation tut, die sie als Zahl liest: sie ist in codiceFiscale anzugeben. In "   \
        "codiceFiscale {2} schreiben.")                                                              \
    P(ForeignPersonCodeWrong,                                                                        \
        "{1} è un codice fiscale italiano che non torna: un carattere è "                          \
        "stato trascritto male, non per forza l'ultimo.",                                            \
        "{1} ist eine italienische Steuernummer, die nicht stimmt: ein Zeichen wurde falsch "        \
        "eingegeben, nicht unbedingt das letzte.")                                                   \
    P(ForeignNumericCodeWrong,                                                                       \
        "{1} è una partita IVA italiana che non torna: una cifra è stata "                         \
        "trascritta male, non per forza l'ultima.",                                                  \
        "{1} ist eine italienische MwSt.-Nummer, die nicht stimmt: eine Ziffer wurde falsch "        \
        "eingegeben, nicht unbedingt die letzte.")                                                   \
    P(RightCodeInCodiceFiscale,                                                                      \
        "Il codice giusto va indicato in codiceFiscale, senza prefisso del paese.",                  \
        "Der richtige Code ist in codiceFiscale anzugeben, ohne Länderpräfix.")                      \
    P(PartyWithoutIdentifier,                                                                        \
        "{1} non ha né codiceFiscale né identificativoFiscaleEstero: il formato ne richiede uno "  \
        "(per un operatore estero, l'identificativo fiscale del suo paese).",                        \
        "{1} hat weder codiceFiscale noch identificativoFiscaleEstero: das Format verlangt eines "   \
        "davon (für einen ausländischen Wirtschaftsteilnehmer die Steuernummer seines Landes).")     \
    P(GroupingWithoutLeader,                                                                         \
        "Il raggruppamento di {1} membri non ha una mandataria (02-MANDATARIA) né una capogruppo "  \
        "(04-CAPOGRUPPO): indicare quale membro lo guida.",                                          \
        "Die Bietergemeinschaft aus {1} Mitgliedern hat kein federführendes Mitglied "              \
        "(02-MANDATARIA oder 04-CAPOGRUPPO): angeben, welches Mitglied sie führt.")                  \
    P(SeveralGroupingsAsOne,                                                                         \
        "Il raggruppamento di {1} membri ha {2} mandatarie o capogruppo, ciascuna seguita dai "      \
        "suoi membri: sono {2} raggruppamenti scritti come uno. Dividerlo in {2} raggruppamenti, "   \
        "ognuno con la sua mandataria o capogruppo e i membri che la seguono.",                      \
        "Die Bietergemeinschaft aus {1} Mitgliedern hat {2} federführende Mitglieder, jedes "       \
        "gefolgt von seinen Mitgliedern: es sind {2} Bietergemeinschaften, die als eine "            \
        "geschrieben sind. Sie in {2} Bietergemeinschaften aufteilen, jede mit ihrem "               \
        "federführenden Mitglied und den Mitgliedern, die ihm folgen.")                              \
    P(GroupingWithSeveralLeaders,                                                                    \
        "Il raggruppamento di {1} membri ha {2} mandatarie o "                                       \
        "capogruppo: ce n'è una sola, gli altri membri sono mandanti (01-MANDANTE) o associati.",    \
        "Die Bietergemeinschaft aus {1} Mitgliedern hat {2} federführende Mitglieder: es gibt "     \
        "nur eines, die anderen Mitglieder sind Mandanten (01-MANDANTE) oder assoziierte "           \
        "Mitglieder.")                                                                               \
    P(ParticipantRepeated,                                                                           \
        "{1} ({2}) compare più volte tra i partecipanti del lotto: la prima volta alla riga {3}.",   \
        "{1} ({2}) kommt mehrmals unter den Teilnehmern des Loses vor: das erste Mal in Zeile "      \
        "{3}.")                                                                                      \
    P(WinnerNotParticipant,                                                                          \
        "{1} ({2}) ha vinto ma non figura tra i partecipanti del lotto: aggiungerlo ai "             \
        "partecipanti o correggerne il codice.",                                                     \
        "{1} ({2}) hat den Zuschlag erhalten, steht aber nicht unter den Teilnehmern des Loses: "    \
        "ihn zu den Teilnehmern hinzufügen oder seinen Code korrigieren.")                           \
    P(DatesReversed,                                                                                 \
        "Il lotto finisce (dataUltimazione {1}) prima di iniziare (dataInizio {2}): controllare "    \
        "le date.",                                                                                  \
        "Das Los endet (dataUltimazione {1}), bevor es beginnt (dataInizio {2}): die "               \
        "Datumsangaben überprüfen.")                                                                 \
    P(PaidWithNothingAwarded,                                                                        \
        "Sono state liquidate somme ({1}) ma l'importo aggiudicato è "                              \
        "zero: non risulta aggiudicato nulla. Controllare gli importi.",                             \
        "Es wurden Beträge ausbezahlt ({1}), aber der Zuschlagsbetrag ist null: es wurde kein "     \
        "Zuschlag erteilt. Die Beträge überprüfen.")                                                 \
    P(PaidOverAwarded, "Le somme liquidate ({1}) superano l'importo aggiudicato ({2}).",             \
        "Die ausbezahlten Beträge ({1}) übersteigen den Zuschlagsbetrag ({2}).")                     \
    P(PaidOverTwiceAwarded,                                                                          \
        "Le somme liquidate ({1}) superano il doppio dell'importo aggiudicato ({2}): controllare "   \
        "gli importi.",                                                                              \
        "Die ausbezahlten Beträge ({1}) übersteigen das Doppelte des Zuschlagsbetrags ({2}): die " \
        "Beträge überprüfen.")                                                                       \
    P(ZeroAwardedWithWinners,                                                                        \
        "L'importo aggiudicato è 0 ma il lotto ha aggiudicatari: indicare l'importo di "            \
        "aggiudicazione.",                                                                           \
        "Der Zuschlagsbetrag ist 0, aber das Los hat Zuschlagsempfänger: den Zuschlagsbetrag "      \
        "angeben.")                                                                                  \
    P(EmptySubject, "Il lotto non ha oggetto: descrivere che cosa è stato affidato.",                \
        "Das Los hat keinen Gegenstand: beschreiben, was vergeben wurde.")                           \
    P(SubjectCut,                                                                                    \
        "L'oggetto è lungo esattamente 250 caratteri, il massimo ammesso: forse è stato "          \
        "troncato; controllare che si legga per intero.",                                            \
        "Der Gegenstand ist genau 250 Zeichen lang, das zulässige Maximum: vielleicht wurde er "    \
        "abgeschnitten; überprüfen, ob er vollständig zu lesen ist.")                                \
    P(Version10, "versione 1.0 (con dataPubbicazioneDataset)",                                       \
        "Version 1.0 (mit dataPubbicazioneDataset)")                                                 \
    P(Version11, "versione 1.1 (con dataPubblicazioneDataset)",                                      \
        "Version 1.1 (mit dataPubblicazioneDataset)")                                                \
    P(ProcedureEmpty,                                                                                \
        "La procedura di scelta del contraente è vuota: indicare una delle "                        \
        "diciture ammesse dalla {1}.",                                                               \
        "Das Vergabeverfahren ist leer: eine der Bezeichnungen angeben, die die {1} zulässt.")       \
    P(ProcedureOfOtherVersion, "La procedura {1} è la dicitura della {2}, ma il file è della {3}",   \
        "Das Verfahren {1} ist die Bezeichnung der {2}, aber die Datei ist von der {3}")             \
    P(ProcedureNotInVersion,                                                                         \
        ": questa procedura non esiste nella {1}: sceglierne una di quella versione.",               \
        ": dieses Verfahren gibt es in der {1} nicht: eines aus dieser Version wählen.")             \
    P(ProcedureNotExact, "La procedura {1} non è scritta esattamente come la vuole la {2}",          \
        "Das Verfahren {1} ist nicht genau so geschrieben, wie es die {2} verlangt")                 \
    P(ProcedureBlanksAround, " (ha spazi all'inizio o alla fine)",                                   \
        " (es hat Leerzeichen am Anfang oder am Ende)")                                              \
    P(ProcedureBlanksBetween, " (cambiano gli spazi tra le parole)",                                 \
        " (die Leerzeichen zwischen den Wörtern sind anders)")                                       \
    P(ProcedureCase, " (cambiano maiuscole e minuscole)",                                            \
        " (die Groß- und Kleinschreibung ist anders)")                                               \
    P(ProcedureUnknown,                                                                              \
        "La procedura {1} non è tra quelle ammesse dalla {2}: usare una delle diciture "            \
        "dell'elenco di ANAC, esattamente come sono scritte.",                                       \
        "Das Verfahren {1} ist keines der von der {2} zugelassenen: eine der Bezeichnungen aus "     \
        "der Liste von ANAC verwenden, genau so, wie sie geschrieben sind.")                         \
    P(RoleNotAllowed, "Il ruolo {1} non è ammesso", "Die Rolle {1} ist nicht zulässig")              \
    P(RoleUseOneOf,                                                                                  \
        ": usare 01-MANDANTE, 02-MANDATARIA, 03-ASSOCIATA, 04-CAPOGRUPPO o 05-CONSORZIATA.",         \
        ": 01-MANDANTE, 02-MANDATARIA, 03-ASSOCIATA, 04-CAPOGRUPPO oder 05-CONSORZIATA "             \
        "verwenden.")                                                                                \
    P(BlanksInside, " contiene spazi", " enthält Leerzeichen")                                       \
    P(BlanksAround, " ha spazi prima o dopo", " hat Leerzeichen davor oder danach")                  \
    P(BlanksNotAcceptedWrite, ", che il validatore di ANAC non accettava: scrivere {1}.",            \
        ", die der Validator von ANAC nicht annahm: {1} schreiben.")                                 \
    P(ValueIn, "{1} in {2}", "{1} in {2}")                                                           \
    P(TaxCodeIn, "Il codice {1} in {2}", "Der Code {1} in {2}")                                      \
    P(TaxCodeBlanksToRemove, ": vanno tolti, e il codice che resta va verificato.",                  \
        ": sie sind zu entfernen, und der verbleibende Code ist zu überprüfen.")                     \
    P(TaxCodePlaceholderOfBody,                                                                      \
        " è un segnaposto, non un codice fiscale: indicare il codice fiscale dell'ente (11 "        \
        "cifre).",                                                                                   \
        " ist ein Platzhalter, keine Steuernummer: die Steuernummer der Körperschaft angeben (11 "  \
        "Ziffern).")                                                                                 \
    P(TaxCodePlaceholderOfParty,                                                                     \
        " è un segnaposto, non un codice fiscale: indicare il codice fiscale; per un operatore "    \
        "estero usare identificativoFiscaleEstero.",                                                 \
        " ist ein Platzhalter, keine Steuernummer: die Steuernummer angeben; für einen "            \
        "ausländischen Wirtschaftsteilnehmer identificativoFiscaleEstero verwenden.")                \
    P(TaxCodeCountryPrefix, " comincia con il prefisso del paese {1}",                               \
        " beginnt mit dem Länderpräfix {1}")                                                         \
    P(WriteValueWithoutPrefix, ": scrivere {1}, senza prefisso.", ": {1} schreiben, ohne Präfix.")   \
    P(TaxCodeAfterPrefixInvalid,                                                                     \
        ", e le 11 cifre che seguono non sono una partita IVA valida: verificare il codice.",        \
        ", und die 11 Ziffern danach sind keine gültige MwSt.-Nummer: den Code überprüfen.")         \
    P(TaxCodeLostZero,                                                                               \
        " ha 10 cifre: ha perso lo zero iniziale, come fa un foglio di calcolo che lo legge come "   \
        "un numero. Scrivere {1}.",                                                                  \
        " hat 10 Ziffern: er hat die führende Null verloren, wie es eine Tabellenkalkulation "      \
        "tut, die ihn als Zahl liest. {1} schreiben.")                                               \
    P(TaxCodeSixteenNotPerson,                                                                       \
        " ha 16 caratteri ma non la forma di un codice fiscale di persona fisica: 6 lettere, 2 "     \
        "cifre, 1 lettera, 2 cifre, 1 lettera, 3 cifre e 1 lettera (al posto delle cifre possono "   \
        "stare le lettere LMNPQRSTUV), in maiuscolo.",                                               \
        " hat 16 Zeichen, aber nicht die Form der Steuernummer einer natürlichen Person: 6 "        \
        "Buchstaben, 2 Ziffern, 1 Buchstabe, 2 Ziffern, 1 Buchstabe, 3 Ziffern und 1 Buchstabe "     \
        "(statt der Ziffern können die Buchstaben LMNPQRSTUV stehen), in Großbuchstaben.")           \
    P(TaxCodeElevenNotDigits,                                                                        \
        " ha 11 caratteri ma non sono tutte cifre: una partita IVA o un codice fiscale numerico "    \
        "è fatto di 11 cifre.",                                                                      \
        " hat 11 Zeichen, aber es sind nicht nur Ziffern: eine MwSt.-Nummer oder eine numerische "   \
        "Steuernummer besteht aus 11 Ziffern.")                                                      \
    P(TaxCodeWrongLength,                                                                            \
        " ha {1} caratteri: un codice fiscale ne ha 16 (persona fisica) o 11 cifre (partita IVA "    \
        "o codice fiscale numerico), senza spazi né altri segni.",                                   \
        " hat {1} Zeichen: eine Steuernummer hat 16 (natürliche Person) oder 11 Ziffern "           \
        "(MwSt.-Nummer oder numerische Steuernummer), ohne Leerzeichen oder andere Zeichen.")        \
    P(AmountIn, "L'importo {1} in {2}", "Der Betrag {1} in {2}")                                     \
    P(AmountEmpty, "L'importo in {1} è vuoto: scrivere l'importo, 0 se è nullo.",                    \
        "Der Betrag in {1} ist leer: den Betrag schreiben, 0, wenn er null ist.")                    \
    P(AmountCommaAndThousands, "usa la virgola per i decimali e il punto per le migliaia",           \
        "verwendet das Komma für die Dezimalstellen und den Punkt für die Tausender")                \
    P(AmountComma, "usa la virgola per i decimali", "verwendet das Komma für die Dezimalstellen")    \
    P(AmountCurrency, "contiene la valuta", "enthält die Währung")                                   \
    P(AmountBlanks, "contiene spazi", "enthält Leerzeichen")                                         \
    P(LastOfList, " e ", " und ")                                                                    \
    P(AmountHowWritten,                                                                              \
        ": gli importi si scrivono solo con le cifre e il punto per i decimali. Scrivere {1}.",      \
        ": Beträge werden nur mit Ziffern und dem Punkt für die Dezimalstellen geschrieben. {1} "  \
        "schreiben.")                                                                                \
    P(AmountWithComma,                                                                               \
        " usa la virgola: i decimali vanno dopo il punto e senza separatore delle migliaia (es. "    \
        "1234.56).",                                                                                 \
        " verwendet das Komma: die Dezimalstellen stehen nach dem Punkt, ohne "                      \
        "Tausendertrennzeichen (z. B. 1234.56).")                                                    \
    P(AmountWithCurrency, " contiene la valuta: scrivere solo il numero (es. 1234.56).",             \
        " enthält die Währung: nur die Zahl schreiben (z. B. 1234.56).")                             \
    P(AmountNotANumber,                                                                              \
        " non è un numero: scrivere solo cifre, con il punto per i decimali (es. 1234.56).",         \
        " ist keine Zahl: nur Ziffern schreiben, mit dem Punkt für die Dezimalstellen (z. B. "      \
        "1234.56).")                                                                                 \
    P(AmountNegative, " è negativo: gli importi vanno da 0 a 999999999999.99.",                      \
        " ist negativ: Beträge reichen von 0 bis 999999999999.99.")                                  \
    P(AmountTooLarge, " supera il massimo ammesso, 999999999999.99.",                                \
        " übersteigt das zulässige Maximum, 999999999999.99.")                                       \
    P(AmountTooManyDigits, " ha più di 15 cifre.", " hat mehr als 15 Ziffern.")                      \
    P(AmountTooManyDecimals,                                                                         \
        " ha più di due decimali: arrotondare ai centesimi (se il punto separa le migliaia, "       \
        "toglierlo).",                                                                               \
        " hat mehr als zwei Dezimalstellen: auf Cent runden (wenn der Punkt die Tausender "          \
        "trennt, ihn entfernen).")                                                                   \
    P(DateIn, "La data {1} in {2}", "Das Datum {1} in {2}")                                          \
    P(DateEmpty,                                                                                     \
        "La data in {1} è vuota: scriverla come AAAA-MM-GG, o togliere l'elemento se è "           \
        "facoltativo.",                                                                              \
        "Das Datum in {1} ist leer: es als JJJJ-MM-TT schreiben, oder das Element entfernen, "       \
        "wenn es nicht verpflichtend ist.")                                                          \
    P(DateNotIso, " non è nel formato AAAA-MM-GG", " ist nicht im Format JJJJ-MM-TT")                \
    P(DateDayMissing, ", e quel giorno non esiste.", ", und diesen Tag gibt es nicht.")              \
    P(DateWithTime, " contiene anche l'ora, che qui non va: ",                                       \
        " enthält auch die Uhrzeit, die hier nicht hingehört: ")                                     \
    P(DateOnly, "scrivere solo la data, AAAA-MM-GG.", "nur das Datum schreiben, JJJJ-MM-TT.")        \
    P(DateBadMonth, " non esiste: il mese va da 01 a 12.",                                           \
        " existiert nicht: der Monat geht von 01 bis 12.")                                           \
    P(DateBadDay, " non esiste: il mese non ha quel giorno.",                                        \
        " existiert nicht: der Monat hat diesen Tag nicht.")                                         \
    P(DateNotIsoExample, " non è nel formato AAAA-MM-GG (es. 2024-03-31).",                          \
        " ist nicht im Format JJJJ-MM-TT (z. B. 2024-03-31).")                                       \
    P(CigTooLong, "Il CIG {1} ha {2} caratteri: un CIG ne ha 10.",                                   \
        "Der CIG {1} hat {2} Zeichen: ein CIG hat 10.")                                              \
    P(CigTooLongByBlanksInside, "Il CIG {1} ha {2} caratteri invece di 10 perché contiene spazi",    \
        "Der CIG {1} hat {2} Zeichen statt 10, weil er Leerzeichen enthält")                         \
    P(CigTooLongByBlanksAround,                                                                      \
        "Il CIG {1} ha {2} caratteri invece di 10 perché ha spazi prima o dopo",                     \
        "Der CIG {1} hat {2} Zeichen statt 10, weil er Leerzeichen davor oder danach hat")           \
    P(CigBlanksToRemove, ": vanno tolti, e il CIG che resta va verificato.",                         \
        ": sie sind zu entfernen, und der verbleibende CIG ist zu überprüfen.")                      \
    P(TooLongOnlyByEscapes,                                                                          \
        "{1} ha {2} caratteri, oltre il massimo di {3}, solo perché dei caratteri vi sono "         \
        "codificati due volte (come &amp;apos; per l'apostrofo): scritti una volta sola, il "        \
        "testo ha {4} caratteri ed entra nel limite.",                                               \
        "{1} hat {2} Zeichen, über dem Maximum von {3}, nur weil darin Zeichen zweimal kodiert "    \
        "sind (wie &amp;apos; für den Apostroph): einmal geschrieben, hat der Text {4} Zeichen "    \
        "und bleibt innerhalb der Grenze.")                                                          \
    P(TooLong, "{1} ha {2} caratteri: il massimo è {3}; accorciarlo.",                               \
        "{1} hat {2} Zeichen: das Maximum ist {3}; den Text kürzen.")                                \
    P(NotOfType, "{1} in {2} non è un valore del tipo {3}.",                                         \
        "{1} in {2} ist kein Wert des Typs {3}.")                                                    \
    P(NotAnInteger,                                                                                  \
        "{1} in {2} non è un numero intero (tra -2147483648 e 2147483647): scrivere solo cifre, "   \
        "es. 2024.",                                                                                 \
        "{1} in {2} ist keine ganze Zahl (zwischen -2147483648 und 2147483647): nur Ziffern "        \
        "schreiben, z. B. 2024.")                                                                    \
    P(NotAUri,                                                                                       \
        "L'indirizzo {1} in {2} non è un URI valido: ogni % va seguito da due cifre esadecimali, "  \
        "# può comparire una volta sola, [ e ] solo attorno a un indirizzo IP.",                     \
        "Die Adresse {1} in {2} ist keine gültige URI: auf jedes % müssen zwei "                   \
        "Hexadezimalziffern folgen, # darf nur einmal vorkommen, [ und ] nur um eine IP-Adresse.")   \
    P(UncheckedType,                                                                                 \
        "Il valore di {1} è del tipo {2}, che questo programma non verifica: controllarlo con il "  \
        "validatore di ANAC.",                                                                       \
        "Der Wert von {1} ist vom Typ {2}, den dieses Programm nicht prüft: ihn mit dem "           \
        "Validator von ANAC überprüfen.")

namespace esiti::phrases {
// Names share this namespace with the archive's phrases, so a new one must differ from those too.
// A placeholder may occur more than once: SeveralGroupingsAsOne uses {2} three times for one
// value. Many limits are written out in the texts, such as 10 characters for a CIG, 250 for the
// subject or 999999999999.99 for an amount, so a change in the check must be repeated here in both
// languages; TooLong instead receives its maximum as {3}. UpdateOneDayBeforePublication has the
// singular built in and fits only a difference of 1.
ESITI_CHECK_PHRASES(ESITI_PHRASE)
} // namespace esiti::phrases
