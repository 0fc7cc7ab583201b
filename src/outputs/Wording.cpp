#include "Wording.h"

namespace esiti {

std::string counted(std::size_t count, const char* one, const char* many)
{
    return italianNumber(count) + " " + (count == 1 ? one : many);
}

std::string faultCounts(const CheckSummary& summary)
{
    return counted(summary.errors, "errore", "errori") + ", "
        + counted(summary.warnings, "avviso", "avvisi") + ", "
        + counted(summary.notes, "nota", "note");
}

} // namespace esiti
