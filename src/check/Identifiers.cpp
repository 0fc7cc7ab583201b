#include "Identifiers.h"

#include "AsciiCase.h"

#include <algorithm>
#include <array>
#include <cstdint>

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

std::uint64_t hexValue(std::string_view digits)
{
    std::uint64_t value = 0;
    for (char c : digits)
        value = value * 16 + static_cast<std::uint64_t>(isDigit(c) ? c - '0' : c - 'A' + 10);
    return value;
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

} // namespace

CigCheck checkCig(std::string_view cig)
{
    if (cig == "0000000000")
        return {CigCheck::Verdict::NoCig, CigFamily::None, {}, 0};
    if (cig.size() != 10)
        return {};
    if (all(cig.substr(0, 7), isDigit) && all(cig.substr(7), isUpperHex)) {
        std::uint64_t number = 0;
        for (char c : cig.substr(0, 7))
            number = number * 10 + static_cast<std::uint64_t>(c - '0');
        if (number == 0)
            return {};
        return checked(CigFamily::Ordinary, cig.substr(7), upperHex(number * 211 % 4091, 3), 8);
    }
    if (!all(cig.substr(1), isUpperHex))
        return {};
    if (cig[0] == 'X' || cig[0] == 'Y' || cig[0] == 'Z') {
        const std::uint64_t number = hexValue(cig.substr(3));
        if (number == 0)
            return {};
        return checked(CigFamily::Smart, cig.substr(1, 2), upperHex(number * 211 % 251, 2), 2);
    }
    if (cig[0] >= 'A' && cig[0] <= 'U') {
        const auto letter = static_cast<std::uint64_t>(cig[0] - 'A' + 1);
        const std::uint64_t number = hexValue(cig.substr(1, 6));
        return checked(
            CigFamily::Platform, cig.substr(7), upperHex((number + letter) * 211 % 4091, 3), 8);
    }
    return {};
}

std::vector<std::string> cigsOneSlipAway(std::string_view cig)
{
    std::vector<std::string> found;
    auto tryCandidate = [&found](const std::string& candidate) {
        if (checkCig(candidate).verdict == CigCheck::Verdict::Valid
            && std::find(found.begin(), found.end(), candidate) == found.end())
            found.push_back(candidate);
    };
    constexpr std::string_view characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string candidate(cig);
    if (cig.size() == 10) {
        for (std::size_t at = 0; at < cig.size(); ++at) {
            for (char c : characters) {
                if (c == cig[at])
                    continue;
                candidate[at] = c;
                tryCandidate(candidate);
            }
            candidate[at] = cig[at];
        }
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
        result.fault = "ha " + std::to_string(code.size()) + " caratteri invece di 16";
        return result;
    }
    for (std::size_t at : {0, 1, 2, 3, 4, 5, 11, 15}) {
        if (!isUpper(code[at])) {
            result.fault = "al posto " + std::to_string(at + 1) + " ci vuole una lettera";
            return result;
        }
    }
    for (std::size_t at : {6, 7, 9, 10, 12, 13, 14}) {
        if (!isDigitLike(code[at])) {
            result.fault = "al posto " + std::to_string(at + 1)
                + " ci vuole una cifra (o una delle lettere LMNPQRSTUV che la sostituiscono)";
            return result;
        }
    }
    if (MonthLetters.find(code[8]) == std::string_view::npos) {
        result.fault
            = "la lettera del mese, al posto 9, deve essere una tra A B C D E H L M P R S T";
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
        result.fault = "non è fatto di 11 cifre";
        return result;
    }
    if (code.substr(0, 7) == "0000000") {
        result.fault = "le prime 7 cifre (il numero di matricola) sono tutte zero";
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
    result.fault = "non ha né 16 caratteri (persona fisica) né 11 cifre (partita IVA o codice "
                   "fiscale numerico)";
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
