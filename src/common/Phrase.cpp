#include "Phrase.h"

namespace esiti {

std::string fillPlaceholders(std::string_view text, std::initializer_list<std::string_view> values)
{
    std::string filled;
    filled.reserve(text.size() + 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Well-formed by construction: every brace opens a placeholder {1}..{9}.
        if (text[i] == '{' && i + 2 < text.size()) {
            const std::size_t index = static_cast<std::size_t>(text[i + 1] - '1');
            if (index < values.size())
                filled += values.begin()[index];
            i += 2;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

} // namespace esiti
