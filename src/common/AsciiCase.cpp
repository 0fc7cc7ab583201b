/*
 * Searches and upper-cases text by ASCII letters alone, whatever the locale. Bytes of multi-byte
 * UTF-8 characters lie outside both letter ranges, so they are compared and copied unchanged.
 */
#include "AsciiCase.h"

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

// Does no bounds check: the caller must ensure that pos + pattern.size() is within the text.
bool matchesAt(std::string_view text, std::size_t pos, std::string_view pattern)
{
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (lowerAscii(text[pos + i]) != lowerAscii(pattern[i]))
            return false;
    }
    return true;
}

} // namespace

std::size_t findIgnoringAsciiCase(std::string_view text, std::string_view pattern, std::size_t from)
{
    // Also keeps the unsigned subtraction below from wrapping round.
    if (pattern.empty() || text.size() < pattern.size())
        return std::string_view::npos;
    const std::size_t last = text.size() - pattern.size();
    // Patterns here start with "#" or "<": jump between candidates instead of testing each byte.
    const bool skipToFirst = !isAsciiLetter(pattern[0]);
    // A `from` beyond the last possible start skips the loop and gives npos.
    for (std::size_t pos = from; pos <= last; ++pos) {
        // Only for a non-letter, since find compares exactly and would miss a letter's other case.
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

std::string asciiUpper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return result;
}

} // namespace esiti
