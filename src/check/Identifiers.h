#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace esiti {

// The CIG (codice identificativo di gara) families and their check characters.
enum class CigFamily {
    None, // malformed, or the conventional "no CIG" 0000000000
    Ordinary, // 7 digits and 3 hexadecimal check characters
    Smart, // X, Y or Z, 2 check characters, 7 hexadecimal digits
    Platform, // A to U, 6 hexadecimal digits, 3 check characters
};

struct CigCheck {
    enum class Verdict { Valid, NoCig, Malformed, WrongCheck };
    Verdict verdict = Verdict::Malformed;
    CigFamily family = CigFamily::None;
    // For WrongCheck: the check characters the CIG should have, and where they
    // stand in it (counted from 1).
    std::string expected;
    std::size_t checkAt = 0;
};

// Checks a CIG written without blanks around and in upper case.
CigCheck checkCig(std::string_view cig);

// The valid CIGs that a single slip makes of `cig` (in upper case, without blanks):
// one character changed anywhere, check characters included; every letter O or I
// written for the digit; a leading zero lost to a spreadsheet. Without repeats, in
// order. A correction is certain only when there is exactly one.
std::vector<std::string> cigsOneSlipAway(std::string_view cig);

// A tax code (codice fiscale of a person, or the 11 digits of a partita IVA or
// of a body's codice fiscale).
struct TaxCodeCheck {
    enum class Verdict { Valid, Malformed, WrongCheck };
    Verdict verdict = Verdict::Malformed;
    // For WrongCheck: the check character it should end with.
    char expected = 0;
    // For Malformed: what is wrong, in the run's language.
    std::string fault;
};

// 16 characters, checked in upper case.
TaxCodeCheck checkPersonCode(std::string_view code);
// 11 digits.
TaxCodeCheck checkNumericCode(std::string_view code);
// Either, by its length.
TaxCodeCheck checkTaxCode(std::string_view code);

// Whether `code` is 11 digits all alike (00000000000, 99999999999): what a body
// writes for a code it does not know, never a partita IVA.
bool isRepeatedDigitCode(std::string_view code);

// The partita IVA that `code` (10 digits) is with the leading zero a spreadsheet
// drops when it reads the code as a number; nullopt when it is not one.
std::optional<std::string> withLostLeadingZero(std::string_view code);

} // namespace esiti
