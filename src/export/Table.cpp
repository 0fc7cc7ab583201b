#include "Table.h"

#include <algorithm>
#include <array>

namespace esiti {

namespace {

constexpr std::array lotColumns{
    Column{"Lotto", 8, ColumnKind::Lot},
    Column{"CIG", 13, ColumnKind::Cig},
    Column{"Codice fiscale proponente", 16, ColumnKind::Code},
    Column{"Denominazione proponente", 30, ColumnKind::LongText},
    Column{"Oggetto", 45, ColumnKind::LongText},
    // The longest labels of both versions shown whole, on three lines at most.
    Column{"Scelta del contraente", 40, ColumnKind::LongText},
    Column{"Importo di aggiudicazione", 16, ColumnKind::Amount},
    Column{"Data di inizio", 12, ColumnKind::Date},
    Column{"Data di ultimazione", 12, ColumnKind::Date},
    Column{"Importo delle somme liquidate", 16, ColumnKind::Amount},
    Column{"Partecipanti", 13, ColumnKind::Count},
    Column{"Aggiudicatari", 13, ColumnKind::Count},
    Column{"Nomi degli aggiudicatari", 35, ColumnKind::LongText},
};

constexpr std::array partyColumns{
    Column{"Lotto", 8, ColumnKind::Lot},
    Column{"CIG", 13, ColumnKind::Cig},
    Column{"Tipo", 15},
    Column{"Raggruppamento", 16, ColumnKind::Count},
    Column{"Codice fiscale", 18, ColumnKind::Code},
    Column{"Identificativo fiscale estero", 18, ColumnKind::Code},
    Column{"Ragione sociale", 45, ColumnKind::LongText},
    Column{"Ruolo", 17},
    Column{"Tra gli aggiudicatari", 12},
};

constexpr std::array summaryColumns{
    Column{"Sezione", 12},
    Column{"Voce", 40, ColumnKind::LongText},
    Column{"Valore", 60, ColumnKind::LongText},
};

constexpr std::array findingColumns{
    Column{"Gravità", 10},
    Column{"Codice", 28},
    Column{"Riga", 9, ColumnKind::Count},
    Column{"Lotto", 8, ColumnKind::Lot},
    Column{"CIG", 13, ColumnKind::Cig},
    Column{"Messaggio", 110, ColumnKind::LongText},
};

// What leads each row of a table of many files: the file and its dataset's
// body and year.
constexpr std::array fileColumns{
    Column{"File", 24, ColumnKind::LongText},
    Column{"Ente pubblicatore", 30, ColumnKind::LongText},
    Column{"Anno di riferimento", 12, ColumnKind::Count},
};

// A party's row in a table of many lots carries its lot's amounts.
constexpr std::array lotAmountColumns{
    Column{"Importo di aggiudicazione del lotto", 16, ColumnKind::Amount},
    Column{"Importo delle somme liquidate del lotto", 16, ColumnKind::Amount},
};

constexpr std::array fileFigureColumns{
    Column{"Versione", 10},
    Column{"Valido per lo schema ANAC", 12},
    Column{"Lotti", 10, ColumnKind::Count},
    Column{"Partecipanti", 13, ColumnKind::Count},
    Column{"Aggiudicatari", 13, ColumnKind::Count},
    Column{"Importo di aggiudicazione", 18, ColumnKind::Amount},
    Column{"Importo delle somme liquidate", 18, ColumnKind::Amount},
    Column{"Errori", 9, ColumnKind::Count},
    Column{"Avvisi", 9, ColumnKind::Count},
    Column{"Note", 9, ColumnKind::Count},
    Column{"Lettura", 60, ColumnKind::LongText},
};

// The same rows for programs: each column named as the element it comes from.
constexpr std::array lotDataColumns{
    Column{"file", 0},
    Column{"entePubblicatore", 0},
    Column{"annoRiferimento", 0},
    Column{"lotto", 0, ColumnKind::Lot},
    Column{"cig", 0, ColumnKind::Cig},
    Column{"codiceFiscaleProp", 0, ColumnKind::Code},
    Column{"denominazione", 0},
    Column{"oggetto", 0},
    Column{"sceltaContraente", 0},
    Column{"importoAggiudicazione", 0, ColumnKind::Amount},
    Column{"dataInizio", 0, ColumnKind::Date},
    Column{"dataUltimazione", 0, ColumnKind::Date},
    Column{"importoSommeLiquidate", 0, ColumnKind::Amount},
    Column{"partecipanti", 0, ColumnKind::Count},
    Column{"aggiudicatari", 0, ColumnKind::Count},
    Column{"nomiAggiudicatari", 0},
};

constexpr std::array partyDataColumns{
    Column{"file", 0},
    Column{"entePubblicatore", 0},
    Column{"annoRiferimento", 0},
    Column{"lotto", 0, ColumnKind::Lot},
    Column{"cig", 0, ColumnKind::Cig},
    Column{"elenco", 0},
    Column{"raggruppamento", 0, ColumnKind::Count},
    Column{"codiceFiscale", 0, ColumnKind::Code},
    Column{"identificativoFiscaleEstero", 0, ColumnKind::Code},
    Column{"ragioneSociale", 0},
    Column{"ruolo", 0},
    Column{"traGliAggiudicatari", 0},
    Column{"importoAggiudicazione", 0, ColumnKind::Amount},
    Column{"importoSommeLiquidate", 0, ColumnKind::Amount},
};

template <std::size_t... Sizes> constexpr auto joined(const std::array<Column, Sizes>&... parts)
{
    std::array<Column, (Sizes + ...)> all{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), all.begin() + static_cast<std::ptrdiff_t>(at)),
         at += parts.size()),
        ...);
    return all;
}

constexpr auto lotOfFilesColumns = joined(fileColumns, lotColumns);
constexpr auto partyOfFilesColumns = joined(fileColumns, partyColumns, lotAmountColumns);
constexpr auto findingOfFilesColumns = joined(fileColumns, findingColumns);
constexpr auto fileOfFilesColumns = joined(fileColumns, fileFigureColumns);

static_assert(lotDataColumns.size() == lotOfFilesColumns.size()
        && partyDataColumns.size() == partyOfFilesColumns.size(),
    "the tables for programs have the columns of those for spreadsheets");

} // namespace

bool keepsTextAsWritten(ColumnKind kind)
{
    return kind == ColumnKind::Code || kind == ColumnKind::Cig || kind == ColumnKind::Amount
        || kind == ColumnKind::Date;
}

const Table lotTable{"Lotti", lotColumns};
const Table partyTable{"Soggetti", partyColumns};
const Table summaryTable{"Riepilogo", summaryColumns};
const Table findingTable{"Problemi", findingColumns};

const Table lotTableOfFiles{"Lotti", lotOfFilesColumns};
const Table partyTableOfFiles{"Soggetti", partyOfFilesColumns};
const Table fileTableOfFiles{"Riepilogo", fileOfFilesColumns};
const Table findingTableOfFiles{"Problemi", findingOfFilesColumns};
const Table lotDataTable{"lotti", lotDataColumns};
const Table partyDataTable{"soggetti", partyDataColumns};

} // namespace esiti
