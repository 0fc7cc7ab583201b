/*
 * Turns the value of a Retry-After header into seconds to wait, trying a plain number first and
 * then an HTTP date, which is measured against the system clock. A negative number or a past date
 * gives 0, and text in neither form gives no value.
 */
#include "HttpClient.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>

namespace esiti {

namespace {

// Reads the fields as UTC; mktime would take them as local time.
std::time_t utcTime(std::tm& utc)
{
#ifdef _WIN32
    return _mkgmtime(&utc);
#else
    return timegm(&utc);
#endif
}

} // namespace

std::optional<long> retryAfterSeconds(std::string_view value)
{
    long seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // The number must fill the whole value: "120" is taken, "120 s" goes on to the date.
    if (error == std::errc() && end == value.data() + value.size())
        return seconds < 0 ? 0 : seconds;
    // An HTTP date: "Wed, 21 Oct 2015 07:28:00 GMT".
    static constexpr std::array<std::string_view, 12> months{
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::size_t comma = value.find(", ");
    // The 22 are the comma and blank plus the 20 characters up to the seconds, so the fixed
    // offsets below stay inside the value.
    if (comma == std::string_view::npos || value.size() < comma + 22)
        return std::nullopt;
    const std::string_view date = value.substr(comma + 2);
    std::tm utc{};
    const auto number = [&](std::size_t at, std::size_t length, int& out) {
        const auto [stop, failed]
            = std::from_chars(date.data() + at, date.data() + at + length, out);
        return failed == std::errc() && stop == date.data() + at + length;
    };
    int year = 0;
    if (!number(0, 2, utc.tm_mday) || !number(7, 4, year) || !number(12, 2, utc.tm_hour)
        || !number(15, 2, utc.tm_min) || !number(18, 2, utc.tm_sec))
        return std::nullopt;
    utc.tm_year = year - 1900;
    utc.tm_mon = -1;
    for (std::size_t m = 0; m < months.size(); ++m) {
        if (date.substr(3, 3) == months[m])
            utc.tm_mon = static_cast<int>(m);
    }
    if (utc.tm_mon < 0)
        return std::nullopt;
    const std::time_t then = utcTime(utc);
    const std::time_t now = std::time(nullptr);
    // A day at most: a long has 32 bits on Windows, and no pause is longer.
    return then > now ? static_cast<long>(std::min<std::time_t>(then - now, 86400)) : 0;
}

} // namespace esiti
