#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace esiti {

// The lexical rules of the XML Schema types that the format uses, as libxml2's
// schema validator applies them to an element's text (which it does not trim
// first: each type says whether it allows blanks around).

// An xsd:date: [-]YYYY-MM-DD with a real calendar day, then optionally "Z" or
// "+hh:mm"/"-hh:mm"; nothing around it.
struct DateValue {
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
};
std::optional<DateValue> parseDate(std::string_view text);
// The days from 1 January 1970 to the date, in the proleptic Gregorian calendar,
// for years within a million of ours.
std::int64_t dayNumber(const DateValue& date);

// The integer types, by the range they allow.
enum class IntegerKind {
    Integer,
    NonPositiveInteger,
    NegativeInteger,
    NonNegativeInteger,
    PositiveInteger,
    Long,
    Int,
    Short,
    Byte,
    UnsignedLong,
    UnsignedInt,
    UnsignedShort,
    UnsignedByte,
};
// Whether `text` is a valid value of the integer type.
bool isInteger(std::string_view text, IntegerKind kind);

// xsd:boolean: true, false, 1 or 0, blanks around allowed.
bool isBoolean(std::string_view text);

// The length of a UTF-8 text in characters, as XML Schema counts it.
std::size_t characterCount(std::string_view text);

// Whether the text is one of the patterns of the format's tax code
// (codiceFiscaleType): 16 characters for a person (either form, omocodia
// included) or 11 digits.
bool matchesTaxCodePattern(std::string_view text);

// Blanks as XML Schema means them: space, tab, line feed, carriage return.
bool isSchemaBlank(char c);
std::string_view trimBlanks(std::string_view text);

} // namespace esiti
