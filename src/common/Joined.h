#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace esiti {

// The pieces joined in one allocation: used for texts made by the hundred
// thousand and for texts of hundreds of megabytes alike.
inline std::string joined(std::span<const std::string_view> pieces)
{
    std::size_t size = 0;
    for (std::string_view piece : pieces)
        size += piece.size();
    std::string text;
    text.reserve(size);
    for (std::string_view piece : pieces)
        text += piece;
    return text;
}

inline std::string joined(std::initializer_list<std::string_view> pieces)
{
    return joined(std::span(pieces.begin(), pieces.size()));
}

} // namespace esiti
