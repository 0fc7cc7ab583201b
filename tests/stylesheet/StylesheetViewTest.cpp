#include "StylesheetView.h"

#include "Cli.h"
#include "Error.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace esiti {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr const char* xsltNamespace = "http://www.w3.org/1999/XSL/Transform";
constexpr const char* xmlSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

std::string stylesheetStartTag(const std::string& secondNamespace)
{
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"" + std::string(xsltNamespace) + "\" "
        + secondNamespace + ">";
}

const std::vector<std::string> esitiLines = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    stylesheetStartTag("xmlns:legge190=\"legge190_1_0\""),
    "",
    "<xsl:template match=\"/\">",
    "  <html>",
    "  <body>",
    "  <h2><xsl:value-of select=\"legge190:pubblicazione/metadata/abstract\"/></h2>",
    "   <font size=\"1\"><i>(Ultimo aggiornamento: <xsl:value-of "
    "select=\"legge190:pubblicazione/metadata/dataUltimoAggiornamentoDataset\"/>",
    "   - Anno Rif.: <xsl:value-of select=\"legge190:pubblicazione/metadata/annoRiferimento\"/>",
    "   - URL: <xsl:value-of select=\"legge190:pubblicazione/metadata/urlFile\"/>",
    "   )</i></font>",
    "    <br/>    ",
    "    <table border=\"1\">",
    "      <tr bgcolor=\"#9acd32\">",
    "        <th style=\"text-align:left\">CIG</th>",
    "        <th style=\"text-align:left\">C.F. SA</th>",
    "        <th style=\"text-align:left\">Oggetto</th>",
    "        <th style=\"text-align:left\">Proc.Scelta Contraente</th>",
    "        <th style=\"text-align:left\">Importo (aggiudicazione)</th>",
    "        <th style=\"text-align:left\">Somme liquidate</th>",
    "        <th style=\"text-align:left\">Data inizio</th>",
    "        <th style=\"text-align:left\">Data fine</th>",
    "      </tr>",
    "      <xsl:for-each select=\"legge190:pubblicazione/data/lotto\">",
    "      <tr>",
    "        <td><xsl:value-of select=\"cig\"/>&#160;</td>",
    "        <td><xsl:value-of select=\"strutturaProponente/codiceFiscaleProp\"/>&#160;</td>",
    "        <td><xsl:value-of select=\"oggetto\"/>&#160;</td>",
    "        <td><xsl:value-of select=\"sceltaContraente\"/>&#160;</td>",
    "        <td style=\"text-align:right\"><xsl:value-of "
    "select=\"importoAggiudicazione\"/>&#160;</td>",
    "        <td style=\"text-align:right\"><xsl:value-of "
    "select=\"importoSommeLiquidate\"/>&#160;</td>",
    "        <td><xsl:value-of select=\"tempiCompletamento/dataInizio\"/>&#160;</td>",
    "        <td><xsl:value-of select=\"tempiCompletamento/dataUltimazione\"/>&#160;</td>",
    "      </tr>",
    "      </xsl:for-each>",
    "    </table>",
    "  </body>",
    "  </html>",
    "</xsl:template>",
    "</xsl:stylesheet>",
};

const std::vector<std::string> indiceLines = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    stylesheetStartTag("xmlns:xsi=\"" + std::string(xmlSchemaInstance) + "\""),
    "",
    "<xsl:template match=\"/\">",
    "  <html>",
    "  <body>",
    "  <h2><xsl:value-of select=\"indici/metadata/abstract\"/></h2>",
    "   <font size=\"1\"><i>(Ultimo aggiornamento: <xsl:value-of "
    "select=\"indici/metadata/dataUltimoAggiornamentoIndice\"/>",
    "   - Anno Rif.: <xsl:value-of select=\"indici/metadata/annoRiferimento\"/>",
    "   - URL: <xsl:value-of select=\"indici/metadata/urlFile\"/>",
    "   )</i></font>",
    "    <br/>    ",
    "    <table border=\"1\">",
    "      <tr bgcolor=\"#9acd32\">",
    "        <th style=\"text-align:left\">ID</th>",
    "        <th style=\"text-align:left\">Link</th>",
    "        <th style=\"text-align:left\">Ultimo aggiornamento</th>",
    "      </tr>",
    "      <xsl:for-each select=\"indici/indice/dataset\">",
    "      <tr>",
    "        <td><xsl:value-of select=\"@id\"/>&#160;</td>",
    "        <td><xsl:value-of select=\"linkDataset\"/>&#160;</td>",
    "        <td><xsl:value-of select=\"dataUltimoAggiornamento\"/>&#160;</td>",
    "      </tr>",
    "      </xsl:for-each>",
    "    </table>",
    "  </body>",
    "  </html>",
    "</xsl:template>",
    "</xsl:stylesheet>",
};

TEST(StylesheetText, BothStylesheetsByteForByte)
{
    EXPECT_EQ(esitiLines.size(), 40u);
    EXPECT_EQ(indiceLines.size(), 30u);
    EXPECT_EQ(StylesheetText(Stylesheet::memEsitiXSL), test::crlfLines(esitiLines));
    EXPECT_EQ(StylesheetText(Stylesheet::memEsitiXSLD), test::crlfLines(esitiLines));
    EXPECT_EQ(StylesheetText(Stylesheet::memIndiceXSL), test::crlfLines(indiceLines));
    EXPECT_NE(
        StylesheetText(Stylesheet::memIndiceXSL).find("\r\n    <br/>    \r\n"), std::string::npos);
}

const std::string esitiReplacement
    = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
      "<?xml-stylesheet type=\"text/xsl\" href=\"esiti.xsl\"?>";
const std::string indiceReplacement = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                      "<?xml-stylesheet type=\"text/xsl\" href=\"indice.xsl\"?>";

TEST(TransformCopy, Cases)
{
    const std::string upper = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";
    const std::string plain = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string single = "<?xml version='1.0' encoding='UTF-8'?>";
    const std::string bom = "\xef\xbb\xbf";
    const struct {
        const char* name;
        ViewMode mode;
        std::string input;
        std::string expected;
    } cases[] = {
        {"upper-case UTF matches", ViewMode::Esiti, upper + "\r\n<r/>",
            esitiReplacement + "\r\n<r/>"},
        {"plain declaration does not match in esiti mode", ViewMode::Esiti, plain + "\n<r/>",
            plain + "\n<r/>"},
        {"plain declaration matches in indice mode", ViewMode::Indice, plain + "\n<indici/>",
            indiceReplacement + "\n<indici/>"},
        {"single quotes match in both modes", ViewMode::Esiti, single + "<r/>",
            esitiReplacement + "<r/>"},
        {"single quotes, indice", ViewMode::Indice, single + "<r/>", indiceReplacement + "<r/>"},
        {"no declaration", ViewMode::Esiti, "<r>\xc3\xa8</r>", "<r>\xc3\xa8</r>"},
        {"byte-order mark stays in front", ViewMode::Esiti, bom + upper + "<r/>",
            bom + esitiReplacement + "<r/>"},
        {"only the first occurrence", ViewMode::Esiti, upper + "<r>" + upper + "</r>",
            esitiReplacement + "<r>" + upper + "</r>"},
        {"both declarations", ViewMode::Esiti, upper + "\n" + single,
            esitiReplacement + "\n" + esitiReplacement},
        {"LF line ends stay", ViewMode::Esiti, upper + "\n<r>\n</r>\n",
            esitiReplacement + "\n<r>\n</r>\n"},
        {"a blank more does not match", ViewMode::Esiti,
            "<?xml version=\"1.0\"  encoding=\"utf-8\" standalone=\"no\"?>",
            "<?xml version=\"1.0\"  encoding=\"utf-8\" standalone=\"no\"?>"},
        {"empty file", ViewMode::Esiti, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransformCopy(c.input, c.mode), c.expected) << c.name;
}

TEST(WriteStylesheetView, WritesTheStylesheetThenTheCopy)
{
    TempDir dir;
    const std::string folder = dir.path().string() + "/";
    const std::string input
        = dir.write("in.xml", "<?xml version='1.0' encoding='UTF-8'?>\n<indici/>");
    dir.write("indice.xsl", "old");
    EXPECT_EQ(WriteStylesheetView(ViewMode::Indice, input, folder), folder + "indice.xml");
    EXPECT_EQ(test::readFile(folder + "indice.xsl"), StylesheetText(Stylesheet::memIndiceXSL));
    EXPECT_EQ(test::readFile(folder + "indice.xml"), indiceReplacement + "\n<indici/>");

    // A file that cannot be read: the stylesheet is written all the same.
    const std::string missing = dir.file("missing.xml");
    try {
        WriteStylesheetView(ViewMode::Esiti, missing, folder);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to open file \"" + missing + "\"");
    }
    EXPECT_TRUE(fs::exists(folder + "esiti.xsl"));
    EXPECT_FALSE(fs::exists(folder + "esiti.xml"));

    const std::string noFolder = dir.file("none") + "/";
    try {
        WriteStylesheetView(ViewMode::Esiti, input, noFolder);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to create file \"" + noFolder + "esiti.xsl\"");
    }
}

TEST(WriteStylesheetView, TheCommandLineWritesTheSameFiles)
{
    TempDir dir;
    const std::string input = dir.write(
        "in.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n<r/>");
    fs::create_directory(dir.path() / "out");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runCli({"--stylesheet-view", "esiti", input, "-d", dir.file("out")}, out, err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(
        test::readFile(dir.path() / "out" / "esiti.xsl"), StylesheetText(Stylesheet::memEsitiXSL));
    EXPECT_EQ(test::readFile(dir.path() / "out" / "esiti.xml"), esitiReplacement + "\r\n<r/>");

    std::ostringstream err2;
    EXPECT_EQ(runCli({"--stylesheet-view", "indice", dir.file("nope.xml"), "-d", dir.file("out")},
                  out, err2),
        1);
    EXPECT_EQ(err2.str(), "esiti-report: Unable to open file \"" + dir.file("nope.xml") + "\"\n");
    EXPECT_TRUE(fs::exists(dir.path() / "out" / "indice.xsl"));
}

// xsltproc applies the stylesheet that the copy's processing instruction names,
// as a browser would.
std::string transformed(const TempDir& dir, ViewMode mode, const std::string& xml)
{
    const std::string input = dir.write("input.xml", xml);
    const std::string copy = WriteStylesheetView(mode, input, dir.path().string() + "/");
    std::string output;
    if (FILE* pipe = popen(("xsltproc '" + copy + "' 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (std::size_t count = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, count);
        pclose(pipe);
    }
    return output;
}

struct Page {
    std::string heading;
    std::string smallLine;
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
};

Page pageOf(std::string html)
{
    for (const char* nbsp : {"&nbsp;", "&#160;"})
        for (std::size_t pos; (pos = html.find(nbsp)) != std::string::npos;)
            html.replace(pos, std::string(nbsp).size(), "\xc2\xa0");
    Page page;
    std::smatch match;
    if (std::regex_search(html, match, std::regex("<h2>([^<]*)</h2>")))
        page.heading = match[1];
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

TEST(StylesheetsInXsltproc, AnEsitiFileGivesItsHeadingSmallLineAndOneRowPerLot)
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
    ASSERT_EQ(page.rows.size(), 2u); // one row per lot, after the header row
    EXPECT_EQ(page.rows[0],
        (std::vector<std::string>{"A1" + nb, "001" + nb, "Lavori" + nb, "01-APERTA" + nb,
            "10.00" + nb, "5.00" + nb, "2024-01-01" + nb, "2024-02-01" + nb}));
    // A lot without most fields keeps all eight cells.
    EXPECT_EQ(
        page.rows[1], (std::vector<std::string>{"B2" + nb, nb, nb, nb, "7" + nb, nb, nb, nb}));
}

TEST(StylesheetsInXsltproc, ARootInAnotherNamespaceGivesNoRows)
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

TEST(StylesheetsInXsltproc, AnIndexFileGivesItsRows)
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
