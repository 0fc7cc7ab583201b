#include "Parties.h"

#include "AsciiCase.h"
#include "XsdValues.h"

namespace esiti::format {

std::string partyKey(const Node& party)
{
    const Node* identifier = childNamed(party, names::TaxCode);
    if (!identifier)
        identifier = childNamed(party, names::ForeignCode);
    if (!identifier)
        return {};
    std::string buffer;
    return asciiUpper(trimBlanks(textOf(*identifier, buffer)));
}

} // namespace esiti::format
