#include "Templates.h"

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

std::string bytes(const unsigned char* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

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
        return bytes(memHeader, memHeader_size);
    case Template::memBodyTemplate:
        return bytes(memBodyTemplate, memBodyTemplate_size);
    case Template::memBodyTemplateAP:
        return bytes(memBodyTemplateAP, memBodyTemplateAP_size);
    case Template::memFooter:
        return bytes(memFooter, memFooter_size);
    }
    return {};
}

std::string ReplacePlaceholder(
    std::string_view text, std::string_view placeholder, std::string_view replacement)
{
    if (placeholder.empty() || text.size() < placeholder.size())
        return std::string(text);
    std::string result;
    std::size_t copied = 0;
    const std::size_t last = text.size() - placeholder.size();
    // Placeholders start with "#": jump between candidates instead of testing each byte.
    const bool skipToFirst = !isAsciiLetter(placeholder[0]);
    for (std::size_t pos = 0; pos <= last;) {
        if (skipToFirst) {
            pos = text.find(placeholder[0], pos);
            if (pos == std::string_view::npos || pos > last)
                break;
        }
        if (matchesAt(text, pos, placeholder)) {
            result.append(text, copied, pos - copied);
            result.append(replacement);
            pos += placeholder.size();
            copied = pos;
        } else {
            ++pos;
        }
    }
    if (copied == 0)
        return std::string(text);
    result.append(text, copied);
    return result;
}

std::string EscapeHtml(std::string_view value)
{
    std::string result;
    result.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        default:
            result += c;
        }
    }
    return result;
}

} // namespace esiti
