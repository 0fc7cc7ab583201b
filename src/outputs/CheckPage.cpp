/*
 * Builds the HTML page that reports the check of one file, and lends its opening and style to
 * other pages. Findings enter through CheckPageFindings::add, which groups them by kind, counts
 * them and keeps a limited number; groups then returns them in display order. checkPage joins
 * checkPageStart, checkPageFile and checkPageEnd, and checkPageFile writes the verdict, counts,
 * figures and findings in between. The findings have to be complete by then, since their counts
 * are read as they stand. Elements, values and messages of findings are escaped on their way into
 * the markup.
 */
#include "CheckPage.h"

#include "Amount.h"
#include "HtmlEscape.h"
#include "OutputPhrases.h"
#include "Verdict.h"
#include "Wording.h"

#include <algorithm>

namespace esiti {

namespace {

// Right-to-left and other direction controls shown by their code points, so that
// none turns the text around it.
std::string withDirectionControlsShown(std::string_view text)
{
    std::string shown;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Plain char may be signed, and a negative value would not equal 0xE2, hence the cast.
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
        // The controls are three bytes long in UTF-8: E2 80 8E and 8F are U+200E and U+200F, E2 80
        // AA to AE are U+202A to U+202E, and E2 81 A6 to A9 are U+2066 to U+2069. The test on at +
        // 2 keeps the reads inside the text when it ends in a partial sequence.
        if (byte(at) == 0xE2 && at + 2 < text.size()
            && ((byte(at + 1) == 0x80
                    && (byte(at + 2) == 0x8E || byte(at + 2) == 0x8F
                        || (byte(at + 2) >= 0xAA && byte(at + 2) <= 0xAE)))
                || (byte(at + 1) == 0x81 && byte(at + 2) >= 0xA6 && byte(at + 2) <= 0xA9))) {
            // Joins the low six bits of the last two bytes to the 0x2000 that E2 stands for: E2 80
            // AE gives 0x2000 + 0x2E, shown as [U+202E], and E2 81 A6 gives 0x2000 + 0x40 + 0x26,
            // shown as [U+2066].
            const unsigned codePoint
                = 0x2000u | ((byte(at + 1) & 0x3Fu) << 6) | (byte(at + 2) & 0x3Fu);
            constexpr char hex[] = "0123456789ABCDEF";
            shown += "[U+";
            for (int shift = 12; shift >= 0; shift -= 4)
                shown += hex[(codePoint >> shift) & 0xF];
            shown += ']';
            // Skips the second and third byte; the loop's own step passes the first.
            at += 2;
        } else {
            shown += text[at];
        }
    }
    return shown;
}

// A value as the page shows it: whole when short, else its start; isolated from
// the text around it, its blanks kept, and those at its ends or doubled marked,
// since they are faults a reader would not otherwise see.
std::string shownValue(std::string_view value)
{
    constexpr std::size_t Longest = 160;
    std::size_t end = std::min(value.size(), Longest);
    // The limit counts bytes, so it may fall inside a character. Moving on over UTF-8 continuation
    // bytes keeps that character whole: if a two-byte letter starts at byte 159, the end becomes
    // 161.
    while (end < value.size() && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
        ++end;
    // The cut comes before the replacement, so a marker such as [U+202E] is not cut in half,
    // though the text may then exceed the limit. Escaping follows later, so entities stay whole
    // too.
    const std::string text = withDirectionControlsShown(value.substr(0, end));
    std::string shown = "<bdi>";
    // Takes a stretch of text and the run of blanks after it in turn. When no blank is left, the
    // length passed to substr is larger than what remains, and substr then takes the rest.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t blank = text.find(' ', at);
        shown += EscapeHtml(std::string_view(text).substr(at, blank - at));
        if (blank == std::string::npos)
            break;
        std::size_t after = text.find_first_not_of(' ', blank);
        if (after == std::string::npos)
            after = text.size();
        // A single blank between words stays plain. In " a  b c" the leading blank and the two
        // after a are marked, the one between b and c is not. Each marked blank gets its own span,
        // so their number can be seen.
        const bool marked = blank == 0 || after == text.size() || after - blank > 1;
        for (std::size_t i = blank; i < after; ++i)
            shown += marked ? "<span class=\"sp\"> </span>" : " ";
        at = after;
    }
    return shown + (end < value.size() ? "&hellip;</bdi>" : "</bdi>");
}

// Some class names here come from code: checkPageFile chooses among valido, non-valido and dati,
// and addGroup uses severityName as a class, so renaming one side loses the colours. The pre-wrap
// rule is what keeps doubled blanks from collapsing in values and messages.
constexpr std::string_view style = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 15px; color: #1d2430;
  margin: 0; background: #f4f6f8; }
main { max-width: 1300px; margin: 0 auto; padding: 16px 24px 48px; }
h1 { font-size: 24px; margin: 8px 0 4px; }
h2 { font-size: 19px; margin: 28px 0 10px; border-bottom: 2px solid #d5dbe3; padding-bottom: 4px; }
h3 { font-size: 16px; margin: 18px 0 8px; }
.file { font-family: "DejaVu Sans Mono", monospace; color: #4a5566; margin: 0 0 12px;
  overflow-wrap: anywhere; }
.verdict { font-size: 17px; font-weight: bold; padding: 10px 14px; border-radius: 6px; }
.verdict.valido { background: #e3f4e6; color: #1b5e2a; border: 1px solid #9fd3ab; }
.verdict.non-valido { background: #fbe6e6; color: #8a1c1c; border: 1px solid #e7a4a4; }
.verdict.dati { background: #fff3d6; color: #7a5200; border: 1px solid #e8c77a; }
.counts { list-style: none; padding: 0; margin: 12px 0 0; display: flex; gap: 12px; }
.counts li { padding: 4px 12px; border-radius: 14px; font-weight: bold; }
.workbook { margin: 16px 0 0; }
.workbook a { display: inline-block; padding: 6px 14px; border-radius: 6px; background: #1d4b8f;
  color: #fff; font-weight: bold; text-decoration: none; }
.errore { background: #fbe6e6; color: #8a1c1c; }
.avviso { background: #fff3d6; color: #7a5200; }
.nota { background: #e5eefb; color: #1d4b8f; }
table { border-collapse: collapse; background: #fff; }
th, td { border: 1px solid #d5dbe3; padding: 5px 8px; text-align: left; vertical-align: top; }
th { background: #eef1f5; font-weight: bold; }
.figures td { text-align: right; min-width: 10em; }
.procedures td:last-child { text-align: right; }
details { margin: 10px 0; background: #fff; border: 1px solid #d5dbe3; border-radius: 6px; }
summary { cursor: pointer; padding: 8px 12px; font-weight: bold; }
summary code { font-weight: normal; color: #4a5566; margin-left: 8px; }
.badge { display: inline-block; padding: 1px 8px; border-radius: 10px; margin-right: 8px;
  font-size: 13px; }
.count { display: inline-block; margin-left: 6px; padding: 0 8px; border-radius: 10px;
  background: #eef1f5; }
.list { width: 100%; table-layout: fixed; }
.list td { overflow-wrap: anywhere; }
.list .n { width: 4.5em; } .list .cig { width: 7.5em; } .list .line { width: 4.5em; }
.list .element { width: 10em; } .list .value { width: 14em; }
.more { margin: 8px 12px 12px; font-style: italic; }
.lots { display: block; margin-top: 4px; color: #4a5566; }
.list td.value, .list td.message { white-space: pre-wrap; }
.sp { background: #f3b8b8; border-radius: 2px; }
footer { margin-top: 32px; color: #4a5566; font-size: 13px; }
)";

// The value goes in as markup, since amounts arrive with an entity in them; plain text has to be
// escaped by the caller.
void addFigure(std::string& page, const PhraseOf<0>& label, const std::string& value)
{
    page += "<tr><th>" + say(label) + "</th><td>" + value + "</td></tr>\n";
}

// Every lot of a finding made in more lots than its message names.
std::string allLots(const Finding& finding)
{
    // With nine other lots nothing is added; with ten the span lists eleven numbers, the finding's
    // own lot first. The limit has to agree with the number of lots the messages name.
    if (finding.alsoInLots.size() < 10)
        return {};
    std::string lots = std::to_string(finding.lot);
    for (std::size_t lot : finding.alsoInLots)
        lots += ", " + std::to_string(lot);
    return "<span class=\"lots\">" + say(phrases::AllLots, lots) + "</span>";
}

// Writes one kind of finding as a collapsible block: a summary with severity, title, count and
// code, then a table of the findings kept. The count covers places, so it can exceed the number of
// rows. The file name serves the command shown when findings were left out.
void addGroup(std::string& page, const CheckPageFindings::Group& group, const std::string& fileName)
{
    const std::string severity(severityName(group.kind->severity));
    // Short groups open; long ones closed, their heading saying how many.
    page += group.count <= 50 ? "<details open>" : "<details>";
    page += "<summary><span class=\"badge " + severity + "\">" + severityWord(group.kind->severity)
        + "</span>" + EscapeHtml(group.kind->title.text()) + "<span class=\"count\">"
        + italianNumber(group.count) + "</span><code>" + std::string(group.kind->code)
        + "</code></summary>\n";
    page += "<table class=\"list\"><thead><tr><th class=\"n\">" + say(phrases::Lot)
        + "</th><th class=\"cig\">CIG</th><th class=\"line\">" + say(phrases::Line)
        + "</th><th class=\"element\">" + say(phrases::Element) + "</th><th class=\"value\">"
        + say(phrases::Value) + "</th><th>" + say(phrases::ProblemAndRemedy)
        + "</th></tr></thead><tbody>\n";
    // A lot or line of zero stands for none and leaves its cell empty, as does a missing CIG.
    // allLots is added after the escaping because it returns markup.
    for (const Finding& finding : group.shown) {
        page += "<tr><td>" + (finding.lot ? std::to_string(finding.lot) : std::string())
            + (finding.alsoInLots.empty()
                    ? std::string()
                    : "<br>" + say(phrases::AndOthers, italianNumber(finding.alsoInLots.size())))
            + "</td><td>" + (finding.cig ? EscapeHtml(*finding.cig) : std::string()) + "</td><td>"
            + (finding.line ? std::to_string(finding.line) : std::string()) + "</td><td>"
            + EscapeHtml(finding.element) + "</td><td class=\"value\">" + shownValue(finding.value)
            + "</td><td class=\"message\">"
            + EscapeHtml(withDirectionControlsShown(finding.message)) + allLots(finding)
            + "</td></tr>\n";
    }
    page += "</tbody></table>\n";
    // The places of the findings not shown: a shown one tells all of its own.
    if (const std::size_t more = group.count - group.shownPlaces; more > 0) {
        // add raises count and shownPlaces by the same amounts, so their difference cannot fall
        // below zero. With 120 places counted and 90 covered by the rows, the note tells of 30.
        const std::string command
            = "<code>esiti-report --check " + EscapeHtml(fileName) + "</code>";
        page += "<p class=\"more\">"
            + (more == 1 ? say(phrases::MoreFindingOne, command)
                         : say(phrases::MoreFindingsMany, italianNumber(more), command))
            + "</p>\n";
    }
    page += "</details>\n";
}

} // namespace

// Counts each finding but stores a copy just of the first m_shownPerKind of its kind, so a file
// with very many faults does not fill memory or the page. A finding with three other lots adds 4
// to the count, whether it is stored or not.
void CheckPageFindings::add(const Finding& finding)
{
    Group& group = m_groups[finding.kind];
    group.kind = finding.kind;
    group.count += 1 + finding.alsoInLots.size(); // the places, as the summary counts them
    if (group.shown.size() < m_shownPerKind) {
        group.shown.push_back(finding);
        group.shownPlaces += 1 + finding.alsoInLots.size();
    }
}

// Orders by severity and, within one, by the order of findingKinds. Groups are found by the
// address of their kind, so a finding must point to the very object in that list to appear. The
// pointers returned lead into m_groups and hold only as long as this object does.
std::vector<const CheckPageFindings::Group*> CheckPageFindings::groups() const
{
    std::vector<const Group*> ordered;
    for (Severity severity : {Severity::Errore, Severity::Avviso, Severity::Nota}) {
        for (const FindingKind* kind : findingKinds()) {
            const auto group = m_groups.find(kind);
            if (kind->severity == severity && group != m_groups.end())
                ordered.push_back(&group->second);
        }
    }
    return ordered;
}

// Leaves html, body and main open for the caller to close. The title is escaped here, so it must
// come as plain text; the extra style goes in unchanged, after the shared one, so that it wins
// between equal rules.
std::string checkPageStart(const std::string& title, std::string_view extraStyle)
{
    return "<!DOCTYPE html>\n<html lang=\"" + say(phrases::PageLanguage)
        + "\">\n<head>\n<meta charset=\"UTF-8\">\n"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>"
        + EscapeHtml(title) + "</title>\n<style>" + std::string(style) + std::string(extraStyle)
        + "</style>\n</head>\n<body>\n<main>\n";
}

// Writes the part about one file, without the page around it. level sets the headings, the table
// of procedures standing one deeper, so the caller can fit the part under its own headings; 5 is
// the deepest that still gives HTML headings.
std::string checkPageFile(const std::string& fileName, const CheckSummary& summary,
    const CheckPageFindings& findings, const std::string& workbook, int level)
{
    const std::string h = 'h' + std::to_string(level);
    const std::string h2 = 'h' + std::to_string(level + 1);
    const bool index = summary.isIndex();
    const auto [schema, faults] = verdictLines(summary);
    // A failed schema outweighs errors in the data: a file with both gets non-valido, one that
    // passes the schema but has errors gets dati.
    const char* tone = !summary.schemaValid ? "non-valido" : summary.errors > 0 ? "dati" : "valido";
    std::string page = std::string("<p class=\"verdict ") + tone + "\">" + EscapeHtml(schema)
        + "<br>\n" + EscapeHtml(faults) + "</p>\n<ul class=\"counts\"><li class=\"errore\">"
        + errorCount(summary.errors) + "</li><li class=\"avviso\">" + warningCount(summary.warnings)
        + "</li><li class=\"nota\">" + noteCount(summary.notes) + "</li></ul>\n";
    if (!workbook.empty())
        page += "<p class=\"workbook\"><a href=\"" + EscapeHtml(workbook) + "\">"
            + say(phrases::PageOpenWorkbook, EscapeHtml(workbook)) + "</a></p>\n";

    // Without a version the figures are left out, while the verdict, the counts and the findings
    // still appear.
    if (summary.version) {
        page += "<" + h + ">" + say(phrases::Summary) + "</" + h + ">\n<table class=\"figures\">\n";
        addFigure(page, phrases::FormatVersion, shownVersion(*summary.version));
        // An index is described by the datasets it lists, so the figures on lots and amounts are
        // shown just for other files.
        if (index) {
            addFigure(page, phrases::DatasetsListed, italianNumber(summary.datasets));
        } else {
            addFigure(page, phrases::Lots, italianNumber(summary.lots));
            addFigure(page, phrases::ParticipantsAll, italianNumber(summary.participants));
            addFigure(page, phrases::WinnersAll, italianNumber(summary.winners));
            addFigure(page, phrases::Groupings, italianNumber(summary.groupings));
            addFigure(page, phrases::AwardedAmount,
                summary.awarded.italianText() + " &euro;" + leftOutNote(summary.awarded));
            addFigure(page, phrases::PaidSums,
                summary.paid.italianText() + " &euro;" + leftOutNote(summary.paid));
        }
        page += "</table>\n";
        if (!summary.procedures.empty()) {
            page += "<" + h2 + ">" + say(phrases::LotsByProcedure) + "</" + h2
                + ">\n<table class=\"procedures\"><thead><tr><th>" + say(phrases::Procedure)
                + "</th><th>" + say(phrases::Lots) + "</th></tr></thead><tbody>\n";
            // A procedure without a label gets words of its own, so that its row does not look
            // blank.
            for (const auto& [label, lots] : summary.procedures)
                page += "<tr><td>"
                    + (label.empty() ? say(phrases::EmptyProcedure) : EscapeHtml(label))
                    + "</td><td>" + italianNumber(lots) + "</td></tr>\n";
            page += "</tbody></table>\n";
        }
    }

    page += "<" + h + ">" + say(phrases::Findings) + "</" + h + ">\n";
    const auto groups = findings.groups();
    if (groups.empty())
        page += "<p>" + say(phrases::NoFindings) + "</p>\n";
    for (const CheckPageFindings::Group* group : groups)
        addGroup(page, *group, fileName);
    return page;
}

// Closes the tags checkPageStart left open, so nothing can be appended after it.
std::string checkPageEnd()
{
    return "<footer>" + say(phrases::PageLegend) + "</footer>\n</main>\n</body>\n</html>\n";
}

// The file name is passed plain for the title, which checkPageStart escapes, and escaped here for
// the paragraph. Level 2 puts the sections at h2 and h3, below the h1 written here.
std::string checkPage(const std::string& fileName, const CheckSummary& summary,
    const CheckPageFindings& findings, const std::string& workbook)
{
    return checkPageStart(say(phrases::PageCheckTitle, fileName)) + "<h1>"
        + say(phrases::PageCheckHeading) + "</h1>\n<p class=\"file\">" + EscapeHtml(fileName)
        + "</p>\n" + checkPageFile(fileName, summary, findings, workbook, 2) + checkPageEnd();
}

} // namespace esiti
