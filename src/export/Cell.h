#pragma once

#include "XsdValues.h"

#include <cstdint>
#include <string_view>

namespace esiti {

// What a spreadsheet cell holds.
enum class CellKind {
    Empty,
    Text, // the file's text exactly
    Number, // a count or a line
    Amount, // a valid amount, shown with two decimals
    Date, // a valid date without a time zone, from 1 March 1900 on
};

// One cell of a table row. Its text lives as long as the node it was read from.
struct Cell {
    CellKind kind = CellKind::Empty;
    std::string_view text; // the text as written, for every kind read from the file
    double number = 0; // of a Number or an Amount
    DateValue date; // of a Date
    std::uint32_t line = 0; // where the text is in the file; 0 for none
};

Cell textCell(std::string_view text, std::uint32_t line = 0);
Cell numberCell(double number);
// An Amount when the text is a valid amount, else its Text.
Cell amountCell(std::string_view text, std::uint32_t line = 0);
// A Date when the text is a valid date, written without blanks around or a time
// zone and from a day a spreadsheet shows exactly (1 March 1900 to 9999); else
// its Text.
Cell dateCell(std::string_view text, std::uint32_t line = 0);

} // namespace esiti
