/*
 * Checks the built-in stylesheets and the viewing copy of an XML file that names one of them. The
 * expected stylesheets are spelled out line by line and compared whole, so even a changed blank
 * fails a test. Further tests take strings through transformCopy, then real files through
 * writeStylesheetView, and last the same work through runCli. The constants are shared and built
 * before main runs, while each test that writes files makes its own TempDir.
 */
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

// The caller passes the second namespace as a whole attribute, prefix and quotes included. This
// runs while the lists below are initialised, which works because xsltNamespace is constexpr and
// needs no initialisation at run time.
std::string stylesheetStartTag(const std::string& secondNamespace)
{
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"" + std::string(xsltNamespace) + "\" "
        + secondNamespace + ">";
}

// One entry is one line of the stylesheet, without its line end. Two literals with no comma
// between them form a single entry, as in the "Ultimo aggiornamento" line and the two
// right-aligned cells. Blanks count, also those at the end of a line.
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

// The paths here carry no prefix, unlike the legge190 ones above, so they match elements in no
// namespace. The first cell reads the attribute id, the other two read child elements.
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
    // Guards the expected lists themselves: a forgotten comma would join two neighbouring entries
    // without a compile error, and the count would drop to 39 or 29.
    EXPECT_EQ(esitiLines.size(), 40u);
    EXPECT_EQ(indiceLines.size(), 30u);
    EXPECT_EQ(stylesheetText(Stylesheet::memEsitiXSL), test::crlfLines(esitiLines));
    EXPECT_EQ(stylesheetText(Stylesheet::memEsitiXSLD), test::crlfLines(esitiLines));
    EXPECT_EQ(stylesheetText(Stylesheet::memIndiceXSL), test::crlfLines(indiceLines));
    // Looks for the blanks around the br line in the program's text itself, so trimming them from
    // both the stylesheet and the list above would still fail.
    EXPECT_NE(
        stylesheetText(Stylesheet::memIndiceXSL).find("\r\n    <br/>    \r\n"), std::string::npos);
}

// What a copy holds in place of the XML declaration: a declaration and the instruction that names
// the stylesheet, joined by CR LF whatever line ends the input has. No line end follows the
// instruction, because the input's own comes next.
const std::string esitiReplacement
    = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
      "<?xml-stylesheet type=\"text/xsl\" href=\"esiti.xsl\"?>";
// Differs from the esiti form in its upper-case UTF-8 and the lack of standalone. The href is a
// bare file name, so the stylesheet must lie beside the copy.
const std::string indiceReplacement = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                      "<?xml-stylesheet type=\"text/xsl\" href=\"indice.xsl\"?>";

TEST(TransformCopy, Cases)
{
    // The modes accept different declarations: the cases expect plain to be replaced in indice
    // mode but not in esiti mode, and single in both.
    const std::string upper = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";
    const std::string plain = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string single = "<?xml version='1.0' encoding='UTF-8'?>";
    const std::string bom = "\xef\xbb\xbf";
    // A row whose input equals its expected text is one where nothing may change, such as a
    // missing declaration or an empty file. With both declarations present each form is replaced
    // once, so the replacement appears twice; a second occurrence of the same form stays as it
    // was.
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
        EXPECT_EQ(transformCopy(c.input, c.mode), c.expected) << c.name;
}

TEST(WriteStylesheetView, WritesTheStylesheetThenTheCopy)
{
    TempDir dir;
    const std::string folder = dir.path().string() + "/";
    const std::string input
        = dir.write("in.xml", "<?xml version='1.0' encoding='UTF-8'?>\n<indici/>");
    // An older stylesheet already lies there, so the call has to replace its content, not keep it.
    dir.write("indice.xsl", "old");
    EXPECT_EQ(writeStylesheetView(ViewMode::Indice, input, folder), folder + "indice.xml");
    EXPECT_EQ(test::readFile(folder + "indice.xsl"), stylesheetText(Stylesheet::memIndiceXSL));
    EXPECT_EQ(test::readFile(folder + "indice.xml"), indiceReplacement + "\n<indici/>");

    // A file that cannot be read: the stylesheet is written all the same.
    const std::string missing = dir.file("missing.xml");
    try {
        writeStylesheetView(ViewMode::Esiti, missing, folder);
        // Reached only when nothing was thrown; without it, a call that wrongly succeeds would
        // pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to open file \"" + missing + "\"");
    }
    // The first call wrote only the indice pair, so esiti.xsl can come only from the call that
    // failed.
    EXPECT_TRUE(fs::exists(folder + "esiti.xsl"));
    EXPECT_FALSE(fs::exists(folder + "esiti.xml"));

    // The input is readable this time, so the error must come from the output side. The message
    // names esiti.xsl, the first file to be written.
    const std::string noFolder = dir.file("none") + "/";
    try {
        writeStylesheetView(ViewMode::Esiti, input, noFolder);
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
        test::readFile(dir.path() / "out" / "esiti.xsl"), stylesheetText(Stylesheet::memEsitiXSL));
    EXPECT_EQ(test::readFile(dir.path() / "out" / "esiti.xml"), esitiReplacement + "\r\n<r/>");

    // A fresh stream, so that this message is compared alone. The command line adds the program's
    // name in front of the error and the reason behind it, and returns 1.
    std::ostringstream err2;
    EXPECT_EQ(runCli({"--stylesheet-view", "indice", dir.file("nope.xml"), "-d", dir.file("out")},
                  out, err2),
        1);
    EXPECT_EQ(err2.str(),
        "esiti-report: Unable to open file \"" + dir.file("nope.xml")
            + "\": no such file or folder\n");
    EXPECT_TRUE(fs::exists(dir.path() / "out" / "indice.xsl"));
}

} // namespace
} // namespace esiti
