/*
 * Reads decimal amounts into whole cents, sums them and writes the results as text. readAmount
 * takes the digits that parseDecimal has parted from sign and point, tests them against one limit
 * after another, and makes an integer of them only once they fit. AmountTotal adds such cents in
 * two halves, carrying from the lower to the upper, and both its text forms are cut from the one
 * string digits() makes. No floating point takes part, so no cent is lost to rounding.
 */
#include "Amount.h"

#include <algorithm>

namespace esiti {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The largest amount the format allows, 999999999999.99, as significant digits
// and the number of them after the point.
constexpr std::string_view MaxDigits = "99999999999999";
constexpr std::size_t MaxFractionDigits = 2;

// Whether `value` (not negative) is greater than the largest amount.
bool exceedsMaximum(const DecimalValue& value)
{
    // The integer part has no leading zeros here, so the longer one is the greater: 1000000000000
    // has 13 digits against 12.
    const std::size_t integerDigits = value.digits.size() - value.fractionDigits;
    const std::size_t maxIntegerDigits = MaxDigits.size() - MaxFractionDigits;
    if (integerDigits != maxIntegerDigits)
        return integerDigits > maxIntegerDigits;
    // Same integer length: compare digit by digit, the fraction padded with zeros.
    for (std::size_t i = 0; i < std::max(value.digits.size(), MaxDigits.size()); ++i) {
        const char mine = i < value.digits.size() ? value.digits[i] : '0';
        const char most = i < MaxDigits.size() ? MaxDigits[i] : '0';
        if (mine != most)
            return mine > most;
    }
    return false;
}

// Digits with a point between each group of three, as Italian writes them.
std::string inThousands(std::string_view digits)
{
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // In "1220" the point goes before index 1, where three digits are left.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += '.';
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

std::optional<DecimalValue> parseDecimal(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    DecimalValue value;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        value.negative = text[i++] == '-';
    if (i == text.size())
        return std::nullopt;
    bool leadingZeros = false;
    while (i < text.size() && text[i] == '0') {
        ++i;
        leadingZeros = true;
    }
    // libxml2 keeps at most 24 digits; what follows them makes the text invalid.
    constexpr std::size_t MaxKept = 24;
    std::size_t integerDigits = std::string_view::npos;
    std::string kept;
    while (i < text.size() && kept.size() < MaxKept) {
        if (isDigit(text[i])) {
            kept += text[i++];
        } else if (text[i] == '.') {
            ++i;
            integerDigits = kept.size();
            while (i < text.size() && isDigit(text[i]) && kept.size() < MaxKept)
                kept += text[i++];
            if (kept.empty() && !leadingZeros)
                return std::nullopt; // "." alone
            break;
        } else {
            break;
        }
    }
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i != text.size())
        return std::nullopt;
    if (integerDigits == std::string_view::npos)
        integerDigits = kept.size();
    // Only the fraction loses its zeros: "10.50" becomes "105" with one fraction digit, "100"
    // stays whole, and "0.00" leaves no digits, which counts as zero.
    while (kept.size() > integerDigits && kept.back() == '0')
        kept.pop_back();
    value.fractionDigits = kept.size() - integerDigits;
    value.zero = kept.find_first_not_of('0') == std::string::npos;
    value.digits = std::move(kept);
    return value;
}

AmountReading readAmount(std::string_view text)
{
    const std::optional<DecimalValue> value = parseDecimal(text);
    if (!value)
        return {AmountFault::NotANumber, 0};
    // "-0.00" passes: a minus sign is a fault only before a value other than zero.
    if (value->negative && !value->zero)
        return {AmountFault::Negative, 0};
    if (!value->zero && exceedsMaximum(*value))
        return {AmountFault::TooLarge, 0};
    if (value->totalDigits() > 15)
        return {AmountFault::TooManyDigits, 0};
    if (value->fractionDigits > MaxFractionDigits)
        return {AmountFault::TooManyDecimals, 0};
    // At most 12 integer and 2 fraction digits get this far, so the cents fit easily in 64 bits.
    std::uint64_t cents = 0;
    for (char digit : value->digits)
        cents = cents * 10 + static_cast<std::uint64_t>(digit - '0');
    // "12.5" has given 125 with one fraction digit: one more factor of ten makes it 1250 cents.
    for (std::size_t f = value->fractionDigits; f < MaxFractionDigits; ++f)
        cents *= 10;
    return {AmountFault::None, cents};
}

std::string italianNumber(std::size_t number)
{
    return inThousands(std::to_string(number));
}

void AmountTotal::add(std::uint64_t cents)
{
    // Amounts are below 10^15 cents, so neither half can overflow.
    m_low += cents % Split;
    m_high += cents / Split;
    // Both addends were below Split, so the sum is below twice Split and one carry is enough.
    if (m_low >= Split) {
        m_low -= Split;
        ++m_high;
    }
}

void AmountTotal::add(const AmountTotal& other)
{
    // The other add carries between the low halves; the high ones then add up directly.
    add(other.m_low);
    m_high += other.m_high;
    m_leftOut += other.m_leftOut;
}

std::string AmountTotal::digits() const
{
    std::string low = std::to_string(m_low);
    // The low half is padded to its full 18 digits, or the zeros between the halves would be lost.
    if (m_high > 0)
        return std::to_string(m_high) + std::string(18 - low.size(), '0') + low;
    // 5 cents become "005", which leaves a digit before the point: "0.05".
    return low.size() < 3 ? std::string(3 - low.size(), '0') + low : low;
}

std::string AmountTotal::decimalText() const
{
    const std::string all = digits();
    return all.substr(0, all.size() - 2) + "." + all.substr(all.size() - 2);
}

std::string AmountTotal::italianText() const
{
    const std::string all = digits();
    return inThousands(std::string_view(all).substr(0, all.size() - 2)) + ","
        + all.substr(all.size() - 2);
}

} // namespace esiti
