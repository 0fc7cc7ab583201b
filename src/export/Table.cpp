/*
 * Lays out the columns of the export's tables and defines the Table objects that refer to them.
 * The layouts for one file are written out as constant arrays; those for many files are put
 * together from them at compile time by joined(), with the file's columns in front. Cells meet
 * their columns by position alone, so the order here must agree with the order in which the rows
 * are built. Each Table holds a span over its array, not a copy, which works because the arrays
 * last as long as the program.
 */
#include "Table.h"

#include "OutputPhrases.h"

#include <algorithm>
#include <array>

namespace esiti {

namespace {

// The order is that of the cells TableReader::lot() builds. A column added, dropped or moved here
// needs the same change there and in lotDataColumns.
constexpr std::array lotColumns{
    Column{phrases::Lot, 8, ColumnKind::Lot},
    Column{"CIG", 13, ColumnKind::Cig},
    Column{phrases::HeaderProposerCode, 16, ColumnKind::Code},
    Column{phrases::HeaderProposerName, 30, ColumnKind::LongText},
    Column{phrases::HeaderSubject, 45, ColumnKind::LongText},
    // The longest labels of both versions shown whole, on three lines at most.
    Column{phrases::HeaderProcedure, 40, ColumnKind::LongText},
    Column{phrases::HeaderAwarded, 16, ColumnKind::Amount},
    Column{phrases::HeaderStart, 12, ColumnKind::Date},
    Column{phrases::HeaderEnd, 12, ColumnKind::Date},
    Column{phrases::HeaderPaid, 16, ColumnKind::Amount},
    Column{phrases::HeaderParticipants, 13, ColumnKind::Count},
    Column{phrases::HeaderWinners, 13, ColumnKind::Count},
    Column{phrases::HeaderWinnerNames, 35, ColumnKind::LongText},
};

// Nine columns for the eleven cells of TableReader::partyRow(): its last two, the lot's amounts,
// find a column only where lotAmountColumns follows these.
constexpr std::array partyColumns{
    Column{phrases::Lot, 8, ColumnKind::Lot},
    Column{"CIG", 13, ColumnKind::Cig},
    Column{phrases::Kind, 15, ColumnKind::Term},
    Column{phrases::HeaderGrouping, 16, ColumnKind::Count},
    Column{phrases::HeaderTaxCode, 18, ColumnKind::Code},
    Column{phrases::HeaderForeignTaxId, 18, ColumnKind::Code},
    Column{phrases::HeaderCompanyName, 45, ColumnKind::LongText},
    Column{phrases::HeaderRole, 17},
    Column{phrases::HeaderAmongWinners, 12, ColumnKind::Term},
};

constexpr std::array summaryColumns{
    Column{phrases::HeaderSection, 12},
    Column{phrases::HeaderItem, 40, ColumnKind::LongText},
    Column{phrases::Value, 60, ColumnKind::LongText},
};

constexpr std::array findingColumns{
    Column{phrases::Severity, 10},
    Column{phrases::HeaderCode, 28},
    Column{phrases::Line, 9, ColumnKind::Count},
    Column{phrases::Lot, 8, ColumnKind::Lot},
    Column{"CIG", 13, ColumnKind::Cig},
    Column{phrases::HeaderMessage, 110, ColumnKind::LongText},
};

// What leads each row of a table of many files: the file and its dataset's
// body and year.
constexpr std::array fileColumns{
    Column{phrases::File, 24, ColumnKind::LongText},
    Column{phrases::HeaderPublisher, 30, ColumnKind::LongText},
    Column{phrases::HeaderReferenceYear, 12, ColumnKind::Count},
};

// A party's row in a table of many lots carries its lot's amounts.
constexpr std::array lotAmountColumns{
    Column{phrases::HeaderLotAwarded, 16, ColumnKind::Amount},
    Column{phrases::HeaderLotPaid, 16, ColumnKind::Amount},
};

constexpr std::array fileFigureColumns{
    Column{phrases::Version, 10},
    Column{phrases::HeaderValidForSchema, 12},
    Column{phrases::Lots, 10, ColumnKind::Count},
    Column{phrases::HeaderParticipants, 13, ColumnKind::Count},
    Column{phrases::HeaderWinners, 13, ColumnKind::Count},
    Column{phrases::HeaderAwarded, 18, ColumnKind::Amount},
    Column{phrases::HeaderPaid, 18, ColumnKind::Amount},
    Column{phrases::Errors, 9, ColumnKind::Count},
    Column{phrases::Warnings, 9, ColumnKind::Count},
    Column{phrases::Notes, 9, ColumnKind::Count},
    Column{phrases::HeaderReading, 60, ColumnKind::LongText},
};

// The same rows for programs: each column named as the element it comes from.
constexpr std::array lotDataColumns{
    Column{"file", 0},
    Column{"entePubblicatore", 0},
    Column{"annoRiferimento", 0},
    Column{"lotto", 0, ColumnKind::Lot},
    Column{"cig", 0, ColumnKind::Cig},
    Column{"codiceFiscaleProp", 0, ColumnKind::Code},
    Column{"denominazione", 0},
    Column{"oggetto", 0},
    Column{"sceltaContraente", 0},
    Column{"importoAggiudicazione", 0, ColumnKind::Amount},
    Column{"dataInizio", 0, ColumnKind::Date},
    Column{"dataUltimazione", 0, ColumnKind::Date},
    Column{"importoSommeLiquidate", 0, ColumnKind::Amount},
    Column{"partecipanti", 0, ColumnKind::Count},
    Column{"aggiudicatari", 0, ColumnKind::Count},
    Column{"nomiAggiudicatari", 0},
};

// elenco and traGliAggiudicatari are plain Text here, not Term, so shownText() leaves their
// Italian terms as they are, whatever the run's language.
constexpr std::array partyDataColumns{
    Column{"file", 0},
    Column{"entePubblicatore", 0},
    Column{"annoRiferimento", 0},
    Column{"lotto", 0, ColumnKind::Lot},
    Column{"cig", 0, ColumnKind::Cig},
    Column{"elenco", 0},
    Column{"raggruppamento", 0, ColumnKind::Count},
    Column{"codiceFiscale", 0, ColumnKind::Code},
    Column{"identificativoFiscaleEstero", 0, ColumnKind::Code},
    Column{"ragioneSociale", 0},
    Column{"ruolo", 0},
    Column{"traGliAggiudicatari", 0},
    Column{"importoAggiudicazione", 0, ColumnKind::Amount},
    Column{"importoSommeLiquidate", 0, ColumnKind::Amount},
};

// Puts column arrays one after another in the order given; parts of 3, 9 and 2 columns make an
// array of 14.
template <std::size_t... Sizes> constexpr auto joined(const std::array<Column, Sizes>&... parts)
{
    std::array<Column, (Sizes + ...)> all{};
    // Where the next part begins: for partyOfFilesColumns it goes 0, 3, 12 and ends at 14. The
    // comma fold handles the parts from left to right, which this running offset depends on.
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), all.begin() + static_cast<std::ptrdiff_t>(at)),
         at += parts.size()),
        ...);
    return all;
}

// A change to lotColumns arrives here by itself, but lotDataColumns has to be changed by hand.
constexpr auto lotOfFilesColumns = joined(fileColumns, lotColumns);
// The lot's amounts come last, to meet the two cells that end a party's row.
constexpr auto partyOfFilesColumns = joined(fileColumns, partyColumns, lotAmountColumns);
constexpr auto findingOfFilesColumns = joined(fileColumns, findingColumns);
constexpr auto fileOfFilesColumns = joined(fileColumns, fileFigureColumns);

// Compares sizes only: 3 + 13 = 16 columns for lots and 3 + 9 + 2 = 14 for parties. Two columns
// swapped in one layout would still compile, so their order must be kept in step by hand.
static_assert(lotDataColumns.size() == lotOfFilesColumns.size()
        && partyDataColumns.size() == partyOfFilesColumns.size(),
    "the tables for programs have the columns of those for spreadsheets");

} // namespace

// A Count column can hold text too, such as a year that is not a number, yet the answer for it is
// false.
bool keepsTextAsWritten(ColumnKind kind)
{
    return kind == ColumnKind::Code || kind == ColumnKind::Cig || kind == ColumnKind::Amount
        || kind == ColumnKind::Date;
}

// The comparison is exact, and a text equal to none of the four terms comes back unchanged. The
// result can be a view of the argument itself, so it must not be used after that text is gone.
std::string_view shownText(std::string_view text, ColumnKind kind)
{
    if (kind != ColumnKind::Term)
        return text;
    for (const Phrase& phrase :
        {phrases::PartyWinner, phrases::PartyParticipant, phrases::Yes, phrases::No}) {
        if (text == phrase.italian)
            return phrase.text();
    }
    return text;
}

// A const at namespace scope is normally private to its source file; the extern declarations in
// the header are what make these visible to others.
const Table lotTable{phrases::SheetLots, lotColumns};
const Table partyTable{phrases::SheetParties, partyColumns};
const Table summaryTable{phrases::SheetSummary, summaryColumns};
const Table findingTable{phrases::SheetProblems, findingColumns};

// These four names repeat those of the tables for one file, so a table's name alone does not tell
// which layout it has.
const Table lotTableOfFiles{phrases::SheetLots, lotOfFilesColumns};
const Table partyTableOfFiles{phrases::SheetParties, partyOfFilesColumns};
const Table fileTableOfFiles{phrases::SheetSummary, fileOfFilesColumns};
const Table findingTableOfFiles{phrases::SheetProblems, findingOfFilesColumns};
// A plain string fills both languages of Words, so these names stay the same in every run.
const Table lotDataTable{"lotti", lotDataColumns};
const Table partyDataTable{"soggetti", partyDataColumns};

} // namespace esiti
