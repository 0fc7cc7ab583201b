#include "OneLine.h"

#include "Utf16.h"

#include <cstdint>
#include <cstring>

namespace esiti {

namespace {

// Whether any of the eight bytes of `word` is other than plain ASCII: a control
// character (below 0x20, or 0x7F) or a byte with its high bit set.
constexpr bool anyNotPlain(std::uint64_t word)
{
    constexpr std::uint64_t Ones = 0x0101'0101'0101'0101;
    constexpr std::uint64_t Highs = 0x8080'8080'8080'8080;
    const std::uint64_t below = (word - Ones * 0x20) & ~word;
    const std::uint64_t del = word ^ (Ones * 0x7F);
    return ((word | below | ((del - Ones) & ~del)) & Highs) != 0;
}

constexpr bool plain(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F;
}

// The characters a terminal obeys instead of showing: C1 controls, and those
// that turn the text after them around.
constexpr bool shownByCodePoint(char32_t code)
{
    return (code >= 0x80 && code <= 0x9F) || (code >= 0x202A && code <= 0x202E)
        || (code >= 0x2066 && code <= 0x2069);
}

// The length of the character at `at` when it is shown as it is (well-formed
// UTF-8, no C1 control, no direction override or isolate), else 0. Accented
// letters, common in the messages, are told without decoding them.
std::size_t shownAsItIs(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const std::size_t left = text.size() - at;
    if (byte(0) >= 0xC3 && byte(0) <= 0xDF && left >= 2 && (byte(1) & 0xC0) == 0x80)
        return 2;
    if (byte(0) == 0xC2 && left >= 2 && byte(1) >= 0xA0 && byte(1) <= 0xBF)
        return 2;
    const auto [code, length] = decodeUtf8At(text, at);
    return length == 1 || shownByCodePoint(code) ? 0 : length;
}

constexpr char hex[] = "0123456789ABCDEF";

} // namespace

void appendOnOneLine(std::string& line, std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        // What is shown as it is in one go, plain ASCII eight bytes at a time:
        // most texts are nothing else.
        const std::size_t start = at;
        while (at < text.size()) {
            for (std::uint64_t word; at + sizeof word <= text.size(); at += sizeof word) {
                std::memcpy(&word, text.data() + at, sizeof word);
                if (anyNotPlain(word))
                    break;
            }
            if (at == text.size())
                break;
            std::size_t length = plain(text[at]) ? 1 : 0;
            if (static_cast<unsigned char>(text[at]) >= 0x80)
                length = shownAsItIs(text, at);
            if (length == 0)
                break;
            at += length;
        }
        line.append(text, start, at - start);
        if (at == text.size())
            break;
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\n') {
            line += "\\n";
        } else if (byte == '\r') {
            line += "\\r";
        } else if (byte == '\t') {
            line += "\\t";
        } else if (byte < 0x80) {
            line += "\\x";
            line += hex[byte >> 4];
            line += hex[byte & 0xF];
        } else {
            const auto [code, length] = decodeUtf8At(text, at);
            if (length == 1) {
                line += "\xEF\xBF\xBD"; // U+FFFD for a byte that is not UTF-8
            } else {
                line += "\\u";
                for (int shift = 12; shift >= 0; shift -= 4)
                    line += hex[(code >> shift) & 0xF];
            }
            at += length;
            continue;
        }
        ++at;
    }
}

std::string onOneLine(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    appendOnOneLine(line, text);
    return line;
}

} // namespace esiti
