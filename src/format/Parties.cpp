#include "Parties.h"

#include "AsciiCase.h"
#include "XsdValues.h"

namespace esiti::format {

const Node* metadataField(const Node& metadata, const MetadataName& name)
{
    for (std::string_view spelling : name.spellings) {
        if (spelling.empty())
            break;
        if (const Node* field = childNamed(metadata, spelling))
            return field;
    }
    return nullptr;
}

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
