/*
 * Builds the publication's page as one string, from top to bottom: verdict and counts, the table
 * of files, the findings across files, then a section for each file that has findings to show. The
 * figures come ready from the result, and nothing is added up here. The table's links and the
 * sections are tied by the file's position, so both loops must number the files alike and skip the
 * same ones. Paths, years and messages pass through EscapeHtml before they join the markup.
 */
#include "PublicationPage.h"

#include "Amount.h"
#include "HtmlEscape.h"
#include "OutputPhrases.h"
#include "Verdict.h"
#include "Wording.h"

namespace esiti {

namespace {

constexpr std::string_view publicationStyle = R"(
.files td.n { text-align: right; white-space: nowrap; }
.files tfoot td, .files tfoot th { font-weight: bold; background: #eef1f5; }
.files a, .back a { color: #1d4b8f; }
section.checked { margin-top: 36px; border-top: 3px solid #1d4b8f; }
section.checked h2 { font-family: "DejaVu Sans Mono", monospace; border: none; overflow-wrap: anywhere; }
.across { width: 100%; table-layout: fixed; }
.across td { overflow-wrap: anywhere; }
.across .sev { width: 8em; } .across .where { width: 16em; } .across .line { width: 4.5em; }
.back { margin: 12px 0 0; }
)";

// The tests go from the least that is known of a file to the most: a file without a version is
// told as not XML before isIndex is asked, so the last line chooses between index and dataset for
// files that were read.
std::string kindOf(const FileFacts& file)
{
    if (!file.readable)
        return say(phrases::KindUnreadable);
    if (!file.summary.version)
        return say(phrases::KindNotXml);
    return say(file.isIndex() ? phrases::KindIndex : phrases::KindDataset);
}

// Without a version schemaValid is not looked at, so a file that was not read shows neither
// acceptance nor rejection.
std::string schemaVerdict(const FileFacts& file)
{
    if (!file.readable || !file.summary.version)
        return say(phrases::SchemaNotRead);
    return say(file.summary.schemaValid ? phrases::SchemaAccepts : phrases::SchemaRejects);
}

// The text goes in as it is, because callers pass markup such as "&euro;" in it: anything taken
// from a file must be escaped before it gets here.
std::string numberCell(const std::string& text)
{
    return "<td class=\"n\">" + text + "</td>";
}

} // namespace

std::string publicationPage(
    const PublicationResult& result, const std::vector<std::optional<CheckPageFindings>>& pages)
{
    const std::string title = say(phrases::PublicationCheck);
    std::string page = checkPageStart(title, publicationStyle) + "<h1>" + title
        + "</h1>\n<p class=\"file\">"
        + say(result.indexes == 1 ? phrases::PublicationFilesOneIndex
                                  : phrases::PublicationFilesIndexes,
            italianNumber(result.files.size()), italianNumber(result.indexes),
            italianNumber(result.datasets));
    if (result.indexes > 0)
        page += say(phrases::PublicationListed, italianNumber(result.totals.datasets),
            italianNumber(result.missing));
    page += "</p>\n";
    const CheckSummary& totals = result.totals;
    const auto [schema, faults] = publicationVerdict(result);
    // A schema rejection outranks errors in the data: with schemaValid false the tone is
    // "non-valido" even at 0 errors, with it true 3 errors give "dati", and warnings alone leave
    // "valido".
    const char* tone = !totals.schemaValid ? "non-valido" : totals.errors > 0 ? "dati" : "valido";
    page += std::string("<p class=\"verdict ") + tone + "\">" + EscapeHtml(schema) + "<br>\n"
        + EscapeHtml(faults) + "</p>\n<ul class=\"counts\"><li class=\"errore\">"
        + errorCount(totals.errors) + "</li><li class=\"avviso\">" + warningCount(totals.warnings)
        + "</li><li class=\"nota\">" + noteCount(totals.notes) + "</li></ul>\n";

    page += "<h2 id=\"file\">" + say(phrases::Files) + "</h2>\n<table class=\"files\"><thead><tr>";
    // Ten headers, in the order of the ten cells that each row below writes. The foot matches them
    // too, with one cell over the first five columns and five figures, so a new column must be
    // added in all three places.
    for (const PhraseOf<0>* header : {&phrases::File, &phrases::Kind, &phrases::Version,
             &phrases::Year, &phrases::AnacSchema, &phrases::Errors, &phrases::Warnings,
             &phrases::Lots, &phrases::AwardedAmount, &phrases::PaidSums})
        page += "<th>" + say(*header) + "</th>";
    page += "</tr></thead><tbody>\n";
    for (std::size_t i = 0; i < result.files.size(); ++i) {
        const FileFacts& file = result.files[i];
        const CheckSummary& summary = file.summary;
        // The same test as the loop of sections at the end, so no link points to a section that is
        // not there. `pages` may be shorter than the files: the rest get a plain name. Ids count
        // from 1, so the file at index 0 links to "#f1".
        const bool section = i < pages.size() && pages[i];
        page += "<tr><td>"
            + (section ? "<a href=\"#f" + std::to_string(i + 1) + "\">" + EscapeHtml(file.path)
                        + "</a>"
                       : EscapeHtml(file.path))
            + "</td><td>" + kindOf(file) + "</td><td>"
            + (summary.version ? shownVersion(*summary.version) : std::string()) + "</td><td>"
            + EscapeHtml(file.year) + "</td><td>" + schemaVerdict(file) + "</td>"
            + numberCell(italianNumber(summary.errors))
            + numberCell(italianNumber(summary.warnings));
        // Lots and sums belong to datasets: other files get three empty cells, which keep the
        // columns in line without showing zeros.
        if (file.isDataset())
            page += numberCell(italianNumber(summary.lots))
                + numberCell(
                    summary.awarded.italianText() + " &euro;" + leftOutNote(summary.awarded))
                + numberCell(summary.paid.italianText() + " &euro;" + leftOutNote(summary.paid));
        else
            page += "<td></td><td></td><td></td>";
        page += "</tr>\n";
    }
    // Taken from result.totals, so these figures need not equal the sum of the rows above. The
    // sentences under the table tell the reader what they take in.
    page += "</tbody><tfoot><tr><th colspan=\"5\">" + say(phrases::DatasetsTotal) + "</th>"
        + numberCell(italianNumber(totals.errors)) + numberCell(italianNumber(totals.warnings))
        + numberCell(italianNumber(totals.lots))
        + numberCell(totals.awarded.italianText() + " &euro;" + leftOutNote(totals.awarded))
        + numberCell(totals.paid.italianText() + " &euro;" + leftOutNote(totals.paid))
        + "</tr></tfoot></table>\n<p>" + say(phrases::TotalIncludesAcross)
        + (result.copies > 0 ? " " + say(phrases::TotalCountsCopiesOnce) : std::string())
        + "</p>\n";

    page += "<h2>" + say(phrases::AcrossFiles) + "</h2>\n";
    if (result.findings.empty()) {
        page += "<p>" + say(phrases::NoFindingsAcross) + "</p>\n";
    } else {
        page += "<table class=\"across\"><thead><tr><th class=\"sev\">" + say(phrases::Severity)
            + "</th><th class=\"where\">" + say(phrases::File) + "</th><th class=\"line\">"
            + say(phrases::Line) + "</th><th>" + say(phrases::ProblemAndRemedy)
            + "</th></tr></thead><tbody>\n";
        for (const PublicationFinding& told : result.findings) {
            const Finding& finding = told.finding;
            const std::string severity(severityName(finding.severity()));
            std::string where = EscapeHtml(told.file);
            if (finding.lot)
                where += "<br>" + say(phrases::LotNumber, std::to_string(finding.lot))
                    + (finding.cig ? " (CIG " + EscapeHtml(*finding.cig) + ")" : std::string());
            page += "<tr><td><span class=\"badge " + severity + "\">"
                + severityWord(finding.severity()) + "</span></td><td>" + where + "</td><td>"
                + (finding.line ? std::to_string(finding.line) : std::string()) + "</td><td>"
                + EscapeHtml(finding.kind->title.text()) + ": " + EscapeHtml(finding.message)
                + " <code>" + std::string(finding.code()) + "</code></td></tr>\n";
        }
        page += "</tbody></table>\n";
    }

    // `i` stays the file's own position when a file is skipped: of three files where the second
    // has no page, the sections are "f1" and "f3", as the table links them.
    for (std::size_t i = 0; i < result.files.size() && i < pages.size(); ++i) {
        if (!pages[i])
            continue;
        const FileFacts& file = result.files[i];
        page += "<section class=\"checked\" id=\"f" + std::to_string(i + 1) + "\">\n<h2>"
            + EscapeHtml(file.path) + "</h2>\n"
            + checkPageFile(file.path, file.summary, *pages[i], {}, 3)
            + "<p class=\"back\"><a href=\"#file\">" + say(phrases::BackToFiles)
            + "</a></p>\n</section>\n";
    }
    return page + checkPageEnd();
}

} // namespace esiti
