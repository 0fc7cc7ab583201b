#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace esiti {

// The four built-in report templates, named after the text buffers that hold them.
enum class Template { memHeader, memBodyTemplate, memBodyTemplateAP, memFooter };

// The template's whole text: its lines in order, each ended by CR LF. A fresh copy
// at every call; the built-in texts never change.
std::string TemplateText(Template which);

// Replaces every occurrence of `placeholder` in `text` with `replacement`, left to
// right without overlaps. ASCII letters match regardless of case, every other byte
// only itself. Inserted text is never searched again. An empty placeholder
// matches nothing.
std::string ReplacePlaceholder(
    std::string_view text, std::string_view placeholder, std::string_view replacement);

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

// Substitutes a value taken from the document: escaped, then replaced.
inline std::string substituteValue(
    std::string_view text, std::string_view placeholder, std::string_view value)
{
    return ReplacePlaceholder(text, placeholder, EscapeHtml(value));
}

} // namespace esiti
