#include "Finding.h"

#include "FindingKinds.h"

#include <array>

namespace esiti {

namespace kinds {

constexpr Severity E = Severity::Errore;
constexpr Severity A = Severity::Avviso;
constexpr Severity N = Severity::Nota;

const FindingKind NotWellFormed{"XML-NON-BEN-FORMATO", E, "Il file non è XML ben formato", true};
const FindingKind WrongRoot{"SCHEMA-RADICE", E, "Elemento radice non previsto", true};
const FindingKind WrongNamespace{"SCHEMA-NAMESPACE", E, "Elementi nel namespace sbagliato", true};
const FindingKind UnexpectedElement{
    "SCHEMA-ELEMENTO-INATTESO", E, "Elementi fuori posto o di troppo", true};
const FindingKind MissingElement{
    "SCHEMA-ELEMENTO-MANCANTE", E, "Elementi obbligatori mancanti", true};
const FindingKind MisplacedContent{
    "SCHEMA-CONTENUTO", E, "Testo o elementi dove non sono ammessi", true};
const FindingKind EntityReference{"SCHEMA-ENTITA", E, "Riferimenti a entità", true};
const FindingKind WrongAttribute{"SCHEMA-ATTRIBUTO", E, "Attributi non ammessi o mancanti", true};
const FindingKind WrongXsiAttribute{
    "SCHEMA-XSI", E, "Attributi xsi:type e xsi:nil non validi", true};
const FindingKind TooLong{"SCHEMA-LUNGHEZZA", E, "Testi troppo lunghi", true};
const FindingKind BadAmount{"SCHEMA-IMPORTO", E, "Importi non validi", true};
const FindingKind BadDate{"SCHEMA-DATA", E, "Date non valide", true};
const FindingKind BadInteger{"SCHEMA-NUMERO", E, "Numeri interi non validi", true};
const FindingKind BadUri{"SCHEMA-URI", E, "Indirizzi non validi", true};
const FindingKind BadTaxCodeForm{
    "SCHEMA-CODICE-FISCALE", E, "Codici fiscali non conformi al formato", true};
const FindingKind BadProcedure{
    "SCHEMA-PROCEDURA", E, "Procedure di scelta del contraente non ammesse", true};
const FindingKind BadRole{"SCHEMA-RUOLO", E, "Ruoli nel raggruppamento non ammessi", true};
const FindingKind BadId{"SCHEMA-ID", E, "Identificativi di dataset non validi o ripetuti", true};
const FindingKind BadValue{"SCHEMA-VALORE", E, "Valori non validi per il loro tipo", true};

const FindingKind Unreadable{"FILE-NON-LEGGIBILE", E, "File che non si possono leggere"};
const FindingKind CigMalformed{"CIG-MALFORMATO", E, "CIG malformati"};
const FindingKind CigWrongCheck{"CIG-CONTROLLO", E, "CIG con caratteri di controllo errati"};
const FindingKind PersonCodeWrongCheck{
    "CF-CONTROLLO", E, "Codici fiscali con carattere di controllo errato"};
const FindingKind PersonCodeMalformed{
    "CF-STRUTTURA", E, "Codici fiscali di persona con struttura errata"};
const FindingKind NumericCodeWrongCheck{
    "PIVA-CONTROLLO", E, "Partite IVA e codici fiscali numerici con cifra di controllo errata"};
const FindingKind NumericCodeMalformed{
    "PIVA-STRUTTURA", E, "Partite IVA e codici fiscali numerici impossibili"};
const FindingKind ItalianCodeAsForeignWrong{
    "ESTERO-ITALIANO-ERRATO", E, "Codici italiani errati indicati come identificativo estero"};
const FindingKind PartyWithoutIdentifier{
    "PARTE-SENZA-IDENTIFICATIVO", E, "Operatori senza codice fiscale né identificativo estero"};

const FindingKind Over5MB{"FILE-OLTRE-5MB", A, "File oltre 5 MB"};
const FindingKind UnboundPrefix{"PREFISSO-NON-DICHIARATO", A, "Prefissi non dichiarati"};
const FindingKind UncheckedType{"TIPO-NON-VERIFICATO", A, "Valori di un tipo non verificato"};
const FindingKind CigForm{"CIG-FORMA", A, "CIG con spazi o lettere minuscole"};
const FindingKind CigRepeated{"CIG-RIPETUTO", A, "CIG usati in più lotti"};
const FindingKind ItalianCodeAsForeign{
    "ESTERO-ITALIANO", A, "Codici italiani indicati come identificativo estero"};
const FindingKind DatesReversed{"DATE-INVERTITE", A, "Lotti che finiscono prima di iniziare"};
const FindingKind UnlikelyYear{"DATA-ANNO-ANOMALO", A, "Date con l'anno fuori dal 2000-2100"};
const FindingKind UpdateBeforePublication{
    "DATE-AGGIORNAMENTO", A, "Aggiornamento anteriore alla pubblicazione"};
const FindingKind PaidOverTwiceAwarded{
    "IMPORTO-LIQUIDATO-DOPPIO", A, "Somme liquidate oltre il doppio dell'importo aggiudicato"};
const FindingKind ZeroAwardedWithWinners{
    "IMPORTO-ZERO-AGGIUDICATO", A, "Importo aggiudicato zero con aggiudicatari"};
const FindingKind GroupingWithoutLeader{
    "RAGGRUPPAMENTO-SENZA-MANDATARIA", A, "Raggruppamenti senza mandataria né capogruppo"};
const FindingKind GroupingWithSeveralLeaders{
    "RAGGRUPPAMENTO-PIU-MANDATARIE", A, "Raggruppamenti con più mandatarie o capogruppo"};
const FindingKind WinnerNotParticipant{
    "AGGIUDICATARIO-NON-PARTECIPANTE", A, "Aggiudicatari che non figurano tra i partecipanti"};
const FindingKind ParticipantRepeated{
    "PARTECIPANTE-RIPETUTO", A, "Partecipanti ripetuti nello stesso lotto"};
const FindingKind EmptySubject{"OGGETTO-VUOTO", A, "Lotti senza oggetto"};
const FindingKind DatasetRepeated{
    "INDICE-LINK-RIPETUTO", A, "Dataset indicati più volte nell'indice"};
const FindingKind EscapedTwice{"TESTO-CODIFICATO-DUE-VOLTE", A, "Testi codificati due volte"};
const FindingKind UrlWithoutScheme{"URL-SENZA-PROTOCOLLO", A, "Indirizzi senza http:// o https://"};

const FindingKind NoCig{"CIG-ASSENTE", N, "Lotti senza CIG (0000000000)"};
const FindingKind PaidOverAwarded{
    "IMPORTO-LIQUIDATO-MAGGIORE", N, "Somme liquidate superiori all'importo aggiudicato"};
const FindingKind SubjectCut{
    "OGGETTO-TRONCATO", N, "Oggetti di 250 caratteri esatti, forse troncati"};
const FindingKind UpdateShortlyBeforePublication{
    "DATE-AGGIORNAMENTO-VICINO", N, "Aggiornamento di pochi giorni anteriore alla pubblicazione"};
const FindingKind VersionAssumed{
    "VERSIONE-PRESUNTA", N, "Versione del formato non deducibile dai metadati"};

const FindingKind LinkWithoutFileName{
    "INDICE-LINK-SENZA-FILE", A, "Indirizzi di dataset che non finiscono con il nome di un file"};
const FindingKind ListedDatasetOver5MB{
    "INDICE-DATASET-OLTRE-5MB", A, "Dataset elencati nell'indice oltre 5 MB"};
const FindingKind DatasetNotListed{
    "DATASET-NON-ELENCATO", A, "Dataset della cartella che nessun indice elenca"};
const FindingKind PublicationYearDiffers{
    "PUBBLICAZIONE-ANNO-DIVERSO", A, "Dataset di un indice con anni di riferimento diversi"};
const FindingKind PublicationPublisherDiffers{
    "PUBBLICAZIONE-ENTE-DIVERSO", A, "Dataset di un indice con enti pubblicatori diversi"};
const FindingKind PublicationCigRepeated{
    "PUBBLICAZIONE-CIG-RIPETUTO", A, "CIG presenti in più dataset dello stesso indice"};
const FindingKind DatasetUpdatedAfterIndex{"PUBBLICAZIONE-AGGIORNAMENTO-SUCCESSIVO", A,
    "Dataset aggiornati dopo la data che l'indice riporta"};
const FindingKind ListedDatasetNotFound{
    "INDICE-DATASET-NON-TROVATO", N, "Dataset elencati nell'indice che non sono tra i file"};

} // namespace kinds

namespace {

using namespace kinds;

const auto all = std::to_array<const FindingKind*>({&NotWellFormed, &WrongRoot, &WrongNamespace,
    &UnexpectedElement, &MissingElement, &MisplacedContent, &EntityReference, &WrongAttribute,
    &WrongXsiAttribute, &TooLong, &BadAmount, &BadDate, &BadInteger, &BadUri, &BadTaxCodeForm,
    &BadProcedure, &BadRole, &BadId, &BadValue, &Unreadable, &CigMalformed, &CigWrongCheck,
    &PersonCodeWrongCheck, &PersonCodeMalformed, &NumericCodeWrongCheck, &NumericCodeMalformed,
    &ItalianCodeAsForeignWrong, &PartyWithoutIdentifier, &Over5MB, &UnboundPrefix, &UncheckedType,
    &CigForm, &CigRepeated, &ItalianCodeAsForeign, &DatesReversed, &UnlikelyYear,
    &UpdateBeforePublication, &PaidOverTwiceAwarded, &ZeroAwardedWithWinners,
    &GroupingWithoutLeader, &GroupingWithSeveralLeaders, &WinnerNotParticipant,
    &ParticipantRepeated, &EmptySubject, &DatasetRepeated, &EscapedTwice, &UrlWithoutScheme, &NoCig,
    &PaidOverAwarded, &SubjectCut, &UpdateShortlyBeforePublication, &VersionAssumed,
    &LinkWithoutFileName, &ListedDatasetOver5MB, &DatasetNotListed, &PublicationYearDiffers,
    &PublicationPublisherDiffers, &PublicationCigRepeated, &DatasetUpdatedAfterIndex,
    &ListedDatasetNotFound});

} // namespace

std::string_view severityName(Severity severity)
{
    switch (severity) {
    case Severity::Errore:
        return "errore";
    case Severity::Avviso:
        return "avviso";
    case Severity::Nota:
        return "nota";
    }
    return "";
}

std::span<const FindingKind* const> findingKinds()
{
    return all;
}

const FindingKind* findingKind(std::string_view code)
{
    for (const FindingKind* kind : all) {
        if (kind->code == code)
            return kind;
    }
    return nullptr;
}

} // namespace esiti
