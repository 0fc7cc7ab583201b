#pragma once

#include "HtmlEscape.h"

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

// Substitutes a value taken from the document: escaped, then replaced.
inline std::string substituteValue(
    std::string_view text, std::string_view placeholder, std::string_view value)
{
    return ReplacePlaceholder(text, placeholder, EscapeHtml(value));
}

} // namespace esiti
