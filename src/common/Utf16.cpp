/*
 * Converts between UTF-8 and UTF-16 and repairs ill-formed text with U+FFFD. decodeUtf8At alone
 * decides what is well-formed UTF-8; utf8ToUtf16 and appendWellFormedUtf8 step through the text by
 * the length it returns, which is at least 1, so they always advance. appendUtf8 is the encoder
 * behind utf16ToUtf8. The Windows helpers are built on these conversions and so follow the same
 * rule.
 */
#include "Utf16.h"

#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <memory>

#include <windows.h>

#include <shellapi.h>
#endif

namespace esiti {

namespace {

constexpr char32_t replacement = 0xFFFD;

constexpr std::string_view replacementUtf8 = "\xEF\xBF\xBD";

} // namespace

// Gathers the lead byte's payload, then six bits from each following byte: E2 82 AC gives 0x2,
// 0x82, then 0x20AC. `pos` must be inside the text, since the lead is read unchecked.
std::pair<char32_t, std::size_t> decodeUtf8At(std::string_view utf8, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[pos + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    // C0 and C1 could only start overlong forms, and F5 upwards only codes past U+10FFFF, so they
    // fall through to the replacement.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return {replacement, 1};
    }
    // A cut-off sequence uses up one byte only, and the rest are judged on their own: E2 82 at the
    // end gives two U+FFFD.
    if (pos + length > utf8.size())
        return {replacement, 1};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {replacement, 1};
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF are not UTF-8.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return {replacement, 1};
    return {code, length};
}

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // U+00E9 becomes C3 A9: the top bits 3 go into the lead, the low six, 0x29, into the
        // second byte.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

namespace {

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::u16string utf8ToUtf16(std::string_view utf8)
{
    std::u16string utf16;
    // Enough for any input: no sequence gives more UTF-16 units than it has bytes, four bytes
    // giving two.
    utf16.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto [code, length] = decodeUtf8At(utf8, pos);
        pos += length;
        if (code < 0x10000) {
            utf16 += static_cast<char16_t>(code);
        } else {
            // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            utf16 += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            utf16 += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return utf16;
}

std::string utf16ToUtf8(std::u16string_view utf16)
{
    std::string utf8;
    // Exact for ASCII only; other units take up to three bytes, and the string then grows.
    utf8.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (isHighSurrogate(unit) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            appendUtf8(utf8, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(utf8, replacement);
        } else {
            appendUtf8(utf8, unit);
        }
    }
    return utf8;
}

void appendWellFormedUtf8(std::string& out, std::string_view text)
{
    // Everything before `copied` is already in `out`. Good stretches are appended whole, only when
    // a bad byte or the end is reached: for "a", FF, "b", the "a" goes out with the replacement
    // and the "b" at the end.
    std::size_t copied = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Plain ASCII, most of any text, eight bytes at a time.
        std::uint64_t eight = 0;
        if (at + 8 <= text.size()) {
            // memcpy, as the position need not be aligned. The mask is the same in every byte, so
            // byte order does not matter.
            std::memcpy(&eight, text.data() + at, 8);
            if ((eight & 0x8080808080808080ULL) == 0) {
                at += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const auto [code, length] = decodeUtf8At(text, at);
        // The length tells a bad byte from a U+FFFD really present in the text, which decodes with
        // length 3 and is kept.
        if (code == replacement && length == 1) {
            out.append(text, copied, at - copied);
            out += replacementUtf8;
            copied = at + 1;
        }
        at += length;
    }
    out.append(text, copied);
}

std::string wellFormedUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    appendWellFormedUtf8(out, text);
    return out;
}

#ifdef _WIN32

std::wstring widen(std::string_view utf8)
{
    const std::u16string utf16 = utf8ToUtf16(utf8);
    // wchar_t is 16 bits on Windows, so the units carry over one for one.
    return std::wstring(utf16.begin(), utf16.end());
}

std::string narrow(std::wstring_view wide)
{
    return utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

std::vector<std::string> commandLineArguments()
{
    struct LocalDeleter {
        // CommandLineToArgvW returns the pointers and strings in one block, released by a single
        // LocalFree.
        void operator()(wchar_t** memory) const { LocalFree(memory); }
    };
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalDeleter> wide(
        CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::string> arguments;
    // Starts at 1 to leave out the program's name; a failed call gives an empty list.
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(narrow(wide.get()[i]));
    return arguments;
}

#endif

} // namespace esiti
