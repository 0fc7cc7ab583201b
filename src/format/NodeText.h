#pragma once

#include "Node.h"

#include <string>
#include <string_view>

// Reading elements as the check and the export need them.
namespace esiti::format {

// An element's name without its prefix, as XML Schema matches it: a prefix
// bound to no namespace is part of the name.
inline std::string_view localName(const Node& element)
{
    // Most elements of a file are in no namespace: their names are not searched.
    const std::string_view name = element.name();
    if (element.namespaceUri().empty())
        return name;
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The element's text as XML Schema reads its value: every text and CDATA child
// joined, whitespace included. `buffer` holds it when it has to be joined.
inline std::string_view textOf(const Node& element, std::string& buffer)
{
    if (const auto whole = element.wholeText())
        return *whole;
    std::string_view only;
    std::size_t pieces = 0;
    for (std::size_t i = 0; i < element.childCount(); ++i) {
        const Node& child = *element.child(i);
        if (child.kind() == NodeKind::Text || child.kind() == NodeKind::CData) {
            if (pieces++ == 0) {
                only = child.value();
            } else {
                if (pieces == 2)
                    buffer.assign(only);
                buffer += child.value();
            }
        }
    }
    return pieces > 1 ? std::string_view(buffer) : only;
}

inline std::string textOf(const Node& element)
{
    std::string buffer;
    return std::string(textOf(element, buffer));
}

// The first child element with that local name; nullptr for none.
inline const Node* childNamed(const Node& element, std::string_view name)
{
    for (std::size_t i = 0; i < element.childCount(); ++i) {
        const Node& child = *element.child(i);
        if (child.kind() == NodeKind::Element && localName(child) == name)
            return &child;
    }
    return nullptr;
}

} // namespace esiti::format
