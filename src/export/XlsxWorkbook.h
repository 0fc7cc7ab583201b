#pragma once

#include "Finding.h"
#include "Table.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace esiti {

class XlsxWorkbook;

// A header shows whole, no word broken inside: its column is at least as wide as
// its longest word in bold (a bold letter counted as HeaderLetterWidth of the
// digits a width counts, with a digit's room to spare), and its row as high as
// its words wrapped whole take, two lines at least.
inline constexpr double HeaderLetterWidth = 1.2;
double headerColumnWidth(std::string_view header, double width);
std::size_t headerLines(std::string_view header, double width);

// The sheet of a table: its header row bold and frozen, its columns sized, long
// texts wrapped and an autofilter over its rows; printed on A4 landscape one page
// wide, the header row on every page, the title and the sheet's name above and
// the page number below. Rows beyond what a sheet holds go on in a further
// sheet of the same table, "NAME (2)" and so on, with the same header.
class XlsxSheet : public TableSink {
public:
    // Throws Error "Unable to create file "PATH"" when the row cannot be stored.
    void row(std::span<const Cell> cells) override;

private:
    friend class XlsxWorkbook;
    XlsxSheet(XlsxWorkbook& book, const Table& table);
    void open();
    void finish();
    // The column's width, widened for its header.
    double width(std::size_t column) const;

    XlsxWorkbook& m_book;
    const Table& m_table;
    lxw_worksheet* m_sheet = nullptr;
    std::uint32_t m_lastRow = 0; // the header's, until a row is written
    std::size_t m_part = 0;
};

// A workbook written with libxlsxwriter in its constant-memory mode: each row
// goes to its sheet's temporary file as it is written, and the whole workbook
// to `path` by save(), which nothing else touches. Texts are stored as the file
// writes them (never as formulas), amounts as numbers with two decimals, dates
// as dates.
class XlsxWorkbook {
public:
    // The largest number of rows of a sheet, header included.
    static constexpr std::size_t MaxRows = 1'048'576;

    // Errors name `shownPath`, the file the user asked for; `title` heads every
    // printed page. Throws Error "Unable to create file "PATH"".
    XlsxWorkbook(const std::string& path, const std::string& shownPath,
        std::size_t rowsPerSheet = MaxRows, std::string_view title = {});
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // The sheet of `table`, after those added before.
    XlsxSheet& addSheet(const Table& table);
    // A text longer than a cell holds (32,767 characters) is cut to fit, with a
    // note to `sink` saying so. Without a sink it is cut all the same.
    void reportCutsTo(FindingSink& sink) { m_cuts = &sink; }
    // Writes the workbook file. Throws Error "Unable to create file "PATH"".
    void save();

private:
    friend class XlsxSheet;
    struct Deleter {
        void operator()(lxw_workbook* book) const;
    };

    lxw_worksheet* newWorksheet(const std::string& name);
    void write(lxw_worksheet* sheet, std::uint32_t row, std::uint16_t column,
        std::span<const Cell> cells, const Table& table);
    // A text as a C string, escaped so that a spreadsheet reads it back
    // exactly, and cut to what a cell holds (then m_cut is set).
    const char* cellText(std::string_view text);
    void reportCut(std::span<const Cell> cells, const Table& table, std::uint16_t column);
    [[noreturn]] void fail() const;

    std::unique_ptr<lxw_workbook, Deleter> m_book;
    std::string m_shownPath;
    std::size_t m_rowsPerSheet;
    std::string m_tmpdir;
    lxw_format* m_header = nullptr;
    lxw_format* m_amount = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_wrapped = nullptr;
    lxw_format* m_top = nullptr;
    std::string m_pageHeader;
    std::vector<std::unique_ptr<XlsxSheet>> m_sheets;
    std::string m_text;
    bool m_cut = false;
    // While a cut is being told: a note whose own cells are cut (a CIG that fills
    // a cell) is not told again, or each note would make another.
    bool m_tellingCut = false;
    FindingSink* m_cuts = nullptr;
};

} // namespace esiti
