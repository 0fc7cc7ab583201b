#pragma once

#include <string>
#include <string_view>

namespace esiti {

// What a clerk reads of a file that is not well-formed XML: the fault people
// make that the reader met at `line` and `column` (an "&" or "<" left in a text,
// a closing tag that does not match, a file cut short, bytes not in the declared
// encoding, something before the declaration, two roots, an HTML entity), where
// it is and how to mend it, in the run's language; then the reader's own words
// (`description`) as a detail.
std::string explainNotWellFormed(int line, int column, std::string_view description);

// The same without the reader's own words (which are English): what every
// reader but the check's finding is told.
std::string sentenceOfNotWellFormed(int line, int column, std::string_view description);

} // namespace esiti
