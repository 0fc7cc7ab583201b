#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace esiti {

// UTF-8 and UTF-16 with one rule for bad input: every byte that is not part of
// a well-formed UTF-8 sequence, and every unpaired surrogate, becomes U+FFFD.
// A conversion never fails and never drops the rest of the text.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// The character at `pos` (before the end of `utf8`) and its length in bytes;
// {U+FFFD, 1} for a byte that starts no well-formed sequence.
std::pair<char32_t, std::size_t> decodeUtf8At(std::string_view utf8, std::size_t pos);

// The character `code` (a scalar value: no surrogate, at most U+10FFFF) in UTF-8
// at the end of `out`.
void appendUtf8(std::string& out, char32_t code);

// `text` at the end of `out` with the same rule: bytes that are not UTF-8
// become U+FFFD, everything else stays as it is.
void appendWellFormedUtf8(std::string& out, std::string_view text);
std::string wellFormedUtf8(std::string_view text);

#ifdef _WIN32
// The same for the wide strings of Windows' own calls (UTF-16 there).
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

// The program's arguments after its name, as typed: Windows gives `argv` in the
// ANSI code page, which cannot hold every file name.
std::vector<std::string> commandLineArguments();
#endif

} // namespace esiti
