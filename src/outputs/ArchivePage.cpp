/*
 * Builds the HTML page that presents an archive's figures: bodies and years, a chart of amounts
 * per year, operators, files that could not be read and, when present, the outcomes of the
 * harvest. archivePage opens the page through checkPageStart, hands one growing string to the add
 * functions in page order, and closes the tags itself. Those functions append finished markup and
 * read the figures without changing them. Text from the archive goes through EscapeHtml before it
 * joins the markup, while say and the small helpers supply wording, numbers and dates.
 */
#include "ArchivePage.h"

#include "ArchivePhrases.h"
#include "CheckPage.h"
#include "HarvestPhrases.h"
#include "HtmlEscape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace esiti {

namespace {

// Placed after the shared style of CheckPage.cpp, so it adds to those rules or overrides them;
// classes such as more, counts and file come from there. The awarded and paid classes colour both
// the bars and the legend squares of yearChart, which keeps the two alike.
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

// The result is markup, with the euro sign as an entity, so it must not go through EscapeHtml
// afterwards.
std::string euros(const AmountTotal& amount)
{
    return amount.italianText() + " &euro;";
}

// Takes ready markup and escapes nothing: a caller with plain text, such as the HTTP status in
// addHarvest, has to escape it first.
std::string cell(const std::string& html)
{
    return "<td class=\"n\">" + html + "</td>";
}

// "2026-12-17T23:42:15Z" as "17/12/2026", in German "17.12.2026"; any other
// text as it is.
std::string shownDate(const std::string& iso)
{
    // The length test comes first because the two index reads and the range below need ten
    // characters. What follows the tenth, such as a time, is neither checked nor shown.
    const bool shaped = iso.size() >= 10 && iso[4] == '-' && iso[7] == '-'
        && std::all_of(iso.begin(), iso.begin() + 10,
            [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
    if (!shaped)
        return EscapeHtml(iso);
    // The pieces can hold nothing but digits and dashes by now, so they need no escaping.
    return say(phrases::ArchiveDate, iso.substr(8, 2), iso.substr(5, 2), iso.substr(0, 4));
}

// Falls back from the numeric year to the text found in its place, and from that to the words for
// a missing value. A row whose year is not a number thus still shows what was written, though
// addChart leaves it out.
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
    // The division drops the cents, which loses nothing on the grid labels, since roundStep
    // returns multiples of 100 cents.
    return italianNumber(static_cast<std::size_t>(cents / 100)) + " &euro;";
}

// A step of 1, 2 or 5 times a power of ten, in cents, so that `lines` steps
// reach at least `top`.
std::uint64_t roundStep(std::uint64_t top, std::uint64_t lines)
{
    // Starting at 100 cents keeps the grid on whole euros and the step above zero. With a top of
    // 1,234,500 cents and 4 lines, 200,000 gives 800,000, too little, and 500,000 gives 2,000,000,
    // so the step is 5,000 euros.
    std::uint64_t power = 100; // a euro
    for (;;) {
        for (std::uint64_t factor : {1, 2, 5})
            if (power * factor * lines >= top)
                return power * factor;
        // Ends the search near the top of the 64-bit range, so the loop finishes whatever amount
        // it is given.
        if (power > UINT64_MAX / 100)
            return power;
        power *= 10;
    }
}

// Cents of an AmountTotal, as a chart only needs its size: its decimal text.
std::uint64_t centsOf(const AmountTotal& amount)
{
    // Leaving out the separator turns "1234.50" into 123450, which is a number of cents only as
    // long as decimalText writes two decimals.
    const std::string text = amount.decimalText();
    std::uint64_t cents = 0;
    // Once the value has passed a tenth of UINT64_MAX, the next digit pins it at UINT64_MAX and
    // later digits leave it there.
    for (char c : text)
        if (c >= '0' && c <= '9')
            cents = cents > UINT64_MAX / 10 ? UINT64_MAX
                                            : cents * 10 + static_cast<unsigned>(c - '0');
    return cents;
}

// The amounts of each year as pairs of bars, awarded and paid, in inline SVG.
std::string yearChart(const std::map<std::int64_t, std::pair<AmountTotal, AmountTotal>>& years)
{
    // These margins leave a plot of 814 by 264 pixels, with its base at y = 300 and its top at y =
    // 36. The left margin holds the euro labels, the top one the legend, the bottom one the years.
    // The map must hold at least one year, because the slot width is divided by their number;
    // addChart returns earlier when it is empty.
    constexpr int width = 960, height = 340, left = 130, right = 16, top = 36, bottom = 40;
    constexpr int plotWidth = width - left - right, plotHeight = height - top - bottom;
    constexpr std::uint64_t lines = 4;
    std::uint64_t highest = 0;
    // One maximum over both series gives them one scale, so awarded and paid bars can be compared
    // by height.
    for (const auto& [year, sums] : years)
        highest = std::max({highest, centsOf(sums.first), centsOf(sums.second)});
    // The step is at least 100 cents even when the amounts are all zero, so the scale below has no
    // zero divisor.
    const std::uint64_t step = roundStep(std::max<std::uint64_t>(highest, 100), lines);
    const double scale = static_cast<double>(plotHeight) / static_cast<double>(step * lines);

    std::string svg = "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\""
        + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 "
        + std::to_string(width) + " " + std::to_string(height) + "\" role=\"img\" aria-label=\""
        + say(phrases::ChartLabel) + "\">\n";
    char number[64];
    // The bound is inclusive because four steps need five lines, from zero at y = 300 up to the
    // top at y = 36.
    for (std::uint64_t line = 0; line <= lines; ++line) {
        // SVG counts y downwards, so a height is subtracted from the base of the plot.
        const double y = top + plotHeight - static_cast<double>(step * line) * scale;
        // snprintf uses the decimal mark of the current C locale, and SVG coordinates need a
        // point, so LC_NUMERIC must be one that writes a point.
        std::snprintf(number, sizeof number, "%.1f", y);
        svg += "<line class=\"grid\" x1=\"" + std::to_string(left) + "\" x2=\""
            + std::to_string(width - right) + "\" y1=\"" + number + "\" y2=\"" + number
            + "\"/><text x=\"" + std::to_string(left - 8) + "\" y=\"" + number
            + "\" dy=\"4\" text-anchor=\"end\">" + wholeEuros(step * line) + "</text>\n";
    }
    // The width is shared among the years present. A year without rows gets no slot, so neighbours
    // on the chart need not be consecutive years.
    const double slot = static_cast<double>(plotWidth) / static_cast<double>(years.size());
    // Two bars take at most 76% of a slot, which leaves a gap between years. Up to eight years the
    // 36 pixel limit decides; with nine the slot is about 90.4 pixels and the bar about 34.4.
    const double bar = std::min(36.0, slot * 0.38);
    std::size_t index = 0;
    for (const auto& [year, sums] : years) {
        // Half a slot is added to reach its centre: with three years the first lies at 130 + 271.3
        // * 0.5, about 265.7. The index moves on inside this expression, so it must run once per
        // year.
        const double middle = left + slot * (static_cast<double>(index++) + 0.5);
        const std::string name = std::to_string(year);
        // The title element carries the amount as text, which browsers show on hover, because the
        // height alone gives it only roughly.
        auto addBar = [&](const AmountTotal& amount, double x, const char* kind,
                          const PhraseOf<2>& what) {
            const double barHeight = static_cast<double>(centsOf(amount)) * scale;
            char box[160];
            std::snprintf(box, sizeof box, "x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\"",
                x, top + plotHeight - barHeight, bar, barHeight);
            svg += std::string("<rect class=\"") + kind + "\" " + box + "><title>"
                + say(what, name, euros(amount)) + "</title></rect>\n";
        };
        // One pixel on either side of the middle keeps the two bars apart.
        addBar(sums.first, middle - bar - 1, "awarded", phrases::ChartAwarded);
        addBar(sums.second, middle + 1, "paid", phrases::ChartPaid);
        std::snprintf(number, sizeof number, "%.1f", middle);
        svg += "<text x=\"" + std::string(number) + "\" y=\"" + std::to_string(height - bottom + 18)
            + "\" text-anchor=\"middle\">" + name + "</text>\n";
    }
    // The legend lies between y = 10 and y = 24, above the top grid line. Its second entry starts
    // 180 pixels after the first, which is the room a translation of the awarded label has.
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
    // Since the closing tag is fixed, the opening given must be a th, with or without a class. The
    // order of the cells has to match the order in which the caller writes its columns.
    std::string row = "<thead><tr>";
    for (const auto& [open, text] : cells)
        row += std::string(open) + say(*text) + "</th>";
    return row + "</tr></thead>";
}

// Writes the rows in the order given and sums them on the way. The id in the heading is the target
// of a link in archivePage, so the two must change together; the same holds for the other
// sections.
void addBodyYears(std::string& page, const ArchiveFigures& figures)
{
    page += "<h2 id=\"enti\">" + say(phrases::BodiesAndYears) + "</h2>\n<p class=\"note\">"
        + say(phrases::AboutBodiesAndYears, "<code>entePubblicatore</code>") + "</p>\n";
    // The table is opened after this test, so returning here leaves no tag open.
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
    // A row type reused as an accumulator: it relies on its counters and amounts being zero by
    // default, and its body and year are not read.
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
    // The first cell spans the body and year columns, so that the six totals stand under the six
    // columns of figures.
    page += "</tbody><tfoot><tr><th colspan=\"2\">" + say(phrases::TotalHeader) + "</th>"
        + cell(italianNumber(total.files)) + cell(italianNumber(total.unreadable))
        + cell(italianNumber(total.lots)) + cell(euros(total.awarded)) + cell(euros(total.paid))
        + cell(italianNumber(total.errors)) + "</tr></tfoot></table>\n";
}

// Adds the rows of different bodies together by year, then shows the sums as a chart and again as
// a table. Two rows for 2024 with 100 and 250 euros awarded become one bar of 350.
void addChart(std::string& page, const ArchiveFigures& figures)
{
    std::map<std::int64_t, std::pair<AmountTotal, AmountTotal>> years;
    for (const ArchiveFigures::BodyYear& row : figures.bodyYears) {
        // A row without a numeric year has no place on the axis, so the sums here can be lower
        // than the total row of addBodyYears.
        if (!row.year)
            continue;
        // The first row of a year creates its pair of totals. The map keeps its keys ascending,
        // which gives chart and table their order.
        auto& sums = years[*row.year];
        sums.first.add(row.awarded);
        sums.second.add(row.paid);
    }
    page += "<h2 id=\"anni\">" + say(phrases::AmountsPerYear) + "</h2>\n";
    // This has to come before yearChart, which divides by the number of years.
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

// Prints the operators as they come, neither sorting them nor cutting the list to
// ArchiveTopOperators, which appears just in the heading. Order and length are therefore up to
// whoever fills the figures.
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
    // The rank is the position in the list, so operators with equal amounts still get different
    // numbers.
    std::size_t rank = 0;
    for (const ArchiveFigures::Operator& party : figures.operators) {
        page += "<tr>" + cell(std::to_string(++rank)) + "<td class=\"code\">"
            + EscapeHtml(party.key) + "</td><td>" + EscapeHtml(party.name);
        // A single name is already in the cell, so the list appears from two names on. It stops at
        // 20: with 27 names, 20 are listed and a last item tells of the other 7.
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

// unreadableCount is the full number and unreadable the part to list, so the count decides the
// wording and the vector fills the table.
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
    // The sizes are unsigned, so the comparison also keeps the subtraction from wrapping round.
    // With 1,200 files counted and 500 listed, the line tells of 700 more.
    if (figures.unreadableCount > figures.unreadable.size())
        page += "<p class=\"more\">"
            + say(phrases::MoreUnreadable,
                italianNumber(figures.unreadableCount - figures.unreadable.size()),
                "<code>SELECT percorso, messaggio FROM file WHERE leggibile = 0</code>")
            + "</p>\n";
}

// An outcome's code in words, the code beside them; a code this version does
// not know as it is.
std::string outcomeText(const std::string& code)
{
    // A null pointer means there are no words for the code, so it is tested before use. The code
    // is escaped on both paths, as it is text from the archive.
    const PhraseOf<0>* words = phrases::outcomeOfCode(code);
    if (!words)
        return "<code>" + EscapeHtml(code) + "</code>";
    return say(*words) + " <code>" + EscapeHtml(code) + "</code>";
}

// Writes three parts under one heading: addresses per outcome, addresses per body, and the failed
// ones with their reasons. It takes the harvest by reference, so the caller has to test the
// optional first.
void addHarvest(std::string& page, const ArchiveFigures::Harvest& harvest)
{
    page += "<h2 id=\"scaricamenti\">" + say(phrases::HarvestFates) + "</h2>\n<p class=\"note\">"
        + say(phrases::AboutHarvestFates, "<code>scaricamento</code>") + "</p>\n<h3>"
        + say(phrases::HarvestPerOutcome) + "</h3>\n<table class=\"years outcomes\">"
        + headerRow({{"<th>", &phrases::OutcomeHeader}, {"<th>", &phrases::AddressesHeader}})
        + "<tbody>\n";
    // Summed from the rows themselves, so the footer agrees with what stands above it.
    std::size_t total = 0;
    for (const ArchiveFigures::Outcome& outcome : harvest.outcomes) {
        page += "<tr><td>" + outcomeText(outcome.code) + "</td>"
            + cell(italianNumber(outcome.addresses)) + "</tr>\n";
        total += outcome.addresses;
    }
    page += "</tbody><tfoot><tr><th>" + say(phrases::TotalHeader) + "</th>"
        + cell(italianNumber(total)) + "</tr></tfoot></table>\n<h3>" + say(phrases::HarvestPerBody)
        + "</h3>\n<table class=\"years harvest-bodies\">"
        + headerRow(
            {{"<th class=\"body\">", &phrases::SiteHeader}, {"<th>", &phrases::AddressesHeader},
                {"<th>", &phrases::SavedHeader}, {"<th>", &phrases::FailedHeader}})
        + "<tbody>\n";
    for (const ArchiveFigures::HarvestBody& body : harvest.bodies)
        page += "<tr><td>"
            + (body.body.empty() ? "<i>" + say(phrases::ArchiveNotGiven) + "</i>"
                                 : EscapeHtml(body.body))
            + "</td>" + cell(italianNumber(body.addresses)) + cell(italianNumber(body.withFile))
            + cell(italianNumber(body.failed)) + "</tr>\n";
    page += "</tbody></table>\n<h3>" + say(phrases::HarvestFailed) + "</h3>\n";
    // The earlier tables are closed by now, so returning leaves complete markup for archivePage to
    // follow with the footer.
    if (harvest.failedCount == 0) {
        page += "<p>" + say(phrases::HarvestNoneFailed) + "</p>\n";
        return;
    }
    // Borrows the fixed layout of the unreadable class, so that long addresses wrap instead of
    // widening the table.
    page += "<table class=\"unreadable failed\">"
        + headerRow({{"<th>", &phrases::AddressHeader}, {"<th>", &phrases::OutcomeHeader},
            {"<th>", &phrases::HttpStatusHeader}, {"<th>", &phrases::ReasonHeader},
            {"<th class=\"when\">", &phrases::WhenHeader}})
        + "<tbody>\n";
    for (const ArchiveFigures::Failure& failure : harvest.failures)
        page += "<tr><td>" + EscapeHtml(failure.address) + "</td><td>" + outcomeText(failure.code)
            + "</td>" + cell(EscapeHtml(failure.httpStatus)) + "<td>"
            + (failure.message.empty() ? "<i>" + say(phrases::ArchiveNotGiven) + "</i>"
                                       : EscapeHtml(failure.message))
            + "</td><td>" + shownDate(failure.when) + "</td></tr>\n";
    page += "</tbody></table>\n";
    // The query takes outcomes other than ok and non-modificato as failures; failedCount has to
    // follow the same rule for the number and the query's rows to agree.
    if (harvest.failedCount > harvest.failures.size())
        page += "<p class=\"more\">"
            + say(phrases::MoreFailed, italianNumber(harvest.failedCount - harvest.failures.size()),
                "<code>SELECT indirizzo, esito, stato_http, messaggio FROM scaricamento WHERE "
                "esito NOT IN ('ok', 'non-modificato')</code>")
            + "</p>\n";
}

} // namespace

// The name goes unescaped into the title because checkPageStart escapes the whole title; escaping
// it here too would show entities to the reader. In the paragraph below it is escaped on the spot.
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
    // The sentence is still open here: without a last reading nothing is added, and the full stop
    // follows in either case.
    if (!figures.lastRead.empty())
        page += say(phrases::ArchiveLastRead, shownDate(figures.lastRead));
    page += ".</p>\n<ul class=\"counts\"><li class=\"nota\"><a href=\"#enti\">"
        + say(phrases::BodiesAndYears) + "</a></li><li class=\"nota\"><a href=\"#anni\">"
        + say(phrases::AmountsPerYear) + "</a></li><li class=\"nota\"><a href=\"#operatori\">"
        + say(phrases::Operators) + "</a></li><li class=\"nota\"><a href=\"#non-leggibili\">"
        + say(phrases::UnreadableFiles) + "</a></li>";
    // The link depends on the same test as the section further down, so it does not appear without
    // its target.
    if (figures.harvest)
        page += "<li class=\"nota\"><a href=\"#scaricamenti\">" + say(phrases::HarvestFates)
            + "</a></li>";
    page += "</ul>\n";
    addBodyYears(page, figures);
    addChart(page, figures);
    addOperators(page, figures);
    addUnreadable(page, figures);
    if (figures.harvest)
        addHarvest(page, *figures.harvest);
    // Closes the main, body and html tags that checkPageStart opened. checkPageEnd is not used
    // because it would write the legend of the check page as the footer.
    return page + "<footer>" + say(phrases::ArchiveFooter)
        + "</footer>\n</main>\n</body>\n</html>\n";
}

} // namespace esiti
