/*
 * Finds a metadata element by trying its spellings in array order, so an earlier spelling wins
 * over document order.
 */
#include "Names.h"

#include "NodeText.h"

namespace esiti::format {

const Node* metadataField(const Node& metadata, const MetadataName& name)
{
    for (std::string_view spelling : name.spellings) {
        // Unused array slots are empty views, so the first one ends the search.
        if (spelling.empty())
            break;
        if (const Node* field = childNamed(metadata, spelling))
            return field;
    }
    return nullptr;
}

} // namespace esiti::format
