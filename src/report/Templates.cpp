#include "Templates.h"

#include "AsciiCase.h"
#include "memBodyTemplate.h"
#include "memBodyTemplateAP.h"
#include "memFooter.h"
#include "memHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace esiti {

std::string TemplateText(Template which)
{
    using namespace resources;
    switch (which) {
    case Template::memHeader:
        return memHeader.text();
    case Template::memBodyTemplate:
        return memBodyTemplate.text();
    case Template::memBodyTemplateAP:
        return memBodyTemplateAP.text();
    case Template::memFooter:
        return memFooter.text();
    }
    return {};
}

std::string ReplacePlaceholder(
    std::string_view text, std::string_view placeholder, std::string_view replacement)
{
    std::size_t pos = findIgnoringAsciiCase(text, placeholder, 0);
    if (pos == std::string_view::npos)
        return std::string(text);
    std::string result;
    std::size_t copied = 0;
    while (pos != std::string_view::npos) {
        result.append(text, copied, pos - copied);
        result.append(replacement);
        copied = pos + placeholder.size();
        pos = findIgnoringAsciiCase(text, placeholder, copied);
    }
    result.append(text, copied);
    return result;
}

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
