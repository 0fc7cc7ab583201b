// The CSV for Italian spreadsheets, field by field.
#include "CsvWriter.h"
#include "Language.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace esiti {
namespace {

const std::array columns{Column{"Nome", 10}, Column{"Importo", 10}};
const Table table{"Prova", columns};

// The bytes written for `rows`, and the pieces they came in.
struct Written {
    std::string bytes;
    std::size_t pieces = 0;
};

Written written(const std::vector<std::vector<Cell>>& rows)
{
    Written result;
    CsvWriter csv(table, [&](std::string_view bytes) {
        result.bytes += bytes;
        ++result.pieces;
    });
    for (const auto& row : rows)
        csv.row(row);
    csv.finish();
    return result;
}

const std::string header = "\xEF\xBB\xBFNome;Importo\r\n";

TEST(CsvWriter, EachKindOfField)
{
    Cell date = dateCell("2022-03-01");
    struct Case {
        Cell cell;
        std::string field;
    };
    const std::vector<Case> cases = {
        {textCell("Alfa S.r.l."), "Alfa S.r.l."},
        {textCell("  spazi  "), "  spazi  "},
        {textCell("a;b"), "\"a;b\""},
        {textCell("detto \"Beta\""), "\"detto \"\"Beta\"\"\""},
        {textCell("su due\nrighe"), "\"su due\nrighe\""},
        {textCell("a\rb"), "\"a\rb\""},
        {textCell("=SUM(A1)"), "'=SUM(A1)"},
        {textCell("+39 06"), "'+39 06"},
        {textCell("-"), "'-"},
        {textCell("@Eta"), "'@Eta"},
        {textCell("\tTab"), "'\tTab"},
        {textCell("=\"x\";1"), "\"'=\"\"x\"\";1\""},
        {textCell("x=1"), "x=1"},
        {textCell("'=1"), "''=1"},
        {textCell("''+1"), "'''+1"},
        {textCell("'Ndrangheta"), "'Ndrangheta"},
        {textCell("'"), "'"},
        {amountCell("1234.5"), "1234,50"},
        {amountCell("0"), "0,00"},
        {amountCell("999999999999.99"), "999999999999,99"},
        {amountCell("0.07"), "0,07"},
        {amountCell("1.234,56"), "1.234,56"},
        {numberCell(1220), "1220"},
        {date, "01/03/2022"},
        {dateCell("2022-03-01Z"), "2022-03-01Z"},
        {Cell{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written({{c.cell, numberCell(1)}}).bytes, header + c.field + ";1\r\n") << c.field;
    }
}

TEST(CsvWriter, HeaderAloneAndMissingCellsAndPieces)
{
    EXPECT_EQ(written({}).bytes, header);
    EXPECT_EQ(written({{textCell("solo")}}).bytes, header + "solo;\r\n");

    // Nothing reaches the output before the first row or finish().
    std::string bytes;
    CsvWriter csv(table, [&](std::string_view piece) { bytes += piece; });
    EXPECT_EQ(bytes, "");

    // Large tables go out in pieces as they are written.
    std::vector<std::vector<Cell>> rows(20000, {textCell("Alfa S.r.l."), amountCell("1.5")});
    const Written many = written(rows);
    EXPECT_GT(many.pieces, 2u);
    EXPECT_EQ(
        many.bytes.size(), header.size() + 20000 * std::string("Alfa S.r.l.;1,50\r\n").size());
}

// For programs: RFC 4180 with commas, points and ISO dates, every text as written.
TEST(CsvWriter, TheDataDialect)
{
    const std::array kinds{Column{"codice", 10, ColumnKind::Code}, Column{"valore", 10}};
    const Table data{"Prova", kinds};
    auto row = [&](const Cell& cell) {
        std::string bytes;
        CsvWriter csv(
            data, [&](std::string_view piece) { bytes += piece; }, CsvDialect::Data);
        csv.row(std::vector<Cell>{cell, cell});
        csv.finish();
        return bytes;
    };
    const struct {
        Cell cell;
        std::string field;
    } cases[] = {
        {textCell("00435970587"), "00435970587"},
        {textCell("7014570E45"), "7014570E45"},
        {textCell("--"), "--"},
        {textCell("=SUM(A1)"), "=SUM(A1)"},
        {textCell("'Ndrangheta"), "'Ndrangheta"},
        {textCell("a;b"), "a;b"},
        {textCell("a,b"), "\"a,b\""},
        {textCell("detto \"Beta\""), "\"detto \"\"Beta\"\"\""},
        {textCell("su due\nrighe"), "\"su due\nrighe\""},
        {amountCell("1234.5"), "1234.50"},
        {amountCell("1.234,56"), "\"1.234,56\""},
        {numberCell(1220), "1220"},
        {dateCell("2022-03-01"), "2022-03-01"},
        {dateCell("01/03/2022"), "01/03/2022"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(row(c.cell), "codice,valore\r\n" + c.field + "," + c.field + "\r\n") << c.field;
}

TEST(CsvWriter, IdentifiersAndInvalidValuesAsTextFormulas)
{
    const std::array kinds{Column{"CIG", 10, ColumnKind::Cig},
        Column{"Codice", 10, ColumnKind::Code}, Column{"Importo", 10, ColumnKind::Amount},
        Column{"Data", 10, ColumnKind::Date}, Column{"Nome", 10, ColumnKind::LongText}};
    const Table codes{"Codici", kinds};
    auto line = [&](std::vector<Cell> row) {
        std::string bytes;
        CsvWriter csv(codes, [&](std::string_view piece) { bytes += piece; });
        csv.row(row);
        csv.finish();
        return bytes.substr(bytes.find("\r\n") + 2);
    };
    // Codes a spreadsheet would read as numbers, and values that are not valid
    // amounts or dates, reach it as written; valid ones stay numbers and dates.
    EXPECT_EQ(line({textCell("7014570E45"), textCell("00246180590"), amountCell("1.234,56"),
                  dateCell("2022-02-30"), textCell("0000000000")}),
        "\"=\"\"7014570E45\"\"\";\"=\"\"00246180590\"\"\";\"=\"\"1.234,56\"\"\";"
        "\"=\"\"2022-02-30\"\"\";0000000000\r\n");
    EXPECT_EQ(line({textCell("0000000000"), Cell{}, amountCell("1.5"), dateCell("2022-03-01"),
                  textCell("=1")}),
        "\"=\"\"0000000000\"\"\";;1,50;01/03/2022;'=1\r\n");
    // In German, as a spreadsheet with German settings reads a date; the same
    // invalid date still as written.
    setLanguage(Language::German);
    EXPECT_EQ(line({textCell("0000000000"), Cell{}, amountCell("1.5"), dateCell("2022-03-01"),
                  textCell("=1")}),
        "\"=\"\"0000000000\"\"\";;1,50;01.03.2022;'=1\r\n");
    EXPECT_EQ(line({Cell{}, Cell{}, Cell{}, dateCell("2022-02-30"), Cell{}}),
        ";;;\"=\"\"2022-02-30\"\"\";\r\n");
    setLanguage(Language::Italian);
    // Quotes inside are doubled twice: once in the formula, once in the field. A
    // formula-like code is a text constant; what no formula can hold stays plain.
    EXPECT_EQ(line({textCell("a\"b"), textCell("=SUM(1)"), textCell(std::string(256, '1')),
                  textCell("1\n2"), Cell{}}),
        "\"=\"\"a\"\"\"\"b\"\"\";\"=\"\"=SUM(1)\"\"\";" + std::string(256, '1') + ";\"1\n2\";\r\n");
}

} // namespace
} // namespace esiti
