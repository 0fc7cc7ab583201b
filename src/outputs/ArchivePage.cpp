#include "ArchivePage.h"

#include "ArchivePhrases.h"
#include "CheckPage.h"
#include "DatabaseOutput.h"
#include "Error.h"
#include "FileSystem.h"
#include "HtmlEscape.h"
#include "SystemReason.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace esiti {

namespace {

// The archive opened read-only, its statements fixed texts with their values
// bound as parameters.
class ReadOnlyArchive {
public:
    explicit ReadOnlyArchive(const std::string& path)
        : m_path(path)
    {
        // SQLite would report a missing file only as "unable to open": the
        // system's own words are clearer, and nothing is ever made there.
        std::error_code error;
        const auto status = std::filesystem::status(fileSystemPath(path), error);
        if (status.type() == std::filesystem::file_type::not_found)
            throw Error(say(phrases::ArchiveCannotOpen, path), reasonOfErrno(ENOENT));
        if (status.type() == std::filesystem::file_type::directory)
            throw Error(say(phrases::ArchiveCannotOpen, path), reasonOfErrno(EISDIR));
        sqlite3* db = nullptr;
        const int opened = sqlite3_open_v2(
            path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        m_db.reset(db);
        if (opened != SQLITE_OK)
            throw Error(say(phrases::ArchiveCannotOpen, path),
                db ? sqlite3_errmsg(db) : sqlite3_errstr(opened));
        sqlite3_extended_result_codes(db, 1);
        // A run writing the archive holds it to its end: waited for a while.
        sqlite3_busy_timeout(db, 5000);
    }

    class Statement {
    public:
        Statement(ReadOnlyArchive& archive, const char* sql)
            : m_archive(archive)
        {
            sqlite3_stmt* statement = nullptr;
            archive.check(sqlite3_prepare_v2(archive.m_db.get(), sql, -1, &statement, nullptr));
            m_statement.reset(statement);
        }
        Statement& bind(int parameter, const std::string& value)
        {
            m_archive.check(sqlite3_bind_text(m_statement.get(), parameter, value.data(),
                static_cast<int>(value.size()), SQLITE_TRANSIENT));
            return *this;
        }
        Statement& bind(int parameter, std::int64_t value)
        {
            m_archive.check(sqlite3_bind_int64(m_statement.get(), parameter, value));
            return *this;
        }
        bool step()
        {
            const int status = sqlite3_step(m_statement.get());
            if (status == SQLITE_ROW)
                return true;
            m_archive.check(status);
            return false;
        }
        bool isNull(int column) const
        {
            return sqlite3_column_type(m_statement.get(), column) == SQLITE_NULL;
        }
        std::int64_t integer(int column) const
        {
            return sqlite3_column_int64(m_statement.get(), column);
        }
        std::size_t count(int column) const
        {
            return static_cast<std::size_t>(std::max<std::int64_t>(0, integer(column)));
        }
        std::string text(int column) const
        {
            const auto* text = sqlite3_column_text(m_statement.get(), column);
            return text ? std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(m_statement.get(), column)))
                        : std::string();
        }
        // A sum of amounts in euros as cents: the archive keeps only amounts
        // of at most 15 digits, which a double holds to the cent.
        AmountTotal amount(int column) const
        {
            AmountTotal total;
            const double euros = sqlite3_column_double(m_statement.get(), column);
            if (!isNull(column) && euros > 0)
                total.add(static_cast<std::uint64_t>(std::llround(euros * 100)));
            return total;
        }
        AmountTotal cents(int column) const
        {
            AmountTotal total;
            if (const std::int64_t value = integer(column); value > 0)
                total.add(static_cast<std::uint64_t>(value));
            return total;
        }

    private:
        struct Finalize {
            void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
        };
        ReadOnlyArchive& m_archive;
        std::unique_ptr<sqlite3_stmt, Finalize> m_statement;
    };

    std::int64_t single(const char* sql)
    {
        Statement statement(*this, sql);
        return statement.step() ? statement.integer(0) : 0;
    }

    void check(int status)
    {
        if (status == SQLITE_OK || status == SQLITE_DONE || status == SQLITE_ROW)
            return;
        switch (status & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            throw Error(say(phrases::ArchiveBusy, m_path));
        case SQLITE_NOTADB:
            throw Error(say(phrases::ArchiveNotSqliteForPage, m_path));
        case SQLITE_READONLY:
            // A hot journal: a run that writes the archive was stopped midway,
            // and only a writer may undo its last part.
            throw Error(say(phrases::ArchiveHalfWritten, m_path));
        default:
            throw Error(say(phrases::ArchiveCannotRead, m_path), sqlite3_errmsg(m_db.get()));
        }
    }

private:
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    std::string m_path;
    std::unique_ptr<sqlite3, Close> m_db;
};

// Sums each file's lots first, then the files of each body and year.
constexpr const char* bodyYearsSql = R"sql(
SELECT nullif(trim(f.entePubblicatore), '') AS ente, f.annoRiferimento,
    CASE WHEN f.annoRiferimento IS NULL THEN f.annoRiferimento_testo END AS anno_testo,
    count(*), sum(f.leggibile = 0), sum(f.errori), sum(coalesce(l.lotti, 0)),
    sum(coalesce(l.aggiudicato, 0)), sum(coalesce(l.liquidato, 0))
FROM file f LEFT JOIN (
    SELECT file_id, count(*) AS lotti,
        sum(CAST(round(importoAggiudicazione * 100) AS INTEGER)) AS aggiudicato,
        sum(CAST(round(importoSommeLiquidate * 100) AS INTEGER)) AS liquidato
    FROM lotto GROUP BY file_id
) l ON l.file_id = f.id
GROUP BY ente, f.annoRiferimento, anno_testo
ORDER BY ente IS NULL, ente, f.annoRiferimento IS NULL, f.annoRiferimento, anno_testo
)sql";

constexpr const char* operatorsSql = R"sql(
SELECT chiave, ragioneSociale, lotti_aggiudicati, lotti_partecipati, importoAggiudicazione,
    importoSommeLiquidate
FROM operatore
WHERE segnaposto = 0 AND lotti_aggiudicati > 0
ORDER BY importoAggiudicazione IS NULL, importoAggiudicazione DESC, chiave
LIMIT ?
)sql";

constexpr const char* namesSql = R"sql(
SELECT ragioneSociale, count(*) FROM soggetto
WHERE chiave = ? AND segnaposto = 0 AND ragioneSociale IS NOT NULL
GROUP BY ragioneSociale
ORDER BY count(*) DESC, ragioneSociale
)sql";

constexpr const char* unreadableSql = R"sql(
SELECT percorso, messaggio, letto FROM file WHERE leggibile = 0 ORDER BY percorso LIMIT ?
)sql";

} // namespace

ArchiveFigures readArchive(const std::string& path, const ArchiveStep& step)
{
    auto begin = [&](std::size_t number, const PhraseOf<0>& what) {
        if (step)
            step(number, 3, say(what));
    };
    ReadOnlyArchive archive(path);
    // One reading: a run that adds files meanwhile waits, or is waited for.
    ReadOnlyArchive::Statement(archive, "BEGIN").step();
    const std::int64_t version = archive.single("PRAGMA user_version");
    const std::int64_t tables = archive.single(
        "SELECT count(*) FROM sqlite_master WHERE (type = 'table' AND name IN ('file', "
        "'lotto', 'soggetto')) OR (type = 'view' AND name = 'operatore')");
    if (version != DatabaseOutput::LayoutVersion && version != 0)
        throw Error(say(phrases::ArchiveOtherVersionForPage, path, std::to_string(version),
            std::to_string(DatabaseOutput::LayoutVersion)));
    if (version != DatabaseOutput::LayoutVersion || tables != 4)
        throw Error(say(phrases::ArchiveNotWrittenByExport, path));

    ArchiveFigures figures;
    {
        ReadOnlyArchive::Statement files(archive, "SELECT count(*), max(letto) FROM file");
        files.step();
        figures.files = files.count(0);
        figures.lastRead = files.text(1);
        figures.lots = static_cast<std::size_t>(archive.single("SELECT count(*) FROM lotto"));
    }

    begin(1, phrases::BodiesAndYearsStep);
    ReadOnlyArchive::Statement bodyYears(archive, bodyYearsSql);
    while (bodyYears.step()) {
        ArchiveFigures::BodyYear& row = figures.bodyYears.emplace_back();
        row.body = bodyYears.text(0);
        if (!bodyYears.isNull(1))
            row.year = bodyYears.integer(1);
        row.yearText = bodyYears.text(2);
        row.files = bodyYears.count(3);
        row.unreadable = bodyYears.count(4);
        row.errors = bodyYears.count(5);
        row.lots = bodyYears.count(6);
        row.awarded = bodyYears.cents(7);
        row.paid = bodyYears.cents(8);
    }

    begin(2, phrases::OperatorsStep);
    ReadOnlyArchive::Statement operators(archive, operatorsSql);
    operators.bind(1, static_cast<std::int64_t>(ArchiveTopOperators));
    while (operators.step()) {
        ArchiveFigures::Operator& party = figures.operators.emplace_back();
        party.key = operators.text(0);
        party.name = operators.text(1);
        party.lotsWon = operators.count(2);
        party.lotsTakenPart = operators.count(3);
        party.awarded = operators.amount(4);
        party.paid = operators.amount(5);
    }
    for (ArchiveFigures::Operator& party : figures.operators) {
        ReadOnlyArchive::Statement each(archive, namesSql);
        each.bind(1, party.key);
        while (each.step())
            party.names.emplace_back(each.text(0), each.count(1));
    }

    begin(3, phrases::UnreadableFilesStep);
    figures.unreadableCount
        = static_cast<std::size_t>(archive.single("SELECT count(*) FROM file WHERE leggibile = 0"));
    ReadOnlyArchive::Statement unreadable(archive, unreadableSql);
    unreadable.bind(1, static_cast<std::int64_t>(ArchiveUnreadableListed));
    while (unreadable.step())
        figures.unreadable.push_back({unreadable.text(0), unreadable.text(1), unreadable.text(2)});
    return figures;
}

namespace {

constexpr std::string_view archiveStyle = R"(
.n { text-align: right; white-space: nowrap; }
.years td, .parties td { overflow-wrap: anywhere; }
.sums { margin-top: 12px; }
.years tfoot td, .years tfoot th { font-weight: bold; background: #eef1f5; }
.years .body { min-width: 14em; }
.parties .names { font-size: 13px; color: #4a5566; }
.parties .code { white-space: nowrap; font-family: "DejaVu Sans Mono", monospace; }
.parties .names li { margin: 0; }
.parties ul { margin: 0; padding-left: 18px; }
.unreadable { width: 100%; table-layout: fixed; }
.unreadable td { overflow-wrap: anywhere; }
.unreadable .when { width: 7em; }
.chart { background: #fff; border: 1px solid #d5dbe3; border-radius: 6px; max-width: 100%;
  height: auto; }
.chart text { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 12px; fill: #1d2430; }
.chart .grid { stroke: #d5dbe3; }
.chart .awarded { fill: #1d4b8f; }
.chart .paid { fill: #7fb2e5; }
.note { color: #4a5566; }
)";

std::string euros(const AmountTotal& amount)
{
    return amount.italianText() + " &euro;";
}

std::string cell(const std::string& html)
{
    return "<td class=\"n\">" + html + "</td>";
}

// "2026-12-17T23:42:15Z" as "17/12/2026", in German "17.12.2026"; any other
// text as it is.
std::string shownDate(const std::string& iso)
{
    const bool shaped = iso.size() >= 10 && iso[4] == '-' && iso[7] == '-'
        && std::all_of(iso.begin(), iso.begin() + 10,
            [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
    if (!shaped)
        return EscapeHtml(iso);
    return say(phrases::ArchiveDate, iso.substr(8, 2), iso.substr(5, 2), iso.substr(0, 4));
}

std::string yearOf(const ArchiveFigures::BodyYear& row)
{
    if (row.year)
        return std::to_string(*row.year);
    if (!row.yearText.empty())
        return say(phrases::YearQuoted, EscapeHtml(row.yearText));
    return say(phrases::ArchiveNotGiven);
}

// Cents as a whole number of euros for the chart's scale, "1.250.000 €".
std::string wholeEuros(std::uint64_t cents)
{
    return italianNumber(static_cast<std::size_t>(cents / 100)) + " &euro;";
}

// A step of 1, 2 or 5 times a power of ten, in cents, so that `lines` steps
// reach at least `top`.
std::uint64_t roundStep(std::uint64_t top, std::uint64_t lines)
{
    std::uint64_t power = 100; // a euro
    for (;;) {
        for (std::uint64_t factor : {1, 2, 5})
            if (power * factor * lines >= top)
                return power * factor;
        if (power > UINT64_MAX / 100)
            return power;
        power *= 10;
    }
}

// Cents of an AmountTotal, as a chart only needs its size: its decimal text.
std::uint64_t centsOf(const AmountTotal& amount)
{
    const std::string text = amount.decimalText();
    std::uint64_t cents = 0;
    for (char c : text)
        if (c >= '0' && c <= '9')
            cents = cents > UINT64_MAX / 10 ? UINT64_MAX
                                            : cents * 10 + static_cast<unsigned>(c - '0');
    return cents;
}

// The amounts of each year as pairs of bars, awarded and paid, in inline SVG.
std::string yearChart(const std::map<std::int64_t, std::pair<AmountTotal, AmountTotal>>& years)
{
    constexpr int width = 960, height = 340, left = 130, right = 16, top = 36, bottom = 40;
    constexpr int plotWidth = width - left - right, plotHeight = height - top - bottom;
    constexpr std::uint64_t lines = 4;
    std::uint64_t highest = 0;
    for (const auto& [year, sums] : years)
        highest = std::max({highest, centsOf(sums.first), centsOf(sums.second)});
    const std::uint64_t step = roundStep(std::max<std::uint64_t>(highest, 100), lines);
    const double scale = static_cast<double>(plotHeight) / static_cast<double>(step * lines);

    std::string svg = "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\""
        + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 "
        + std::to_string(width) + " " + std::to_string(height) + "\" role=\"img\" aria-label=\""
        + say(phrases::ChartLabel) + "\">\n";
    char number[64];
    for (std::uint64_t line = 0; line <= lines; ++line) {
        const double y = top + plotHeight - static_cast<double>(step * line) * scale;
        std::snprintf(number, sizeof number, "%.1f", y);
        svg += "<line class=\"grid\" x1=\"" + std::to_string(left) + "\" x2=\""
            + std::to_string(width - right) + "\" y1=\"" + number + "\" y2=\"" + number
            + "\"/><text x=\"" + std::to_string(left - 8) + "\" y=\"" + number
            + "\" dy=\"4\" text-anchor=\"end\">" + wholeEuros(step * line) + "</text>\n";
    }
    const double slot = static_cast<double>(plotWidth) / static_cast<double>(years.size());
    const double bar = std::min(36.0, slot * 0.38);
    std::size_t index = 0;
    for (const auto& [year, sums] : years) {
        const double middle = left + slot * (static_cast<double>(index++) + 0.5);
        const std::string name = std::to_string(year);
        auto addBar = [&](const AmountTotal& amount, double x, const char* kind,
                          const PhraseOf<2>& what) {
            const double barHeight = static_cast<double>(centsOf(amount)) * scale;
            char box[160];
            std::snprintf(box, sizeof box, "x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\"",
                x, top + plotHeight - barHeight, bar, barHeight);
            svg += std::string("<rect class=\"") + kind + "\" " + box + "><title>"
                + say(what, name, euros(amount)) + "</title></rect>\n";
        };
        addBar(sums.first, middle - bar - 1, "awarded", phrases::ChartAwarded);
        addBar(sums.second, middle + 1, "paid", phrases::ChartPaid);
        std::snprintf(number, sizeof number, "%.1f", middle);
        svg += "<text x=\"" + std::string(number) + "\" y=\"" + std::to_string(height - bottom + 18)
            + "\" text-anchor=\"middle\">" + name + "</text>\n";
    }
    svg += "<rect class=\"awarded\" x=\"" + std::to_string(left)
        + "\" y=\"10\" width=\"14\" "
          "height=\"14\"/><text x=\""
        + std::to_string(left + 20) + "\" y=\"22\">" + say(phrases::AwardedHeader)
        + "</text>\n<rect class=\"paid\" x=\"" + std::to_string(left + 180)
        + "\" y=\"10\" width=\"14\" height=\"14\"/><text x=\"" + std::to_string(left + 200)
        + "\" y=\"22\">" + say(phrases::PaidHeader) + "</text>\n</svg>\n";
    return svg;
}

// A table's header cells, each "<th>" or the opening given, and its text.
std::string headerRow(std::initializer_list<std::pair<const char*, const PhraseOf<0>*>> cells)
{
    std::string row = "<thead><tr>";
    for (const auto& [open, text] : cells)
        row += std::string(open) + say(*text) + "</th>";
    return row + "</tr></thead>";
}

void addBodyYears(std::string& page, const ArchiveFigures& figures)
{
    page += "<h2 id=\"enti\">" + say(phrases::BodiesAndYears) + "</h2>\n<p class=\"note\">"
        + say(phrases::AboutBodiesAndYears, "<code>entePubblicatore</code>") + "</p>\n";
    if (figures.bodyYears.empty()) {
        page += "<p>" + say(phrases::ArchiveEmpty) + "</p>\n";
        return;
    }
    page += "<table class=\"years\">"
        + headerRow({{"<th class=\"body\">", &phrases::BodyHeader}, {"<th>", &phrases::YearHeader},
            {"<th>", &phrases::FilesHeader}, {"<th>", &phrases::UnreadableHeader},
            {"<th>", &phrases::LotsHeader}, {"<th>", &phrases::AwardedHeader},
            {"<th>", &phrases::PaidHeader}, {"<th>", &phrases::ErrorsHeader}})
        + "<tbody>\n";
    ArchiveFigures::BodyYear total;
    for (const ArchiveFigures::BodyYear& row : figures.bodyYears) {
        page += "<tr><td>"
            + (row.body.empty() ? "<i>" + say(phrases::ArchiveNotGiven) + "</i>"
                                : EscapeHtml(row.body))
            + "</td><td>" + yearOf(row) + "</td>" + cell(italianNumber(row.files))
            + cell(italianNumber(row.unreadable)) + cell(italianNumber(row.lots))
            + cell(euros(row.awarded)) + cell(euros(row.paid)) + cell(italianNumber(row.errors))
            + "</tr>\n";
        total.files += row.files;
        total.unreadable += row.unreadable;
        total.lots += row.lots;
        total.errors += row.errors;
        total.awarded.add(row.awarded);
        total.paid.add(row.paid);
    }
    page += "</tbody><tfoot><tr><th colspan=\"2\">" + say(phrases::TotalHeader) + "</th>"
        + cell(italianNumber(total.files)) + cell(italianNumber(total.unreadable))
        + cell(italianNumber(total.lots)) + cell(euros(total.awarded)) + cell(euros(total.paid))
        + cell(italianNumber(total.errors)) + "</tr></tfoot></table>\n";
}

void addChart(std::string& page, const ArchiveFigures& figures)
{
    std::map<std::int64_t, std::pair<AmountTotal, AmountTotal>> years;
    for (const ArchiveFigures::BodyYear& row : figures.bodyYears) {
        if (!row.year)
            continue;
        auto& sums = years[*row.year];
        sums.first.add(row.awarded);
        sums.second.add(row.paid);
    }
    page += "<h2 id=\"anni\">" + say(phrases::AmountsPerYear) + "</h2>\n";
    if (years.empty()) {
        page += "<p>" + say(phrases::NoYearNoChart) + "</p>\n";
        return;
    }
    page += yearChart(years);
    page += "<table class=\"sums\">"
        + headerRow({{"<th>", &phrases::YearHeader}, {"<th>", &phrases::AwardedHeader},
            {"<th>", &phrases::PaidHeader}})
        + "<tbody>\n";
    for (const auto& [year, sums] : years)
        page += "<tr><td>" + std::to_string(year) + "</td>" + cell(euros(sums.first))
            + cell(euros(sums.second)) + "</tr>\n";
    page += "</tbody></table>\n";
}

void addOperators(std::string& page, const ArchiveFigures& figures)
{
    page += "<h2 id=\"operatori\">"
        + say(phrases::TopOperators, std::to_string(ArchiveTopOperators))
        + "</h2>\n<p class=\"note\">" + say(phrases::AboutOperators, "<code>operatore</code>")
        + "</p>\n";
    if (figures.operators.empty()) {
        page += "<p>" + say(phrases::NoOperators) + "</p>\n";
        return;
    }
    page += "<table class=\"parties\">"
        + headerRow({{"<th>", &phrases::RankHeader}, {"<th>", &phrases::CodeHeader},
            {"<th>", &phrases::NamesHeader}, {"<th>", &phrases::LotsWonHeader},
            {"<th>", &phrases::LotsTakenPartHeader}, {"<th>", &phrases::AwardedHeader},
            {"<th>", &phrases::PaidHeader}})
        + "<tbody>\n";
    std::size_t rank = 0;
    for (const ArchiveFigures::Operator& party : figures.operators) {
        page += "<tr>" + cell(std::to_string(++rank)) + "<td class=\"code\">"
            + EscapeHtml(party.key) + "</td><td>" + EscapeHtml(party.name);
        if (party.names.size() > 1) {
            constexpr std::size_t shown = 20;
            page += "<ul class=\"names\">";
            for (std::size_t i = 0; i < party.names.size() && i < shown; ++i)
                page += "<li>" + EscapeHtml(party.names[i].first) + " ("
                    + italianNumber(party.names[i].second) + ")</li>";
            if (party.names.size() > shown)
                page += "<li>" + say(phrases::MoreNames, italianNumber(party.names.size() - shown))
                    + "</li>";
            page += "</ul>";
        }
        page += "</td>" + cell(italianNumber(party.lotsWon))
            + cell(italianNumber(party.lotsTakenPart)) + cell(euros(party.awarded))
            + cell(euros(party.paid)) + "</tr>\n";
    }
    page += "</tbody></table>\n";
}

void addUnreadable(std::string& page, const ArchiveFigures& figures)
{
    page += "<h2 id=\"non-leggibili\">" + say(phrases::UnreadableFiles) + "</h2>\n";
    if (figures.unreadableCount == 0) {
        page += "<p>" + say(phrases::AllFilesRead) + "</p>\n";
        return;
    }
    page += "<p class=\"note\">"
        + say(figures.unreadableCount == 1 ? phrases::FilesNotReadWholeOne
                                           : phrases::FilesNotReadWholeMany,
            italianNumber(figures.unreadableCount))
        + "</p>\n<table class=\"unreadable\">"
        + headerRow({{"<th>", &phrases::FileHeader}, {"<th>", &phrases::ReasonHeader},
            {"<th class=\"when\">", &phrases::ReadOnHeader}})
        + "<tbody>\n";
    for (const ArchiveFigures::Unreadable& file : figures.unreadable)
        page += "<tr><td>" + EscapeHtml(file.path) + "</td><td>"
            + (file.message.empty() ? "<i>" + say(phrases::ArchiveNotGiven) + "</i>"
                                    : EscapeHtml(file.message))
            + "</td><td>" + shownDate(file.read) + "</td></tr>\n";
    page += "</tbody></table>\n";
    if (figures.unreadableCount > figures.unreadable.size())
        page += "<p class=\"more\">"
            + say(phrases::MoreUnreadable,
                italianNumber(figures.unreadableCount - figures.unreadable.size()),
                "<code>SELECT percorso, messaggio FROM file WHERE leggibile = 0</code>")
            + "</p>\n";
}

} // namespace

std::string archivePage(const std::string& archiveName, const ArchiveFigures& figures)
{
    std::string page = checkPageStart(say(phrases::ArchiveTitle, archiveName), archiveStyle)
        + "<h1>" + say(phrases::ArchiveHeading) + "</h1>\n<p class=\"file\">"
        + EscapeHtml(archiveName) + "</p>\n<p>"
        + say(figures.files == 1 ? phrases::ArchiveFileOne : phrases::ArchiveFileMany,
            italianNumber(figures.files))
        + ", "
        + say(figures.lots == 1 ? phrases::ArchiveLotOne : phrases::ArchiveLotMany,
            italianNumber(figures.lots));
    if (!figures.lastRead.empty())
        page += say(phrases::ArchiveLastRead, shownDate(figures.lastRead));
    page += ".</p>\n<ul class=\"counts\"><li class=\"nota\"><a href=\"#enti\">"
        + say(phrases::BodiesAndYears) + "</a></li><li class=\"nota\"><a href=\"#anni\">"
        + say(phrases::AmountsPerYear) + "</a></li><li class=\"nota\"><a href=\"#operatori\">"
        + say(phrases::Operators) + "</a></li><li class=\"nota\"><a href=\"#non-leggibili\">"
        + say(phrases::UnreadableFiles) + "</a></li></ul>\n";
    addBodyYears(page, figures);
    addChart(page, figures);
    addOperators(page, figures);
    addUnreadable(page, figures);
    return page + "<footer>" + say(phrases::ArchiveFooter)
        + "</footer>\n</main>\n</body>\n</html>\n";
}

} // namespace esiti
