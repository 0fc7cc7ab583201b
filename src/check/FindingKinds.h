#pragma once

#include "Finding.h"

#include <array>

// Every kind of finding, declared once: its name for the checks, its stable
// code, its weight, its group and the title of its group on the check page, in
// Italian. In the order the check page lists them within their weight.
#define ESITI_FINDING_KINDS(KIND)                                                                  \
    KIND(NotWellFormed, "XML-NON-BEN-FORMATO", Errore, Schema, "Il file non è XML ben formato")    \
    KIND(WrongRoot, "SCHEMA-RADICE", Errore, Schema, "Elemento radice non previsto")               \
    KIND(WrongNamespace, "SCHEMA-NAMESPACE", Errore, Schema, "Elementi nel namespace sbagliato")   \
    KIND(UnexpectedElement, "SCHEMA-ELEMENTO-INATTESO", Errore, Schema,                            \
        "Elementi fuori posto o di troppo")                                                        \
    KIND(MissingElement, "SCHEMA-ELEMENTO-MANCANTE", Errore, Schema,                               \
        "Elementi obbligatori mancanti")                                                           \
    KIND(MisplacedContent, "SCHEMA-CONTENUTO", Errore, Schema,                                     \
        "Testo o elementi dove non sono ammessi")                                                  \
    KIND(EntityReference, "SCHEMA-ENTITA", Errore, Schema, "Riferimenti a entità")                 \
    KIND(WrongAttribute, "SCHEMA-ATTRIBUTO", Errore, Schema, "Attributi non ammessi o mancanti")   \
    KIND(WrongXsiAttribute, "SCHEMA-XSI", Errore, Schema,                                          \
        "Attributi xsi:type e xsi:nil non validi")                                                 \
    KIND(TooLong, "SCHEMA-LUNGHEZZA", Errore, Schema, "Testi troppo lunghi")                       \
    KIND(BadAmount, "SCHEMA-IMPORTO", Errore, Schema, "Importi non validi")                        \
    KIND(BadDate, "SCHEMA-DATA", Errore, Schema, "Date non valide")                                \
    KIND(BadInteger, "SCHEMA-NUMERO", Errore, Schema, "Numeri interi non validi")                  \
    KIND(BadUri, "SCHEMA-URI", Errore, Schema, "Indirizzi non validi")                             \
    KIND(BadTaxCodeForm, "SCHEMA-CODICE-FISCALE", Errore, Schema,                                  \
        "Codici fiscali non conformi al formato")                                                  \
    KIND(BadProcedure, "SCHEMA-PROCEDURA", Errore, Schema,                                         \
        "Procedure di scelta del contraente non ammesse")                                          \
    KIND(BadRole, "SCHEMA-RUOLO", Errore, Schema, "Ruoli nel raggruppamento non ammessi")          \
    KIND(BadId, "SCHEMA-ID", Errore, Schema, "Identificativi di dataset non validi o ripetuti")    \
    KIND(BadValue, "SCHEMA-VALORE", Errore, Schema, "Valori non validi per il loro tipo")          \
    KIND(Unreadable, "FILE-NON-LEGGIBILE", Errore, File, "File che non si possono leggere")        \
    KIND(IndexListedAsDataset, "INDICE-IN-INDICE", Errore, File,                                   \
        "Indici elencati come dataset di un indice")                                               \
    KIND(CigMalformed, "CIG-MALFORMATO", Errore, Data, "CIG malformati")                           \
    KIND(CigWrongCheck, "CIG-CONTROLLO", Errore, Data, "CIG con caratteri di controllo errati")    \
    KIND(PersonCodeWrongCheck, "CF-CONTROLLO", Errore, Data,                                       \
        "Codici fiscali con carattere di controllo errato")                                        \
    KIND(PersonCodeMalformed, "CF-STRUTTURA", Errore, Data,                                        \
        "Codici fiscali di persona con struttura errata")                                          \
    KIND(NumericCodeWrongCheck, "PIVA-CONTROLLO", Errore, Data,                                    \
        "Partite IVA e codici fiscali numerici con cifra di controllo errata")                     \
    KIND(NumericCodeMalformed, "PIVA-STRUTTURA", Errore, Data,                                     \
        "Partite IVA e codici fiscali numerici impossibili")                                       \
    KIND(ItalianCodeAsForeignWrong, "ESTERO-ITALIANO-ERRATO", Errore, Data,                        \
        "Codici italiani errati indicati come identificativo estero")                              \
    KIND(PartyWithoutIdentifier, "PARTE-SENZA-IDENTIFICATIVO", Errore, Data,                       \
        "Operatori senza codice fiscale né identificativo estero")                                 \
    KIND(Over5MB, "FILE-OLTRE-5MB", Avviso, File, "File oltre 5 MB")                               \
    KIND(UnboundPrefix, "PREFISSO-NON-DICHIARATO", Avviso, File, "Prefissi non dichiarati")        \
    KIND(UncheckedType, "TIPO-NON-VERIFICATO", Avviso, Data, "Valori di un tipo non verificato")   \
    KIND(CigForm, "CIG-FORMA", Avviso, Data, "CIG con spazi o lettere minuscole")                  \
    KIND(CigRepeated, "CIG-RIPETUTO", Avviso, Data, "CIG usati in più lotti")                      \
    KIND(PlaceholderCode, "CODICE-SEGNAPOSTO", Avviso, Data,                                       \
        "Segnaposto al posto di un codice fiscale")                                                \
    KIND(ItalianCodeAsForeign, "ESTERO-ITALIANO", Avviso, Data,                                    \
        "Codici italiani indicati come identificativo estero")                                     \
    KIND(DatesReversed, "DATE-INVERTITE", Avviso, Data, "Lotti che finiscono prima di iniziare")   \
    KIND(UnlikelyYear, "DATA-ANNO-ANOMALO", Avviso, Data, "Date con l'anno fuori dal 2000-2100")   \
    KIND(UpdateBeforePublication, "DATE-AGGIORNAMENTO", Avviso, Data,                              \
        "Aggiornamento anteriore alla pubblicazione")                                              \
    KIND(PaidOverTwiceAwarded, "IMPORTO-LIQUIDATO-DOPPIO", Avviso, Data,                           \
        "Somme liquidate oltre il doppio dell'importo aggiudicato")                                \
    KIND(PaidWithNothingAwarded, "IMPORTO-LIQUIDATO-SENZA-AGGIUDICATO", Avviso, Data,              \
        "Somme liquidate in lotti con importo aggiudicato zero")                                   \
    KIND(ZeroAwardedWithWinners, "IMPORTO-ZERO-AGGIUDICATO", Avviso, Data,                         \
        "Importo aggiudicato zero con aggiudicatari")                                              \
    KIND(GroupingWithoutLeader, "RAGGRUPPAMENTO-SENZA-MANDATARIA", Avviso, Data,                   \
        "Raggruppamenti senza mandataria né capogruppo")                                           \
    KIND(GroupingWithSeveralLeaders, "RAGGRUPPAMENTO-PIU-MANDATARIE", Avviso, Data,                \
        "Raggruppamenti con più mandatarie o capogruppo")                                          \
    KIND(WinnerNotParticipant, "AGGIUDICATARIO-NON-PARTECIPANTE", Avviso, Data,                    \
        "Aggiudicatari che non figurano tra i partecipanti")                                       \
    KIND(ParticipantRepeated, "PARTECIPANTE-RIPETUTO", Avviso, Data,                               \
        "Partecipanti ripetuti nello stesso lotto")                                                \
    KIND(EmptySubject, "OGGETTO-VUOTO", Avviso, Data, "Lotti senza oggetto")                       \
    KIND(DatasetRepeated, "INDICE-LINK-RIPETUTO", Avviso, Data,                                    \
        "Dataset indicati più volte nell'indice")                                                  \
    KIND(EscapedTwice, "TESTO-CODIFICATO-DUE-VOLTE", Avviso, Data, "Testi codificati due volte")   \
    KIND(CellTextCut, "TESTO-TAGLIATO", Avviso, File,                                              \
        "Testi troppo lunghi per una cella del foglio")                                            \
    KIND(UrlWithoutScheme, "URL-SENZA-PROTOCOLLO", Avviso, Data,                                   \
        "Indirizzi senza http:// o https://")                                                      \
    KIND(LinkWithoutFileName, "INDICE-LINK-SENZA-FILE", Avviso, Data,                              \
        "Indirizzi di dataset che non finiscono con il nome di un file")                           \
    KIND(ListedDatasetOver5MB, "INDICE-DATASET-OLTRE-5MB", Avviso, File,                           \
        "Dataset elencati nell'indice oltre 5 MB")                                                 \
    KIND(DatasetNotListed, "DATASET-NON-ELENCATO", Avviso, File,                                   \
        "Dataset della cartella che nessun indice elenca")                                         \
    KIND(PublicationYearDiffers, "PUBBLICAZIONE-ANNO-DIVERSO", Avviso, Data,                       \
        "Dataset di un indice con anni di riferimento diversi")                                    \
    KIND(PublicationPublisherDiffers, "PUBBLICAZIONE-ENTE-DIVERSO", Avviso, Data,                  \
        "Dataset di un indice con enti pubblicatori diversi")                                      \
    KIND(PublicationCigRepeated, "PUBBLICAZIONE-CIG-RIPETUTO", Avviso, Data,                       \
        "CIG presenti in più dataset di un indice o dello stesso ente e anno")                     \
    KIND(DatasetUpdatedAfterIndex, "PUBBLICAZIONE-AGGIORNAMENTO-SUCCESSIVO", Avviso, Data,         \
        "Dataset aggiornati dopo la data che l'indice riporta")                                    \
    KIND(NoCig, "CIG-ASSENTE", Nota, Data, "Lotti senza CIG (0000000000)")                         \
    KIND(PaidOverAwarded, "IMPORTO-LIQUIDATO-MAGGIORE", Nota, Data,                                \
        "Somme liquidate superiori all'importo aggiudicato")                                       \
    KIND(SubjectCut, "OGGETTO-TRONCATO", Nota, Data,                                               \
        "Oggetti di 250 caratteri esatti, forse troncati")                                         \
    KIND(UpdateShortlyBeforePublication, "DATE-AGGIORNAMENTO-VICINO", Nota, Data,                  \
        "Aggiornamento di pochi giorni anteriore alla pubblicazione")                              \
    KIND(VersionAssumed, "VERSIONE-PRESUNTA", Nota, File,                                          \
        "Versione del formato non deducibile dai metadati")                                        \
    KIND(ListedDatasetNotFound, "INDICE-DATASET-NON-TROVATO", Nota, File,                          \
        "Dataset elencati nell'indice che non sono tra i file")

namespace esiti::kinds {

#define ESITI_DEFINE_KIND(name, code, severity, group, title)                                      \
    inline constexpr FindingKind name{code, Severity::severity, FindingGroup::group, title};
ESITI_FINDING_KINDS(ESITI_DEFINE_KIND)
#undef ESITI_DEFINE_KIND

#define ESITI_KIND_ADDRESS(name, code, severity, group, title) &name,
inline constexpr std::array all{ESITI_FINDING_KINDS(ESITI_KIND_ADDRESS)};
#undef ESITI_KIND_ADDRESS

} // namespace esiti::kinds
