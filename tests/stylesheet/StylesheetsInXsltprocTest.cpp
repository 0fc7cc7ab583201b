// The stylesheets in a real XSLT 1.0 processor: xsltproc applies the stylesheet
// that the copy's processing instruction names, as a browser would.
#include "StylesheetView.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace esiti {
namespace {

using test::TempDir;

// Returns what xsltproc prints for the copy that writeStylesheetView makes of the given XML. The
// command names no stylesheet, so xsltproc has to find it through the copy's processing
// instruction; the href is relative, which is why both files go to the same folder. Messages on
// standard error are part of the result, through 2>&1, and a pipe that cannot be opened gives an
// empty string.
std::string transformed(const TempDir& dir, ViewMode mode, const std::string& xml)
{
    const std::string input = dir.write("input.xml", xml);
    const std::string copy = writeStylesheetView(mode, input, dir.path().string() + "/");
    std::string output;
    if (FILE* pipe = popen(("xsltproc '" + copy + "' 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (std::size_t count = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, count);
        pclose(pipe);
    }
    return output;
}

// The visible text of a result page, without its tags. A part that the HTML lacks stays empty, so
// a failed transformation shows up as unequal fields.
struct Page {
    std::string heading;
    std::string smallLine;
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
};

Page pageOf(std::string html)
{
    // A no-break space may be written as a named entity, as a number or as its two UTF-8 bytes;
    // all end up as the bytes, the form that nb has. The search ends because the replacement
    // contains no entity.
    for (const char* nbsp : {"&nbsp;", "&#160;"})
        for (std::size_t pos; (pos = html.find(nbsp)) != std::string::npos;)
            html.replace(pos, std::string(nbsp).size(), "\xc2\xa0");
    Page page;
    std::smatch match;
    if (std::regex_search(html, match, std::regex("<h2>([^<]*)</h2>")))
        page.heading = match[1];
    // The stylesheet's line breaks and indents shrink to one blank each: the URL, a line break,
    // three blanks and the bracket become "y.xml )".
    if (std::regex_search(html, match, std::regex("<i>([^<]*)</i>")))
        page.smallLine = std::regex_replace(match[1].str(), std::regex("\\s+"), " ");
    const std::regex header("<th[^>]*>([^<]*)</th>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), header);
         it != std::sregex_iterator(); ++it)
        page.headers.push_back((*it)[1]);
    // Value rows only: the header row carries a colour.
    const std::regex row("<tr>([\\s\\S]*?)</tr>");
    const std::regex cell("<td[^>]*>([^<]*)</td>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), row);
         it != std::sregex_iterator(); ++it) {
        // A named copy, because the iterator over the cells points into this string for as long as
        // it runs.
        const std::string inner = (*it)[1];
        std::vector<std::string> cells;
        for (auto c = std::sregex_iterator(inner.begin(), inner.end(), cell);
             c != std::sregex_iterator(); ++c)
            cells.push_back((*c)[1]);
        page.rows.push_back(cells);
    }
    return page;
}

const std::string nb = "\xc2\xa0";

// Builds a file with two lots, the second holding only a CIG and an amount. The caller chooses the
// root's qualified name and the URI bound to legge190; the prefix other is declared in any case,
// so a root that uses it is still well-formed. The first lot has importoSommeLiquidate after the
// dates although its column comes before them, so the order of the cells must come from the
// stylesheet.
std::string esitiFile(const std::string& root, const std::string& rootNamespace)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n<" + root
        + " xmlns:legge190=\"" + rootNamespace
        + "\" xmlns:other=\"urn:other\">\n"
          "<metadata><abstract>Gare 2024</abstract><dataUltimoAggiornamentoDataset>2025-01-02"
          "</dataUltimoAggiornamentoDataset><annoRiferimento>2024</annoRiferimento>"
          "<urlFile>http://x/y.xml</urlFile></metadata>\n<data>"
          "<lotto><cig>A1</cig><strutturaProponente><codiceFiscaleProp>001</codiceFiscaleProp>"
          "</strutturaProponente><oggetto>Lavori</oggetto><sceltaContraente>01-APERTA</"
          "sceltaContraente>"
          "<importoAggiudicazione>10.00</"
          "importoAggiudicazione><tempiCompletamento><dataInizio>2024-01-01"
          "</dataInizio><dataUltimazione>2024-02-01</dataUltimazione></tempiCompletamento>"
          "<importoSommeLiquidate>5.00</importoSommeLiquidate></lotto>"
          "<lotto><cig>B2</cig><importoAggiudicazione>7</importoAggiudicazione></lotto>"
          "</data></"
        + root + ">\n";
}

class StylesheetsInXsltproc : public testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so a test that needs xsltproc has to use
    // this fixture.
    void SetUp() override
    {
#ifdef _WIN32
        GTEST_SKIP() << "Runs Linux's xsltproc, which a Windows program cannot start; the "
                        "Linux pass runs it";
#endif
    }
};

TEST_F(StylesheetsInXsltproc, AnEsitiFileGivesItsHeadingSmallLineAndOneRowPerLot)
{
    TempDir dir;
    const Page page = pageOf(
        transformed(dir, ViewMode::Esiti, esitiFile("legge190:pubblicazione", "legge190_1_0")));
    EXPECT_EQ(page.heading, "Gare 2024");
    EXPECT_EQ(page.smallLine,
        "(Ultimo aggiornamento: 2025-01-02 - Anno Rif.: 2024 - URL: http://x/y.xml )");
    EXPECT_EQ(page.headers,
        (std::vector<std::string>{"CIG", "C.F. SA", "Oggetto", "Proc.Scelta Contraente",
            "Importo (aggiudicazione)", "Somme liquidate", "Data inizio", "Data fine"}));
    // ASSERT ends the test here on a wrong count, as the indexing below would otherwise read past
    // the end.
    ASSERT_EQ(page.rows.size(), 2u); // one row per lot, after the header row
    EXPECT_EQ(page.rows[0],
        (std::vector<std::string>{"A1" + nb, "001" + nb, "Lavori" + nb, "01-APERTA" + nb,
            "10.00" + nb, "5.00" + nb, "2024-01-01" + nb, "2024-02-01" + nb}));
    // A lot without most fields keeps all eight cells.
    EXPECT_EQ(
        page.rows[1], (std::vector<std::string>{"B2" + nb, nb, nb, nb, "7" + nb, nb, nb, nb}));
}

// XPath compares namespace URIs, not prefixes. The three roots miss in different ways: a prefix
// bound to urn:other, no namespace at all, and the usual prefix bound to another URI. The template
// matches the document itself, so the fixed words and the eight headers still come out, but the
// selects find nothing.
TEST_F(StylesheetsInXsltproc, ARootInAnotherNamespaceGivesNoRows)
{
    for (const auto& [root, ns] :
        {std::pair<std::string, std::string>{"other:pubblicazione", "legge190_1_0"},
            {"pubblicazione", "legge190_1_0"}, {"legge190:pubblicazione", "urn:not-esiti"}}) {
        TempDir dir;
        const Page page = pageOf(transformed(dir, ViewMode::Esiti, esitiFile(root, ns)));
        EXPECT_EQ(page.heading, "") << root << " " << ns;
        EXPECT_EQ(page.smallLine, "(Ultimo aggiornamento: - Anno Rif.: - URL: )")
            << root << " " << ns;
        EXPECT_EQ(page.headers.size(), 8u) << root;
        EXPECT_TRUE(page.rows.empty()) << root;
    }
}

// The second dataset has no date, so its last cell holds only the no-break space that the
// stylesheet puts after each value.
TEST_F(StylesheetsInXsltproc, AnIndexFileGivesItsRows)
{
    TempDir dir;
    const Page page = pageOf(transformed(dir, ViewMode::Indice,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<indici><metadata><abstract>Indice "
        "2015</abstract>"
        "<dataUltimoAggiornamentoIndice>2016-01-31</"
        "dataUltimoAggiornamentoIndice><annoRiferimento>2015"
        "</annoRiferimento><urlFile>http://x/i.xml</urlFile></metadata><indice>"
        "<dataset "
        "id=\"ID_1\"><linkDataset>http://x/1.xml</linkDataset><dataUltimoAggiornamento>2016-01-30"
        "</dataUltimoAggiornamento></dataset><dataset "
        "id=\"ID_2\"><linkDataset>http://x/2.xml</linkDataset>"
        "</dataset></indice></indici>"));
    EXPECT_EQ(page.heading, "Indice 2015");
    EXPECT_EQ(page.smallLine,
        "(Ultimo aggiornamento: 2016-01-31 - Anno Rif.: 2015 - URL: http://x/i.xml )");
    EXPECT_EQ(page.headers, (std::vector<std::string>{"ID", "Link", "Ultimo aggiornamento"}));
    ASSERT_EQ(page.rows.size(), 2u);
    EXPECT_EQ(page.rows[0],
        (std::vector<std::string>{"ID_1" + nb, "http://x/1.xml" + nb, "2016-01-30" + nb}));
    EXPECT_EQ(page.rows[1], (std::vector<std::string>{"ID_2" + nb, "http://x/2.xml" + nb, nb}));
}

} // namespace
} // namespace esiti
