/*
 * Hands out the built-in texts and puts values in place of their placeholders. Both functions
 * return new strings, so several substitutions are chained by feeding each result into the next
 * call.
 */
#include "Templates.h"

#include "AsciiCase.h"
#include "memBodyTemplate.h"
#include "memBodyTemplateAP.h"
#include "memFooter.h"
#include "memHeader.h"

#include <cstddef>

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
    // Reached only by a value outside the enumerators.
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
        // Searching resumes in the source text, just past the match. This advances only because an
        // empty placeholder matches nothing.
        copied = pos + placeholder.size();
        pos = findIgnoringAsciiCase(text, placeholder, copied);
    }
    result.append(text, copied);
    return result;
}

} // namespace esiti
