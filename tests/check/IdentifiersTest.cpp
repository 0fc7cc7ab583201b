// The CIG, codice fiscale and partita IVA algorithms on known-good and
// known-bad codes of each family.
#include "Identifiers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace esiti {
namespace {

using Verdict = CigCheck::Verdict;

struct CigCase {
    std::string cig;
    Verdict verdict;
    CigFamily family;
    std::string expected; // the check characters, for a wrong check
};

TEST(CheckCig, EachFamilyRightAndWrong)
{
    const std::vector<CigCase> cases = {
        // 7 digits and 3 check characters: real CIGs, and made ones
        {"4823962B5D", Verdict::Valid, CigFamily::Ordinary, ""},
        {"5044003AF1", Verdict::Valid, CigFamily::Ordinary, ""},
        {"1234567CE7", Verdict::Valid, CigFamily::Ordinary, ""},
        {"999999943B", Verdict::Valid, CigFamily::Ordinary, ""},
        {"1234567CE8", Verdict::WrongCheck, CigFamily::Ordinary, "CE7"},
        {"4823962B5E", Verdict::WrongCheck, CigFamily::Ordinary, "B5D"},
        // smart CIG: X, Y or Z, 2 check characters, 7 hexadecimal digits
        {"Z923155CB4", Verdict::Valid, CigFamily::Smart, ""},
        {"ZD30000001", Verdict::Valid, CigFamily::Smart, ""},
        {"Z6DFFFFFFF", Verdict::Valid, CigFamily::Smart, ""},
        {"XFA15687FA", Verdict::WrongCheck, CigFamily::Smart, "0A"},
        {"Y6DFFFFFFF", Verdict::Valid, CigFamily::Smart, ""},
        {"Z7DABCDEF1", Verdict::WrongCheck, CigFamily::Smart, "7C"},
        // newer platform: A to U, 6 hexadecimal digits, 3 check characters
        {"A123456586", Verdict::Valid, CigFamily::Platform, ""},
        {"U0F0F0FCD5", Verdict::Valid, CigFamily::Platform, ""},
        {"K9ABCDEB88", Verdict::Valid, CigFamily::Platform, ""},
        {"B123456586", Verdict::WrongCheck, CigFamily::Platform, "659"},
        // malformed
        {"867656826G", Verdict::Malformed, CigFamily::None, ""},
        {"X79OD48F4B", Verdict::Malformed, CigFamily::None, ""}, // letter O for zero
        {"Z3DZ6A3041", Verdict::Malformed, CigFamily::None, ""},
        {"76E0B83FA5", Verdict::Malformed, CigFamily::None, ""},
        {"0000000ABC", Verdict::Malformed, CigFamily::None, ""}, // number 0
        {"Z000000000", Verdict::Malformed, CigFamily::None, ""},
        {"V123456586", Verdict::Malformed, CigFamily::None, ""}, // no family starts with V
        {"482396B5D", Verdict::Malformed, CigFamily::None, ""}, // 9 characters
        {"4823962b5d", Verdict::Malformed, CigFamily::None, ""}, // checked in upper case
        {"", Verdict::Malformed, CigFamily::None, ""},
        // no CIG
        {"0000000000", Verdict::NoCig, CigFamily::None, ""},
    };
    for (const CigCase& c : cases) {
        const CigCheck check = checkCig(c.cig);
        EXPECT_EQ(check.verdict, c.verdict) << c.cig;
        EXPECT_EQ(check.family, c.family) << c.cig;
        EXPECT_EQ(check.expected, c.expected) << c.cig;
    }
}

TEST(CheckCig, TellsWhereTheCheckCharactersStand)
{
    EXPECT_EQ(checkCig("XFA15687FA").checkAt, 2u);
    EXPECT_EQ(checkCig("1234567CE8").checkAt, 8u);
}

struct CodeCase {
    std::string code;
    TaxCodeCheck::Verdict verdict;
    char expected;
};

TEST(CheckTaxCode, PersonsAndNumbersRightAndWrong)
{
    using V = TaxCodeCheck::Verdict;
    const std::vector<CodeCase> cases = {
        // persons (16 characters)
        {"RSSMRA85T10A562S", V::Valid, 0},
        {"BDRCLD53C02L277I", V::Valid, 0},
        {"rssmra85t10a562s", V::Valid, 0}, // checked in upper case
        {"RSSMRA85T10A562T", V::WrongCheck, 'S'},
        {"MRTMTT25D09F205Y", V::WrongCheck, 'Z'},
        {"RSSMRA85T10A5S2S", V::WrongCheck, 'E'}, // omocodia: S stands for 6
        {"MGRMRK74A30H64FB", V::Malformed, 0}, // F is no digit
        {"RSSMRA85Z10A562S", V::Malformed, 0}, // Z is no month
        {"RSSMR185T10A562S", V::Malformed, 0},
        // numbers (partita IVA, a body's codice fiscale)
        {"03717710010", V::Valid, 0},
        {"00435970587", V::Valid, 0},
        {"00246180590", V::Valid, 0},
        {"03717710011", V::WrongCheck, '0'},
        {"01883620568", V::WrongCheck, '7'},
        {"00000001230", V::Malformed, 0}, // no office number
        // neither
        {"ND", V::Malformed, 0},
        {"0024618059", V::Malformed, 0},
    };
    for (const CodeCase& c : cases) {
        const TaxCodeCheck check = checkTaxCode(c.code);
        EXPECT_EQ(check.verdict, c.verdict) << c.code;
        EXPECT_EQ(check.expected, c.expected) << c.code;
        EXPECT_EQ(check.fault.empty(), c.verdict != V::Malformed) << c.code;
    }
}

} // namespace
} // namespace esiti
