#include "Table.h"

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

} // namespace esiti
