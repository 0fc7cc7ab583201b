#include "Templates.h"

#include "Embedded.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace esiti::resources {
extern const unsigned char memHeader[];
extern const std::size_t memHeader_size;
extern const unsigned char memBodyTemplate[];
extern const std::size_t memBodyTemplate_size;
extern const unsigned char memBodyTemplateAP[];
extern const std::size_t memBodyTemplateAP_size;
extern const unsigned char memFooter[];
extern const std::size_t memFooter_size;
} // namespace esiti::resources

namespace esiti {

namespace {

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool matchesAt(std::string_view text, std::size_t pos, std::string_view placeholder)
{
    for (std::size_t i = 0; i < placeholder.size(); ++i) {
        if (lowerAscii(text[pos + i]) != lowerAscii(placeholder[i]))
            return false;
    }
    return true;
}

} // namespace

std::string TemplateText(Template which)
{
    using namespace resources;
    switch (which) {
    case Template::memHeader:
        return EmbeddedText(memHeader, memHeader_size);
    case Template::memBodyTemplate:
        return EmbeddedText(memBodyTemplate, memBodyTemplate_size);
    case Template::memBodyTemplateAP:
        return EmbeddedText(memBodyTemplateAP, memBodyTemplateAP_size);
    case Template::memFooter:
        return EmbeddedText(memFooter, memFooter_size);
    }
    return {};
}

std::size_t FindIgnoringAsciiCase(std::string_view text, std::string_view pattern, std::size_t from)
{
    if (pattern.empty() || text.size() < pattern.size())
        return std::string_view::npos;
    const std::size_t last = text.size() - pattern.size();
    // Patterns here start with "#" or "<": jump between candidates instead of testing each byte.
    const bool skipToFirst = !isAsciiLetter(pattern[0]);
    for (std::size_t pos = from; pos <= last; ++pos) {
        if (skipToFirst) {
            pos = text.find(pattern[0], pos);
            if (pos == std::string_view::npos || pos > last)
                break;
        }
        if (matchesAt(text, pos, pattern))
            return pos;
    }
    return std::string_view::npos;
}

std::string ReplacePlaceholder(
    std::string_view text, std::string_view placeholder, std::string_view replacement)
{
    std::size_t pos = FindIgnoringAsciiCase(text, placeholder, 0);
    if (pos == std::string_view::npos)
        return std::string(text);
    std::string result;
    std::size_t copied = 0;
    while (pos != std::string_view::npos) {
        result.append(text, copied, pos - copied);
        result.append(replacement);
        copied = pos + placeholder.size();
        pos = FindIgnoringAsciiCase(text, placeholder, copied);
    }
    result.append(text, copied);
    return result;
}

// Eight bytes at a time, as most values hold none of the four characters.
bool HoldsHtmlSpecial(std::string_view value)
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
        if (!HtmlEscapeOf(value[i]).empty())
            return true;
    }
    return false;
}

std::string EscapeHtml(std::string_view value)
{
    std::string result;
    AppendEscapedHtml(result, value);
    return result;
}

} // namespace esiti
