// Every header of every sheet shows whole in both languages: no word wider than
// its column, and no header taller than the header row the sheet gives it.
#include "Language.h"
#include "Table.h"
#include "XlsxWorkbook.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace esiti {
namespace {

TEST(HeaderFit, EveryHeaderShowsWholeInBothLanguages)
{
    const Table* tables[] = {&lotTable, &partyTable, &summaryTable, &findingTable, &lotTableOfFiles,
        &partyTableOfFiles, &fileTableOfFiles, &findingTableOfFiles};
    for (const Language language : {Language::Italian, Language::German}) {
        for (const Table* table : tables) {
            std::size_t rowLines = 2;
            for (const Column& column : table->columns)
                rowLines = std::max(rowLines,
                    headerLines(column.header.phrase.in(language),
                        headerColumnWidth(column.header.phrase.in(language), column.width)));
            for (const Column& column : table->columns) {
                const std::string_view header = column.header.phrase.in(language);
                const double width = headerColumnWidth(header, column.width);
                EXPECT_GE(width, column.width) << header;
                // Each word, in bold, within the column's room.
                std::size_t at = 0;
                while (at < header.size()) {
                    const std::size_t end = std::min(header.find(' ', at), header.size());
                    std::size_t letters = 0;
                    for (std::size_t i = at; i < end; ++i)
                        letters += (static_cast<unsigned char>(header[i]) & 0xC0) != 0x80;
                    EXPECT_LE(static_cast<double>(letters) * HeaderLetterWidth, width - 1)
                        << header << " in " << table->name.phrase.in(language);
                    at = end + 1;
                }
                EXPECT_LE(headerLines(header, width), rowLines) << header;
            }
        }
    }
    // The words that were cut: whole now, and the two-line row grows where needed.
    const struct {
        const char* header;
        double width;
        std::size_t lines;
    } cases[] = {
        {"Steuernummer der Vergabestelle", 16, 3},
        {"Abschlussdatum", 12, 1},
        {"Zuschlagsempfänger", 12, 1},
        {"Gültig nach dem ANAC-Schema", 10, 3},
        {"Importo delle somme liquidate del lotto", 16, 4},
    };
    for (const auto& c : cases) {
        const double width = headerColumnWidth(c.header, c.width);
        EXPECT_EQ(headerLines(c.header, width), c.lines) << c.header;
    }
    EXPECT_EQ(headerColumnWidth("Abschlussdatum", 12), 14 * HeaderLetterWidth + 1);
    EXPECT_EQ(headerColumnWidth("Anno", 12), 12);
}

} // namespace
} // namespace esiti
