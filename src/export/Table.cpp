#include "Table.h"

#include <array>

namespace esiti {

namespace {

constexpr std::array lotColumns{
    Column{"Lotto", 8},
    Column{"CIG", 13},
    Column{"Codice fiscale proponente", 16},
    Column{"Denominazione proponente", 40},
    Column{"Oggetto", 60},
    Column{"Scelta del contraente", 45},
    Column{"Importo di aggiudicazione", 16},
    Column{"Data di inizio", 12},
    Column{"Data di ultimazione", 12},
    Column{"Importo delle somme liquidate", 16},
    Column{"Partecipanti", 13},
    Column{"Aggiudicatari", 13},
    Column{"Nomi degli aggiudicatari", 50},
};

constexpr std::array partyColumns{
    Column{"Lotto", 8},
    Column{"CIG", 13},
    Column{"Tipo", 15},
    Column{"Raggruppamento", 16},
    Column{"Codice fiscale", 18},
    Column{"Identificativo fiscale estero", 18},
    Column{"Ragione sociale", 45},
    Column{"Ruolo", 17},
    Column{"Tra gli aggiudicatari", 12},
};

constexpr std::array summaryColumns{
    Column{"Sezione", 12},
    Column{"Voce", 40},
    Column{"Valore", 60},
};

constexpr std::array findingColumns{
    Column{"Gravità", 10},
    Column{"Codice", 28},
    Column{"Riga", 9},
    Column{"Lotto", 8},
    Column{"CIG", 13},
    Column{"Messaggio", 110},
};

} // namespace

const Table lotTable{"Lotti", lotColumns};
const Table partyTable{"Soggetti", partyColumns};
const Table summaryTable{"Riepilogo", summaryColumns};
const Table findingTable{"Problemi", findingColumns};

} // namespace esiti
