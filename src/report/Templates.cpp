#include "Templates.h"

#include "Embedded.h"

#include <cstddef>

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

std::string EscapeHtml(std::string_view value)
{
    std::string result;
    result.reserve(value.size());
    // Copies the runs between special characters whole: most values have none.
    std::size_t copied = 0;
    for (std::size_t pos = 0; pos < value.size(); ++pos) {
        std::string_view replacement;
        switch (value[pos]) {
        case '&':
            replacement = "&amp;";
            break;
        case '<':
            replacement = "&lt;";
            break;
        case '>':
            replacement = "&gt;";
            break;
        case '"':
            replacement = "&quot;";
            break;
        default:
            continue;
        }
        result.append(value, copied, pos - copied);
        result += replacement;
        copied = pos + 1;
    }
    result.append(value, copied);
    return result;
}

} // namespace esiti
