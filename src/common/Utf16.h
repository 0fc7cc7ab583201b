#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace esiti {

// UTF-8 and UTF-16 with one rule for bad input: every byte that is not part of
// a well-formed UTF-8 sequence, and every unpaired surrogate, becomes U+FFFD.
// A conversion never fails and never drops the rest of the text.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

#ifdef _WIN32
// The same for the wide strings of Windows' own calls (UTF-16 there).
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

// The program's arguments after its name, as typed: Windows gives `argv` in the
// ANSI code page, which cannot hold every file name.
std::vector<std::string> commandLineArguments();
#endif

} // namespace esiti
