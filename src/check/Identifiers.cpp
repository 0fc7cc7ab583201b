#include "Identifiers.h"

#include "AsciiCase.h"
#include "CheckPhrases.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace esiti {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isUpperHex(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F');
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

std::string upperHex(std::uint64_t value, std::size_t width)
{
    static constexpr std::string_view digits = "0123456789ABCDEF";
    std::string text(width, '0');
    for (std::size_t i = width; i-- > 0; value /= 16)
        text[i] = digits[value % 16];
    return text;
}

bool all(std::string_view text, bool (*test)(char))
{
    for (char c : text) {
        if (!test(c))
            return false;
    }
    return true;
}

CigCheck checked(CigFamily family, std::string_view actual, std::string expected, std::size_t at)
{
    if (actual == expected)
        return {CigCheck::Verdict::Valid, family, {}, 0};
    return {CigCheck::Verdict::WrongCheck, family, std::move(expected), at};
}

// The digits that stand for a number in a person's code when the number is
// already taken by another person (omocodia), and the letters allowed for the month.
constexpr std::string_view OmocodiaLetters = "LMNPQRSTUV";
constexpr std::string_view MonthLetters = "ABCDEHLMPRST";

bool isDigitLike(char c)
{
    return isDigit(c) || OmocodiaLetters.find(c) != std::string_view::npos;
}

// What a character at an odd place (1st, 3rd, ...) is worth in the check.
int oddValue(char c)
{
    static constexpr std::array<int, 10> first = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21};
    static constexpr std::array<int, 16> rest
        = {2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    if (isDigit(c))
        return first[static_cast<std::size_t>(c - '0')];
    const auto letter = static_cast<std::size_t>(c - 'A');
    return letter < 10 ? first[letter] : rest[letter - 10];
}

int evenValue(char c)
{
    return isDigit(c) ? c - '0' : c - 'A';
}

// Where a CIG's number and check characters stand, which its first character
// tells: the check characters are (number + letter) × 211 mod `modulus`, in
// upper-case hexadecimal.
struct CigLayout {
    CigFamily family;
    std::size_t numberAt;
    std::size_t numberLength;
    std::uint64_t base; // of the number's digits
    std::size_t checkAt;
    std::size_t checkLength;
    std::uint64_t modulus;
    std::uint64_t letter;
    bool zeroNumber; // whether the number may be 0

    std::uint64_t checkOf(std::uint64_t number) const { return (number + letter) * 211 % modulus; }
};

std::optional<CigLayout> cigLayout(char first)
{
    if (isDigit(first))
        return CigLayout{CigFamily::Ordinary, 0, 7, 10, 7, 3, 4091, 0, false};
    if (first == 'X' || first == 'Y' || first == 'Z')
        return CigLayout{CigFamily::Smart, 3, 7, 16, 1, 2, 251, 0, false};
    if (first >= 'A' && first <= 'U')
        return CigLayout{CigFamily::Platform, 1, 6, 16, 7, 3, 4091,
            static_cast<std::uint64_t>(first - 'A' + 1), true};
    return std::nullopt;
}

// The value of `c` as a digit of `base` (10, or 16 in upper case); -1 for none.
int digitValue(char c, std::uint64_t base)
{
    if (isDigit(c))
        return c - '0';
    return base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Gives `found` each CIG of `layout` that one changed character after the first
// makes of `cig` (10 characters): worked out rather than tried one by one, since
// the check meets a wrong CIG in every lot of some files. A changed digit of the
// number must give the check characters written; a changed check character must
// leave the only mismatch.
template <typename Found>
void slipsAfterTheFirst(std::string_view cig, const CigLayout& layout, Found&& found)
{
    constexpr std::string_view Digits = "0123456789ABCDEF";
    const std::size_t numberEnd = layout.numberAt + layout.numberLength;
    auto inNumber = [&](std::size_t at) { return at >= layout.numberAt && at < numberEnd; };
    std::array<int, 10> value{};
    std::array<std::uint64_t, 10> weight{};
    std::size_t wrongAt = 0; // a character of no digit, after the first
    std::size_t wrong = 0;
    std::uint64_t number = 0;
    std::uint64_t written = 0; // the check characters' value
    for (std::size_t at = 0; at < cig.size(); ++at) {
        value[at] = digitValue(cig[at], inNumber(at) ? layout.base : 16);
        if (value[at] < 0 && at > 0) {
            ++wrong;
            wrongAt = at;
        }
        const auto digit = static_cast<std::uint64_t>(std::max(value[at], 0));
        if (inNumber(at)) {
            number = number * layout.base + digit;
            weight[at] = 1;
            for (std::size_t i = layout.numberAt; i < at; ++i)
                weight[i] *= layout.base;
        } else if (at >= layout.checkAt && at < layout.checkAt + layout.checkLength) {
            written = written * 16 + digit;
        }
    }
    if (wrong > 1)
        return; // one change mends one character at most
    std::string candidate(cig);
    for (std::size_t at = 1; at < cig.size(); ++at) {
        if (wrong == 1 && at != wrongAt)
            continue;
        if (inNumber(at)) {
            const std::uint64_t rest
                = number - static_cast<std::uint64_t>(std::max(value[at], 0)) * weight[at];
            for (std::uint64_t digit = 0; digit < layout.base; ++digit) {
                const std::uint64_t other = rest + digit * weight[at];
                if (static_cast<int>(digit) != value[at] && (other != 0 || layout.zeroNumber)
                    && layout.checkOf(other) == written) {
                    candidate[at] = Digits[digit];
                    found(candidate);
                }
            }
        } else if (number != 0 || layout.zeroNumber) {
            const std::string expected = upperHex(layout.checkOf(number), layout.checkLength);
            const std::size_t place = at - layout.checkAt;
            std::string check(cig.substr(layout.checkAt, layout.checkLength));
            check[place] = expected[place];
            if (check == expected && expected[place] != cig[at]) {
                candidate[at] = expected[place];
                found(candidate);
            }
        }
        candidate[at] = cig[at];
    }
}

} // namespace

CigCheck checkCig(std::string_view cig)
{
    if (cig == "0000000000")
        return {CigCheck::Verdict::NoCig, CigFamily::None, {}, 0};
    if (cig.size() != 10)
        return {};
    const std::optional<CigLayout> layout = cigLayout(cig[0]);
    if (!layout)
        return {};
    std::uint64_t number = 0;
    for (char c : cig.substr(layout->numberAt, layout->numberLength)) {
        const int digit = digitValue(c, layout->base);
        if (digit < 0)
            return {};
        number = number * layout->base + static_cast<std::uint64_t>(digit);
    }
    const std::string_view check = cig.substr(layout->checkAt, layout->checkLength);
    if (!all(check, isUpperHex) || (number == 0 && !layout->zeroNumber))
        return {};
    return checked(layout->family, check, upperHex(layout->checkOf(number), layout->checkLength),
        layout->checkAt + 1);
}

std::vector<std::string> cigsOneSlipAway(std::string_view cig)
{
    std::vector<std::string> found;
    auto tryCandidate = [&found](const std::string& candidate) {
        if (checkCig(candidate).verdict == CigCheck::Verdict::Valid
            && std::find(found.begin(), found.end(), candidate) == found.end())
            found.push_back(candidate);
    };
    std::string candidate(cig);
    if (cig.size() == 10) {
        // A slip in the first character may make it a CIG of another family.
        for (char c : std::string_view("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
            candidate[0] = c;
            if (c != cig[0])
                tryCandidate(candidate);
        }
        candidate[0] = cig[0];
        if (const std::optional<CigLayout> layout = cigLayout(cig[0]))
            slipsAfterTheFirst(cig, *layout, tryCandidate);
        // O and I are no hexadecimal digits: after the first character they
        // can only be 0 and 1, however many there are; the first may be either.
        auto asDigit = [](char& c) { c = c == 'O' ? '0' : c == 'I' ? '1' : c; };
        std::for_each(candidate.begin() + 1, candidate.end(), asDigit);
        if (candidate != cig)
            tryCandidate(candidate);
        asDigit(candidate[0]);
        if (candidate[0] != cig[0])
            tryCandidate(candidate);
    }
    if (cig.size() == 9 && all(cig, isDigit))
        tryCandidate("0" + std::string(cig));
    std::sort(found.begin(), found.end());
    return found;
}

TaxCodeCheck checkPersonCode(std::string_view written)
{
    const std::string code = asciiUpper(written);
    TaxCodeCheck result;
    if (code.size() != 16) {
        result.fault = say(phrases::PersonCodeLength, std::to_string(code.size()));
        return result;
    }
    for (std::size_t at : {0, 1, 2, 3, 4, 5, 11, 15}) {
        if (!isUpper(code[at])) {
            result.fault = say(phrases::PersonCodeLetterAt, std::to_string(at + 1));
            return result;
        }
    }
    for (std::size_t at : {6, 7, 9, 10, 12, 13, 14}) {
        if (!isDigitLike(code[at])) {
            result.fault = say(phrases::PersonCodeDigitAt, std::to_string(at + 1));
            return result;
        }
    }
    if (MonthLetters.find(code[8]) == std::string_view::npos) {
        result.fault = say(phrases::PersonCodeMonthLetter);
        return result;
    }
    int sum = 0;
    for (std::size_t i = 0; i < 15; ++i)
        sum += i % 2 == 0 ? oddValue(code[i]) : evenValue(code[i]);
    const char expected = static_cast<char>('A' + sum % 26);
    if (code[15] == expected)
        return {TaxCodeCheck::Verdict::Valid, 0, {}};
    return {TaxCodeCheck::Verdict::WrongCheck, expected, {}};
}

TaxCodeCheck checkNumericCode(std::string_view code)
{
    TaxCodeCheck result;
    if (code.size() != 11 || !all(code, isDigit)) {
        result.fault = say(phrases::NumericCodeNotElevenDigits);
        return result;
    }
    if (code.substr(0, 7) == "0000000") {
        result.fault = say(phrases::NumericCodeZeroNumber);
        return result;
    }
    int sum = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        int digit = code[i] - '0';
        if (i % 2 == 1) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    const char expected = static_cast<char>('0' + (10 - sum % 10) % 10);
    if (code[10] == expected)
        return {TaxCodeCheck::Verdict::Valid, 0, {}};
    return {TaxCodeCheck::Verdict::WrongCheck, expected, {}};
}

TaxCodeCheck checkTaxCode(std::string_view code)
{
    if (code.size() == 11 && all(code, isDigit))
        return checkNumericCode(code);
    if (code.size() == 16)
        return checkPersonCode(code);
    TaxCodeCheck result;
    result.fault = say(phrases::TaxCodeNeitherLength);
    return result;
}

bool isRepeatedDigitCode(std::string_view code)
{
    return code.size() == 11 && isDigit(code[0])
        && code.find_first_not_of(code[0]) == std::string_view::npos;
}

std::optional<std::string> withLostLeadingZero(std::string_view code)
{
    if (code.size() != 10 || code.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::string whole = "0" + std::string(code);
    if (checkNumericCode(whole).verdict != TaxCodeCheck::Verdict::Valid)
        return std::nullopt;
    return whole;
}

} // namespace esiti
