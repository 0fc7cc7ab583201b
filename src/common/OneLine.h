#pragma once

#include <string>
#include <string_view>

namespace esiti {

// A name or a value from a file made fit for one line of a terminal, whatever it
// holds: line feeds, carriage returns and tabs become \n, \r and \t, the other
// C0 controls and DEL \xHH; C1 controls (U+0080 to U+009F) and the direction
// overrides and isolates (U+202A to U+202E, U+2066 to U+2069) \uHHHH; bytes
// that are not UTF-8 U+FFFD. Everything else stays as it is, the backslash too.
void appendOnOneLine(std::string& line, std::string_view text);
std::string onOneLine(std::string_view text);

} // namespace esiti
