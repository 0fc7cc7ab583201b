#include "HtmlEscape.h"

#include <cstdint>
#include <cstring>

namespace esiti {

// Eight bytes at a time, as most values hold none of the four characters.
bool holdsHtmlSpecial(std::string_view value)
{
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = 0x8080808080808080;
    // Not zero when a byte of `word` equals `byte`.
    auto equal = [](std::uint64_t word, unsigned char byte) {
        const std::uint64_t x = word ^ (ones * byte);
        return (x - ones) & ~x & highs;
    };
    std::size_t i = 0;
    for (; i + 8 <= value.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, value.data() + i, 8);
        if (equal(word, '&') | equal(word, '<') | equal(word, '>') | equal(word, '"'))
            return true;
    }
    for (; i < value.size(); ++i) {
        if (!htmlEscapeOf(value[i]).empty())
            return true;
    }
    return false;
}

std::string EscapeHtml(std::string_view value)
{
    std::string result;
    appendEscapedHtml(result, value);
    return result;
}

} // namespace esiti
