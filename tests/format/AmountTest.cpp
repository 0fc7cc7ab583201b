// Amounts as the schema reads them, and their exact sums.
#include "Amount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace esiti {
namespace {

// Table-driven: each row's text goes through readAmount alone, and both the fault and the cents
// are compared, so a faulty text must also leave cents at 0.
TEST(ReadAmount, ValuesInCentsAndFaultsInOrder)
{
    struct Case {
        std::string text;
        AmountFault fault;
        std::uint64_t cents;
    };
    // Texts that break two rules pin which fault is told: 999999999999.991 has three decimals yet
    // is TooLarge, and 0.0000000000000001 is TooManyDigits before TooManyDecimals. The sign counts
    // only with a value: -0.00 is read as 0, -5 is Negative.
    const std::vector<Case> cases = {
        {"0", AmountFault::None, 0},
        {"13215132.51", AmountFault::None, 1321513251},
        {" 100.5\n", AmountFault::None, 10050}, // blanks around are allowed
        {"1.500", AmountFault::None, 150}, // trailing zeros are no decimals
        {"-0.00", AmountFault::None, 0},
        {"+7", AmountFault::None, 700},
        {".5", AmountFault::None, 50},
        {"5.", AmountFault::None, 500},
        {"999999999999.99", AmountFault::None, 99999999999999},
        {"1.234,56", AmountFault::NotANumber, 0},
        {"1 000", AmountFault::NotANumber, 0},
        {"1e3", AmountFault::NotANumber, 0},
        {"", AmountFault::NotANumber, 0},
        {".", AmountFault::NotANumber, 0},
        {"-5", AmountFault::Negative, 0},
        {"1000000000000", AmountFault::TooLarge, 0},
        {"999999999999.991", AmountFault::TooLarge, 0},
        {"0.0000000000000001", AmountFault::TooManyDigits, 0},
        {"1.234", AmountFault::TooManyDecimals, 0},
    };
    for (const Case& c : cases) {
        const AmountReading reading = readAmount(c.text);
        // The text is streamed because a failed EXPECT lets the loop go on; it tells which row
        // failed.
        EXPECT_EQ(reading.fault, c.fault) << c.text;
        EXPECT_EQ(reading.cents, c.cents) << c.text;
    }
}

TEST(AmountTotal, ExactBeyondWhatCentsInSixtyFourBitsHold)
{
    AmountTotal total;
    EXPECT_EQ(total.decimalText(), "0.00");
    EXPECT_EQ(total.italianText(), "0,00");
    // A single digit of cents needs its leading zero: 5 is 0.05, not 0.5.
    total.add(5);
    EXPECT_EQ(total.decimalText(), "0.05");
    // 5 + 1321513246 = 1321513251 cents; asking for the text in between must not disturb the sum.
    total.add(1321513246);
    EXPECT_EQ(total.decimalText(), "13215132.51");
    EXPECT_EQ(total.italianText(), "13.215.132,51");

    AmountTotal large;
    // 200000 times 99999999999999 is 19999999999999800000 cents, past the 18446744073709551615 an
    // unsigned 64-bit integer holds; fewer than 184468 additions would not get there.
    for (int i = 0; i < 200000; ++i)
        large.add(99999999999999); // the largest amount
    EXPECT_EQ(large.decimalText(), "199999999999998000.00");
    EXPECT_EQ(large.italianText(), "199.999.999.999.998.000,00");
}

} // namespace
} // namespace esiti
