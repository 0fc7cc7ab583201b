#pragma once

#include "Cell.h"
#include "Phrase.h"

#include <span>
#include <string_view>

namespace esiti {

// What a column holds, for the spreadsheet's sake.
enum class ColumnKind {
    Text,
    LongText, // wrapped in its cells
    Code, // an identifier: always text, however much it looks like a number
    Cig, // the lot's CIG, a Code
    Lot, // the lot's number
    Count,
    Amount, // an amount, or the text of one written wrongly
    Date, // a date, or the text of one a spreadsheet cannot hold exactly
    Term, // a word of the program's own (a party's list, yes or no): in the run's language
};

// A header or a sheet's name in both languages; a code or an element's name is
// the same in both.
struct Words {
    constexpr Words() = default;
    constexpr Words(const char* same)
        : phrase{same, same}
    {
    }
    constexpr Words(const Phrase& both)
        : phrase(both)
    {
    }
    // In the run's language.
    std::string_view text() const { return phrase.text(); }

    Phrase phrase{};
};

struct Column {
    Words header;
    double width; // in characters, as a spreadsheet measures columns
    ColumnKind kind = ColumnKind::Text;
};

// Whether the column's texts must reach a spreadsheet as the file writes them,
// never read as numbers or dates: identifiers, and values kept as text because
// they are not valid amounts or dates.
bool keepsTextAsWritten(ColumnKind kind);

// A text cell as a spreadsheet shows it: in a Term column, the term the tables
// hold in Italian (phrases::PartyWinner, PartyParticipant, Yes, No), as programs
// read it and the archive takes it, in the run's language; any other text as it is.
std::string_view shownText(std::string_view text, ColumnKind kind);

// A table of the export: the sheet's name and its columns.
struct Table {
    Words name;
    std::span<const Column> columns;
};

// One row per lot, in file order.
extern const Table lotTable;
// One row per party as it appears: each participant, each member of a
// participating grouping, each winner, each member of a winning grouping.
extern const Table partyTable;
// The dataset's metadata and figures: section, item, value.
extern const Table summaryTable;
// The check's findings.
extern const Table findingTable;

// The tables of many files, each row led by the file's name, body
// (entePubblicatore) and year (annoRiferimento): Lotti; Soggetti, each row with
// its lot's amounts after its own columns; Riepilogo, one row per file with its
// figures; Problemi.
extern const Table lotTableOfFiles;
extern const Table partyTableOfFiles;
extern const Table fileTableOfFiles;
extern const Table findingTableOfFiles;
// The Lotti and Soggetti tables of many files for programs, each column named
// after the element it comes from.
extern const Table lotDataTable;
extern const Table partyDataTable;

// Takes the rows of a table, each with one cell per column; cells past the
// table's last column are not written (a party's row carries its lot's amounts,
// which only the tables of many files show).
class TableSink {
public:
    virtual ~TableSink() = default;
    virtual void row(std::span<const Cell> cells) = 0;
};

} // namespace esiti
