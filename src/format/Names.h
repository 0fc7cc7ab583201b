#pragma once

#include "Node.h"

#include <array>
#include <string_view>

// The format's element names, in one place for the check, its summary and the
// export. The names are those of ANAC's schemas: matched without their prefix.
namespace esiti::format::names {

// A lot and its children
inline constexpr std::string_view Lot = "lotto";
inline constexpr std::string_view Cig = "cig";
inline constexpr std::string_view Body = "strutturaProponente";
inline constexpr std::string_view BodyCode = "codiceFiscaleProp";
inline constexpr std::string_view BodyName = "denominazione";
inline constexpr std::string_view Subject = "oggetto";
inline constexpr std::string_view Procedure = "sceltaContraente";
inline constexpr std::string_view Participants = "partecipanti";
inline constexpr std::string_view Winners = "aggiudicatari";
inline constexpr std::string_view Awarded = "importoAggiudicazione";
inline constexpr std::string_view Times = "tempiCompletamento";
inline constexpr std::string_view Start = "dataInizio";
inline constexpr std::string_view End = "dataUltimazione";
inline constexpr std::string_view Paid = "importoSommeLiquidate";

// The parties
inline constexpr std::string_view Participant = "partecipante";
inline constexpr std::string_view ParticipantGrouping = "raggruppamento";
inline constexpr std::string_view Winner = "aggiudicatario";
inline constexpr std::string_view WinnerGrouping = "aggiudicatarioRaggruppamento";
inline constexpr std::string_view Member = "membro";
inline constexpr std::string_view TaxCode = "codiceFiscale";
inline constexpr std::string_view ForeignCode = "identificativoFiscaleEstero";
inline constexpr std::string_view PartyName = "ragioneSociale";
inline constexpr std::string_view Role = "ruolo";

// An index's datasets
inline constexpr std::string_view IndexRoot = "indici";
inline constexpr std::string_view IndexList = "indice";
inline constexpr std::string_view Dataset = "dataset";
inline constexpr std::string_view DatasetLink = "linkDataset";
inline constexpr std::string_view DatasetUpdated = "dataUltimoAggiornamento";

} // namespace esiti::format::names

namespace esiti::format {

// A metadata element by its spellings, in the order they are looked for: the
// dataset's (1.0 misspelt the publication date), then the index's.
struct MetadataName {
    std::array<std::string_view, 3> spellings;
};

namespace metadata {
inline constexpr MetadataName Title{{"titolo"}};
inline constexpr MetadataName Abstract{{"abstract"}};
inline constexpr MetadataName Published{
    {"dataPubblicazioneDataset", "dataPubbicazioneDataset", "dataPubblicazioneIndice"}};
inline constexpr MetadataName Publisher{{"entePubblicatore"}};
inline constexpr MetadataName Updated{
    {"dataUltimoAggiornamentoDataset", "dataUltimoAggiornamentoIndice"}};
inline constexpr MetadataName ReferenceYear{{"annoRiferimento"}};
inline constexpr MetadataName Url{{"urlFile"}};
inline constexpr MetadataName Licence{{"licenza"}};
} // namespace metadata

// The metadata's element of that name, in whichever spelling; nullptr for none.
const Node* metadataField(const Node& metadata, const MetadataName& name);

} // namespace esiti::format
