#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace esiti {

// An address as a list gives it.
struct ListedAddress {
    std::string address; // blanks around removed
    std::size_t line = 0; // counted from 1
    std::string columns; // a CSV list's other columns as a JSON object; empty for none
};

// The addresses of a list: one per line (blank lines and "#" comments skipped),
// or a CSV (comma, semicolon or tab) whose header names a column url, indirizzo
// or link (any case, also as part of a longer name). `name` is used in errors.
// Throws Error for a CSV without such a column.
std::vector<ListedAddress> readHarvestList(std::istream& in, const std::string& name);

} // namespace esiti
