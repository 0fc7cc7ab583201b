#pragma once

#include <string>
#include <string_view>

namespace esiti {

// Escapes &, <, > and the double quote for the page; everything else unchanged.
std::string EscapeHtml(std::string_view value);

// Whether `value` holds a character that EscapeHtml changes.
bool holdsHtmlSpecial(std::string_view value);

// What EscapeHtml makes of the character `c`: "" when it stays as it is.
constexpr std::string_view htmlEscapeOf(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return {};
    }
}

// EscapeHtml's text written at the end of `out`, a string of any allocator.
template <typename String> void appendEscapedHtml(String& out, std::string_view value)
{
    if (!holdsHtmlSpecial(value)) {
        out += value;
        return;
    }
    std::size_t copied = 0;
    for (std::size_t pos = 0; pos < value.size(); ++pos) {
        const std::string_view replacement = htmlEscapeOf(value[pos]);
        if (replacement.empty())
            continue;
        out += value.substr(copied, pos - copied);
        out += replacement;
        copied = pos + 1;
    }
    out += value.substr(copied);
}

} // namespace esiti
