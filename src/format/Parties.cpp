/*
 * Builds the key by which parties are compared, preferring the tax code even when it is empty, and
 * recognises keys that identify nobody.
 */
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

bool isPlaceholderKey(std::string_view key)
{
    if (key.empty() || key == "ND")
        return true;
    // The empty test above keeps front() valid; "AAA" is no placeholder, since the repeated
    // character must be a digit.
    return key.find_first_not_of(key.front()) == std::string_view::npos && key.front() >= '0'
        && key.front() <= '9';
}

} // namespace esiti::format
