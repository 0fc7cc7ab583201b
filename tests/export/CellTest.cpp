// Which values become numbers and dates in a spreadsheet, and which stay text.
#include "Cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace esiti {
namespace {

TEST(Cell, AmountsAreNumbersOnlyWhenValid)
{
    struct Case {
        std::string text;
        CellKind kind;
        double number;
    };
    // The limits stand side by side: 999999999999.99, with twelve digits before the point, is an
    // amount, while 1000000000000, with thirteen, is text. One or two decimals pass, the three of
    // 12.345 do not.
    const std::vector<Case> cases = {
        {"1234.5", CellKind::Amount, 1234.5},
        {" 500.25\n", CellKind::Amount, 500.25}, // blanks around are allowed
        {"0", CellKind::Amount, 0},
        {"999999999999.99", CellKind::Amount, 999999999999.99},
        {"1.234,56", CellKind::Text, 0},
        {"€ 100", CellKind::Text, 0},
        {"-5.00", CellKind::Text, 0},
        {"12.345", CellKind::Text, 0},
        {"1000000000000", CellKind::Text, 0},
        {"", CellKind::Empty, 0},
    };
    for (const Case& c : cases) {
        // The 7 is an arbitrary line number; the cell must carry it on whatever kind it gets.
        const Cell cell = amountCell(c.text, 7);
        EXPECT_EQ(cell.kind, c.kind) << c.text;
        // Text and empty cells are compared too, so they must leave the number at 0.
        EXPECT_EQ(cell.number, c.number) << c.text;
        // Reading a number leaves the text as it was: " 500.25\n" keeps its blank and its line
        // break.
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.line, 7u);
    }
}

TEST(Cell, DatesAreDatesOnlyWhenValidAndPlain)
{
    struct Case {
        std::string text;
        CellKind kind;
        DateValue date;
    };
    // Unlike amounts, dates are not trimmed: one leading blank makes the value text. 2024 is a
    // leap year and 2023 is not, so 29 February passes for the first alone.
    const std::vector<Case> cases = {
        {"2022-03-01", CellKind::Date, {2022, 3, 1}},
        {"2024-02-29", CellKind::Date, {2024, 2, 29}},
        {"2106-01-01", CellKind::Date, {2106, 1, 1}}, // a likely typo, but a real day
        // Spreadsheets count a 29 February 1900: the days before March are one off.
        {"1900-01-01", CellKind::Text, {}},
        {"1900-02-28", CellKind::Text, {}},
        {"1900-03-01", CellKind::Date, {1900, 3, 1}},
        {"1899-12-31", CellKind::Text, {}}, // before any spreadsheet date
        {"2023-02-29", CellKind::Text, {}},
        {"2022-03-01Z", CellKind::Text, {}},
        {"2022-03-01+01:00", CellKind::Text, {}},
        {" 2022-03-01", CellKind::Text, {}},
        {"01/03/2022", CellKind::Text, {}},
        {"2022-3-1", CellKind::Text, {}},
        {"12022-03-01", CellKind::Text, {}},
        {"", CellKind::Empty, {}},
    };
    for (const Case& c : cases) {
        const Cell cell = dateCell(c.text);
        EXPECT_EQ(cell.kind, c.kind) << c.text;
        EXPECT_EQ(cell.text, c.text);
        // The date of a text or empty cell is not checked, so the {} in those cases promises
        // nothing about it.
        if (c.kind == CellKind::Date) {
            EXPECT_EQ(cell.date.year, c.date.year) << c.text;
            EXPECT_EQ(cell.date.month, c.date.month) << c.text;
            EXPECT_EQ(cell.date.day, c.date.day) << c.text;
        }
    }
}

} // namespace
} // namespace esiti
