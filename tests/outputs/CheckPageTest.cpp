// The check page: what it says of a file, and how it keeps long groups short.
#include "CheckPage.h"

#include "FindingKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace esiti {
namespace {

// Moves on by one character after a hit, so overlapping occurrences count too.
std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++found;
    return found;
}

Finding finding(const FindingKind& kind, std::size_t lot, const std::string& message)
{
    Finding made;
    made.kind = &kind;
    made.line = static_cast<std::uint32_t>(10 * lot);
    made.lot = lot;
    made.cig = "Z923155CB4";
    made.element = "cig";
    made.value = "<&\">";
    made.message = message;
    return made;
}

TEST(CheckPage, GroupsErrorsFirstAndFoldsLongGroups)
{
    CheckPageFindings findings(200);
    // The note goes in first, then the errors, then the warning, so the order expected on the page
    // cannot come from the order of adding.
    findings.add(finding(kinds::NoCig, 1, "nota uno"));
    for (std::size_t lot = 1; lot <= 1000; ++lot)
        findings.add(finding(kinds::PartyWithoutIdentifier, lot, "senza identificativo"));
    Finding repeated = finding(kinds::CigRepeated, 7, "ripetuto");
    for (std::size_t lot = 8; lot <= 18; ++lot)
        repeated.alsoInLots.push_back(lot);
    findings.add(repeated);
    CheckSummary summary;
    summary.version = format::Version::V1_1;
    summary.schemaValid = true;
    // Set by hand, not counted from the findings. Numbers from 1000 up test the dot between
    // thousands; the awarded amount is in cents, so 1321513251 reads 13.215.132,51.
    summary.errors = 1000;
    summary.warnings = 1;
    summary.notes = 1;
    summary.lots = 1220;
    summary.awarded.add(1321513251);
    const std::string page = checkPage("a<b>.xml", summary, findings);

    EXPECT_EQ(count(page, "<details"), 3u);
    const std::size_t error = page.find("PARTE-SENZA-IDENTIFICATIVO");
    const std::size_t warning = page.find("CIG-RIPETUTO");
    const std::size_t note = page.find("CIG-ASSENTE");
    EXPECT_LT(error, warning);
    EXPECT_LT(warning, note);
    // The closing tag ties the match to the end of a cell, so this counts the rows listed: 200 of
    // 1000, which leaves the 800 of the next check.
    EXPECT_EQ(count(page, "senza identificativo</td>"), 200u);
    EXPECT_NE(page.find("Altre 800 segnalazioni di questo tipo non sono elencate qui"),
        std::string::npos);
    EXPECT_NE(page.find("<details><summary>"), std::string::npos); // the long group folded
    EXPECT_NE(page.find("1.000</span>"), std::string::npos);
    // A finding made in 12 lots: counted 12 times, shown once with every lot.
    EXPECT_NE(page.find("12</span><code>CIG-RIPETUTO"), std::string::npos);
    EXPECT_NE(page.find("<td>7<br>e altri 11</td>"), std::string::npos);
    EXPECT_NE(page.find("Tutti i lotti: 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18."),
        std::string::npos);
    EXPECT_NE(page.find("13.215.132,51 &euro;"), std::string::npos);
    EXPECT_NE(page.find("<td>1.220</td>"), std::string::npos);
    EXPECT_NE(page.find("<p class=\"verdict dati\">Lo schema ANAC (versione 1.1) accetta il file."
                        "<br>\nNei dati: 1.000 errori e "),
        std::string::npos);
    EXPECT_NE(page.find("&lt;&amp;&quot;&gt;"), std::string::npos);
    EXPECT_NE(page.find("a&lt;b&gt;.xml"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
}

// The line under a group counts the places of the findings it does not list:
// one made in several lots and listed tells all of them in its row.
TEST(CheckPage, TheLineUnderAGroupCountsOnlyWhatItDoesNotList)
{
    struct Case {
        const char* what;
        std::size_t shownPerKind;
        // Each number is how many further lots a finding has: 4 means one finding in 5 lots, 0 a
        // finding in a single lot.
        std::vector<std::size_t> alsoInLots; // of each finding, in order
        const char* more; // the line's start, or none
    };
    // The last case in numbers: {2, 1, 0} makes findings in 3, 2 and 1 lots. The first is listed
    // with its 3 lots; the other two leave 2 + 1 = 3 places, hence "Altre 3" and not 2.
    const Case cases[] = {
        {"one finding in 5 lots, listed", 200, {4}, nullptr},
        {"all listed", 3, {0, 0, 0}, nullptr},
        {"one single finding left out", 2, {0, 0, 0},
            "<p class=\"more\">Un'altra segnalazione di questo tipo non è elencata qui: "},
        {"a finding in 3 lots left out", 1, {0, 2},
            "<p class=\"more\">Altre 3 segnalazioni di questo tipo non sono elencate qui: "},
        {"the first listed in 3 lots, two left out in 2 and 1", 1, {2, 1, 0},
            "<p class=\"more\">Altre 3 segnalazioni di questo tipo non sono elencate qui: "},
    };
    for (const Case& c : cases) {
        CheckPageFindings findings(c.shownPerKind);
        std::size_t lot = 1;
        std::size_t places = 0;
        for (std::size_t others : c.alsoInLots) {
            Finding made = finding(kinds::CigRepeated, lot++, "ripetuto");
            for (std::size_t i = 0; i < others; ++i)
                made.alsoInLots.push_back(lot++);
            // The finding's own lot plus the others. The group's count takes listed and unlisted
            // places together, 3 + 2 + 1 = 6 in the last case.
            places += 1 + others;
            findings.add(made);
        }
        CheckSummary summary;
        summary.version = format::Version::V1_1;
        const std::string page = checkPage("a.xml", summary, findings);
        EXPECT_NE(page.find("<span class=\"count\">" + std::to_string(places) + "</span>"),
            std::string::npos)
            << c.what;
        if (c.more) {
            EXPECT_NE(page.find(c.more), std::string::npos) << c.what;
        }
        EXPECT_EQ(count(page, "<p class=\"more\">"), c.more ? 1u : 0u) << c.what;
        EXPECT_EQ(page.find("Altre 1 "), std::string::npos) << c.what;
    }
}

TEST(CheckPage, ValuesShowTheirBlanksAndTurnNoTextAround)
{
    // A blank is marked when it stands at either end of the value or next to another blank; a
    // single one between words stays plain. U+202E, which would turn the text after it around,
    // appears as its code. Its literal is split because the "b" after \xAE would be read as one
    // more hexadecimal digit.
    const struct {
        std::string value;
        std::string cell;
    } cases[] = {
        {"06-PROCEDURA DI  GARA",
            "<bdi>06-PROCEDURA DI<span class=\"sp\"> </span><span class=\"sp\"> </span>GARA</bdi>"},
        {" A B ", "<bdi><span class=\"sp\"> </span>A B<span class=\"sp\"> </span></bdi>"},
        {"a\xE2\x80\xAE"
         "b<",
            "<bdi>a[U+202E]b&lt;</bdi>"},
        {"", "<bdi></bdi>"},
    };
    for (const auto& c : cases) {
        CheckPageFindings findings;
        // The message quotes the value too, so the search for the raw U+202E further down covers
        // the message as well as the value's cell.
        Finding shown = finding(kinds::BadProcedure, 1, "Scrivere «" + c.value + "».");
        shown.value = c.value;
        findings.add(shown);
        const std::string page = checkPage("f.xml", CheckSummary(), findings, "");
        EXPECT_NE(page.find("<td class=\"value\">" + c.cell + "</td>"), std::string::npos)
            << c.value;
        EXPECT_EQ(page.find("\xE2\x80\xAE"), std::string::npos) << c.value;
    }
}

TEST(CheckPage, AFileThatIsNotWellFormedHasNoSummary)
{
    CheckPageFindings findings;
    findings.add(
        finding(kinds::NotWellFormed, 0, "In 'file:///a.xml' (line 2 pos 4): Premature end"));
    // The version stays unset, and that is what makes the page speak of a file that is not well
    // formed and leave out the summary.
    CheckSummary summary;
    summary.errors = 1;
    const std::string page = checkPage("a.xml", summary, findings);
    EXPECT_NE(page.find("Il file non è XML ben formato"), std::string::npos);
    EXPECT_EQ(page.find("Riepilogo"), std::string::npos);
    EXPECT_NE(page.find("Premature end"), std::string::npos);
}

TEST(CheckPage, LinksTheWorkbookBesideItWhenThereIsOne)
{
    CheckPageFindings findings;
    CheckSummary summary;
    summary.version = format::Version::V1_1;
    summary.schemaValid = true;
    // Without the fourth argument the page has no link at all, so the single link counted below
    // can only be the workbook's.
    EXPECT_EQ(checkPage("a.xml", summary, findings).find("<a href"), std::string::npos);
    const std::string page = checkPage("a.xml", summary, findings, "esitiX.xlsx");
    EXPECT_EQ(count(page, "<a href"), 1u);
    EXPECT_NE(page.find("<p class=\"workbook\"><a href=\"esitiX.xlsx\">"), std::string::npos);
    // Fixes the order on the page: the counts, then the link, then the summary's heading.
    EXPECT_LT(page.find("class=\"counts\""), page.find("class=\"workbook\""));
    EXPECT_LT(page.find("class=\"workbook\""), page.find("<h2>Riepilogo</h2>"));
}

} // namespace
} // namespace esiti
