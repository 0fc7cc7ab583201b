#pragma once

#include <string>

namespace esiti {

class Node;

// The block of table rows that stands for one child of `data`, whatever its kind.
std::string BuildLotRows(const Node& lot);

// The same block, written at the end of `out`.
void appendLotRows(const Node& lot, std::string& out);

// The same block always built by substituting in the whole text of the block:
// the reference that BuildLotRows must match byte for byte.
std::string buildLotRowsWholeText(const Node& lot);

} // namespace esiti
