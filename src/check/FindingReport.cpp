#include "FindingReport.h"

#include "Amount.h"
#include "XsdValues.h"

namespace esiti::check {

std::string quoted(std::string_view value)
{
    constexpr std::size_t Longest = 80;
    if (characterCount(value) <= Longest)
        return "«" + std::string(value) + "»";
    std::size_t end = Longest;
    while (end < value.size() && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
        ++end;
    return "«" + std::string(value.substr(0, end)) + "…»";
}

std::string euros(std::uint64_t cents)
{
    AmountTotal amount;
    amount.add(cents);
    return amount.italianText() + " \u20ac";
}

} // namespace esiti::check
