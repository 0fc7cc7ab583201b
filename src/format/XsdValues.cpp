/*
 * Decides whether text is a valid date, integer, boolean or tax code by scanning its characters
 * directly, and turns dates into day numbers. The date and integer readers must reach the end of
 * the text, so trailing characters make them fail. Blanks are trimmed only for booleans and the
 * unbounded integer kinds; in dates, tax codes and bounded integers they make the text invalid.
 * The functions share no state, but dayNumber relies on a month and day already in range, as
 * parseDate returns them.
 */
#include "XsdValues.h"

#include <array>
#include <limits>

namespace esiti {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Two digits at `at`, as a number; nullopt when they are not there.
std::optional<int> twoDigits(std::string_view text, std::size_t at)
{
    // The length test comes first so that the indexing after it stays in range, even when `at`
    // lies past the end.
    if (at + 2 > text.size() || !isDigit(text[at]) || !isDigit(text[at + 1]))
        return std::nullopt;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

bool isLeap(std::int64_t year)
{
    // So 2000 is a leap year and 1900 is not. The remainders also work for negative years: -4 is
    // leap.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(int month, std::int64_t year)
{
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1 to 12, since it indexes the array; parseDate checks it before
    // calling.
    return month == 2 && isLeap(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// A time zone from `at` to the end: "Z", "+hh:mm" or "-hh:mm", within 14 hours.
bool isTimeZone(std::string_view text, std::size_t at)
{
    // No zone at all is valid. The caller has just read two digits ending at `at`, so `at` cannot
    // exceed the size.
    if (at == text.size())
        return true;
    if (text[at] == 'Z')
        return at + 1 == text.size();
    if (text[at] != '+' && text[at] != '-')
        return false;
    const std::optional<int> hours = twoDigits(text, at + 1);
    if (!hours || *hours > 23 || at + 3 >= text.size() || text[at + 3] != ':')
        return false;
    const std::optional<int> minutes = twoDigits(text, at + 4);
    if (!minutes || *minutes > 59 || at + 6 != text.size())
        return false;
    // Compared in minutes, so "+14:00" (840) passes and "+14:01" (841) fails.
    return *hours * 60 + *minutes <= 14 * 60;
}

// The integer in `text` (an optional sign, then digits, leading zeros allowed)
// as its sign and at most 24 significant digits; nullopt when it is none.
struct IntegerText {
    bool negative = false;
    std::string_view digits; // without leading zeros; "" for zero
};
std::optional<IntegerText> readInteger(std::string_view text)
{
    IntegerText result;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        result.negative = text[i++] == '-';
    // At least one digit is required, so "" and a lone sign are refused.
    if (i == text.size() || !isDigit(text[i]))
        return std::nullopt;
    // Leading zeros are skipped before the 24-digit limit is applied: "-007" gives a negative "7",
    // and "000" gives no digits.
    while (i < text.size() && text[i] == '0')
        ++i;
    const std::size_t first = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i != text.size() || i - first > 24)
        return std::nullopt;
    result.digits = text.substr(first);
    return result;
}

// Whether the digits (no leading zeros) are at most `limit`'s.
bool atMost(std::string_view digits, std::string_view limit)
{
    // Without leading zeros a longer number is the larger one, so "99" is below "255" by length
    // alone. At equal lengths, text order is numeric order.
    if (digits.size() != limit.size())
        return digits.size() < limit.size();
    return digits <= limit;
}

} // namespace

bool isSchemaBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimBlanks(std::string_view text)
{
    std::size_t first = 0;
    while (first < text.size() && isSchemaBlank(text[first]))
        ++first;
    std::size_t last = text.size();
    // Stopping at `first` makes text of blanks alone give an empty view instead of running past
    // the start.
    while (last > first && isSchemaBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::optional<DateValue> parseDate(std::string_view text)
{
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative)
        ++i;
    const std::size_t firstDigit = i;
    std::int64_t year = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i] - '0';
        // Tests before multiplying, so that year * 10 + digit cannot overflow; a year too large
        // for 64 bits is refused.
        if (year > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return std::nullopt;
        year = year * 10 + digit;
    }
    const std::size_t yearDigits = i - firstDigit;
    // "0999" is accepted, but "02024" is not, because a year longer than four digits may not start
    // with zero. Year 0 is refused too.
    if (yearDigits < 4 || (yearDigits > 4 && text[firstDigit] == '0') || year == 0)
        return std::nullopt;
    if (i >= text.size() || text[i] != '-')
        return std::nullopt;
    const std::optional<int> month = twoDigits(text, i + 1);
    if (!month || *month < 1 || *month > 12 || i + 3 >= text.size() || text[i + 3] != '-')
        return std::nullopt;
    const std::optional<int> day = twoDigits(text, i + 4);
    // The 0 only fills the field when no day was read; the next test refuses that case before the
    // value is used.
    DateValue value{negative ? -year : year, *month, day.value_or(0)};
    if (!day || *day < 1 || *day > daysIn(value.month, value.year))
        return std::nullopt;
    if (!isTimeZone(text, i + 6))
        return std::nullopt;
    // The time zone has been checked but is not kept, so dates differing only in zone give equal
    // values.
    return value;
}

bool isInteger(std::string_view text, IntegerKind kind)
{
    // The unbounded kinds allow blanks around; the bounded ones do not.
    const bool unbounded = kind == IntegerKind::Integer || kind == IntegerKind::NonPositiveInteger
        || kind == IntegerKind::NegativeInteger || kind == IntegerKind::NonNegativeInteger
        || kind == IntegerKind::PositiveInteger;
    // Thus " 5 " is valid as Integer but not as Int.
    const std::optional<IntegerText> value = readInteger(unbounded ? trimBlanks(text) : text);
    if (!value)
        return false;
    // The unsigned kinds take no sign at all.
    const bool isUnsigned = kind == IntegerKind::UnsignedLong || kind == IntegerKind::UnsignedInt
        || kind == IntegerKind::UnsignedShort || kind == IntegerKind::UnsignedByte;
    if (isUnsigned && (text.starts_with('+') || text.starts_with('-')))
        return false;
    // "-0" counts as zero, not as negative: NonNegativeInteger accepts it and NegativeInteger
    // refuses it.
    const bool zero = value->digits.empty();
    const bool negative = value->negative && !zero;
    switch (kind) {
    case IntegerKind::Integer:
        return true;
    case IntegerKind::NonPositiveInteger:
        return negative || zero;
    case IntegerKind::NegativeInteger:
        return negative;
    case IntegerKind::NonNegativeInteger:
        return !negative;
    case IntegerKind::PositiveInteger:
        return !negative && !zero;
    case IntegerKind::Long:
        // The digits carry no sign, so the negative limit is one higher in each signed kind: for
        // Byte, "-128" fits and "128" does not.
        return atMost(value->digits, negative ? "9223372036854775808" : "9223372036854775807");
    case IntegerKind::Int:
        return atMost(value->digits, negative ? "2147483648" : "2147483647");
    case IntegerKind::Short:
        return atMost(value->digits, negative ? "32768" : "32767");
    case IntegerKind::Byte:
        return atMost(value->digits, negative ? "128" : "127");
    case IntegerKind::UnsignedLong:
        return !negative && atMost(value->digits, "18446744073709551615");
    case IntegerKind::UnsignedInt:
        return !negative && atMost(value->digits, "4294967295");
    case IntegerKind::UnsignedShort:
        return !negative && atMost(value->digits, "65535");
    case IntegerKind::UnsignedByte:
        return !negative && atMost(value->digits, "255");
    }
    // Reached only with a value outside the enumeration.
    return false;
}

bool isBoolean(std::string_view text)
{
    const std::string_view value = trimBlanks(text);
    return value == "true" || value == "false" || value == "1" || value == "0";
}

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    // Counts every byte except UTF-8 continuation bytes (10xxxxxx), so the two bytes of "è" count
    // as one character. The text is not validated.
    for (char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

bool matchesTaxCodePattern(std::string_view text)
{
    if (text.size() == 11) {
        for (char c : text) {
            if (!isDigit(c))
                return false;
        }
        return true;
    }
    if (text.size() != 16)
        return false;
    // Letters where a person's code has letters; elsewhere a digit, or a letter
    // that stands for a digit (omocodia). The first pattern also takes any
    // letter or digit at places 13-15 once places 7-8 and 10-11 are digits.
    auto digitLike = [](char c) {
        // Only capitals stand for digits here, although isLetter accepts both cases at the letter
        // places.
        return isDigit(c) || std::string_view("LMNPQRSTUV").find(c) != std::string_view::npos;
    };
    static constexpr std::array<std::size_t, 6> letters = {0, 1, 2, 3, 4, 5};
    for (std::size_t at : letters) {
        if (!isLetter(text[at]))
            return false;
    }
    // Indices start at zero, so these are places 9, 12 and 16.
    if (!isLetter(text[8]) || !isLetter(text[11]) || !isLetter(text[15]))
        return false;
    const bool plainDigits
        = isDigit(text[6]) && isDigit(text[7]) && isDigit(text[9]) && isDigit(text[10]);
    auto alnum = [](char c) { return isDigit(c) || isLetter(c); };
    // "AAAAAA00A00A00BA" passes here although B stands for no digit; failing this test still
    // leaves the second pattern to try.
    if (plainDigits && alnum(text[12]) && alnum(text[13]) && alnum(text[14]))
        return true;
    // "AAAAAA0LA00A000A" passes here, with L standing for a digit. Changing its last 0 to B makes
    // it fail, because place 8 is not a plain digit.
    for (std::size_t at : {6, 7, 9, 10, 12, 13, 14}) {
        if (!digitLike(text[at]))
            return false;
    }
    return true;
}

std::int64_t dayNumber(const DateValue& date)
{
    // Days from civil: years begin in March, so that the leap day comes last.
    const std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // falls in era -1, as its year 399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // Counts days from 1 March, which is 0; 1 January has shifted month 10 and gives (1530 + 2) /
    // 5 = 306.
    const std::int64_t dayOfYear
        = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 moves the origin to 1970. For 1 January
    // 1970, era 4 gives 584388 and dayOfEra is 135080, so the result is 0.
    return era * 146097 + dayOfEra - 719468;
}

} // namespace esiti
