#include "Phrase.h"

namespace esiti {

std::string fillPlaceholders(std::string_view text, std::initializer_list<std::string_view> values)
{
    // Well-formed by construction: every brace opens a placeholder {1}..{9}. The
    // text is made in one allocation and copied a piece at a time, as findings
    // made by the hundred thousand are told through here.
    auto placeholder = [&](std::size_t from) {
        const std::size_t at = text.find('{', from);
        return at != std::string_view::npos && at + 2 < text.size() ? at : std::string_view::npos;
    };
    auto value = [&](std::size_t at) {
        const std::size_t index = static_cast<std::size_t>(text[at + 1] - '1');
        return index < values.size() ? values.begin()[index] : std::string_view();
    };
    std::size_t size = text.size();
    for (std::size_t at = placeholder(0); at != std::string_view::npos; at = placeholder(at + 3))
        size = size - 3 + value(at).size();
    std::string filled;
    filled.reserve(size);
    std::size_t from = 0;
    for (std::size_t at = placeholder(0); at != std::string_view::npos; at = placeholder(from)) {
        filled += text.substr(from, at - from);
        filled += value(at);
        from = at + 3;
    }
    filled += text.substr(from);
    return filled;
}

} // namespace esiti
