#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace esiti {

// The position of the first occurrence of `pattern` in `text` at or after `from`,
// ASCII letters compared regardless of case and every other byte exactly; npos
// when there is none or the pattern is empty.
std::size_t findIgnoringAsciiCase(
    std::string_view text, std::string_view pattern, std::size_t from);

// The text with its ASCII letters in upper case, every other byte as it is.
std::string asciiUpper(std::string_view text);

} // namespace esiti
