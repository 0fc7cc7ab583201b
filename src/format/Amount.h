#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace esiti {

// An xsd:decimal as libxml2's schema validator reads it: an optional sign,
// digits with at most one point, blanks around allowed; at most 24 digits once
// the integer part's leading zeros are left out, else it is refused.
struct DecimalValue {
    bool negative = false;
    bool zero = true;
    // The significant digits: the integer part without its leading zeros, then
    // the fraction without its trailing zeros.
    std::string digits;
    std::size_t fractionDigits = 0; // of them, after the point

    // As XML Schema counts them: 1 for zero.
    std::size_t totalDigits() const { return zero ? 1 : digits.size(); }
};

std::optional<DecimalValue> parseDecimal(std::string_view text);

// What an amount (ImportoType) may not be: its faults in the order they are told.
enum class AmountFault { None, NotANumber, Negative, TooLarge, TooManyDigits, TooManyDecimals };

// The fault of an amount's text, with its value in cents when it has none.
struct AmountReading {
    AmountFault fault = AmountFault::None;
    std::uint64_t cents = 0;
};

AmountReading readAmount(std::string_view text);

// A count as Italian writes it: 1220 as "1.220".
std::string italianNumber(std::size_t number);

// A sum of amounts in cents, exact however many are added.
class AmountTotal {
public:
    void add(std::uint64_t cents);
    void add(const AmountTotal& other);
    // One more amount that is not valid, left out of the sum.
    void leaveOut() { ++m_leftOut; }
    // How many amounts were left out: a sum shown says so.
    std::size_t leftOut() const { return m_leftOut; }
    // "13215132.51"
    std::string decimalText() const;
    // "13.215.132,51"
    std::string italianText() const;

private:
    static constexpr std::uint64_t Split = 1'000'000'000'000'000'000; // 10^18
    std::uint64_t m_low = 0; // below Split
    std::uint64_t m_high = 0; // in units of Split cents
    std::size_t m_leftOut = 0;
    std::string digits() const; // the cents as decimal digits, at least three
};

} // namespace esiti
