#include "Templates.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace esiti {
namespace {

// The templates line by line, as the report must show them.
const std::vector<std::string> memHeaderLines = {
    "<html>",
    "<head>",
    "  <title>Pelmora</title>",
    "  <meta charset=\"UTF-8\">",
    "</head>",
    "<body>",
    "  <img src=\"./esitix.jpg\" alt=\"ORVA / ZADE\">",
    "  <br>",
    "  <font face=\"Arial\">",
    "  <b>Visualizzazione file esiti ANAC in formato tabellare</b>",
    "  <br>",
    "  <i>Titolo: #titolo#</i><br>",
    "  <i>Abstract: #abstract#</i><br>",
    "  <i>Data pubblicazione dataset: #dataPubbicazioneDataset#</i><br>",
    "  <i>Ente pubblicatore: #entePubblicatore#</i><br>",
    "  <i>Data ultimo aggiornamento dataset: #dataUltimoAggiornamentoDataset#</i><br>",
    "  <i>Anno Riferimento: #annoRiferimento#</i><br>",
    "  <i>URL: #urlFile#</i><br>",
    "  <i>Licenza: #licenza#</i>",
    "  <br>",
    "  <table border=1 cellpadding=0 cellspacing=0>",
    "    <tr>",
    "      <td rowspan=2>CIG</td>",
    "      <td rowspan=2>Codice Fiscale</td>",
    "      <td rowspan=2>Stazione Appaltante - Centro di Costo</td>",
    "      <td rowspan=2>Oggetto</td>",
    "      <td rowspan=2>Scelta del contraente</td>",
    "      <td rowspan=2>Importo agg.</td>",
    "      <td rowspan=2>Data inizio</td>",
    "      <td rowspan=2>Data fine</td>",
    "      <td rowspan=2>Somme liquidate</td>",
    "      <td colspan=4>PARTECIPANTI</td>",
    "      <td colspan=3>AGGIUDICATARIO</td>",
    "    </tr>",
    "    <tr>",
    "      <td>N.</td>",
    "      <td>Cod.Fisc.</td>",
    "      <td>Ragione Sociale</td>",
    "      <td>Ruolo</td>",
    "<!--      <td>N.</td>-->",
    "      <td>Cod.Fisc.</td>",
    "      <td>Ragione Sociale</td>",
    "      <td>Ruolo</td>",
    "    </tr>",
};

const std::vector<std::string> memBodyTemplateLines = {
    "    <tr>",
    "      <td rowspan=#rowspan#>#cig#</td>",
    "      <td rowspan=#rowspan#>#strutturaProponenteCF#</td>",
    "      <td rowspan=#rowspan#>#strutturaProponenteDen#</td>",
    "      <td rowspan=#rowspan#>#oggetto#</td>",
    "      <td rowspan=#rowspan#>#sceltaContraente#</td>",
    "      <td rowspan=#rowspan#>#importoAggiudicazione#</td>",
    "      <td rowspan=#rowspan#>#dataInizio#</td>",
    "      <td rowspan=#rowspan#>#dataFine#</td>",
    "      <td rowspan=#rowspan#>#importoSommeLiquidate#</td>",
    "      <td>#partecipanteNum#</td>",
    "      <td>#partecipanteCF#</td>",
    "      <td>#partecipanteRagSoc#</td>",
    "      <td>#partecipanteRuolo#</td>",
    "<!--      <td>#aggiudicatarioNum#</td>-->",
    "      <td>#aggiudicatarioCF#</td>",
    "      <td>#aggiudicatarioRagSoc#</td>",
    "      <td>#aggiudicatarioRuolo#</td>",
    "    </tr> ",
};

const std::vector<std::string> memBodyTemplateAPLines = {
    "   <tr>",
    "      <td>#partecipanteNum#</td>",
    "      <td>#partecipanteCF#</td>",
    "      <td>#partecipanteRagSoc#</td>",
    "      <td>#partecipanteRuolo#</td>",
    "<!--      <td>#aggiudicatarioNum#</td>-->",
    "      <td>#aggiudicatarioCF#</td>",
    "      <td>#aggiudicatarioRagSoc#</td>",
    "      <td>#aggiudicatarioRuolo#</td>",
    "    </tr> ",
};

const std::vector<std::string> memFooterLines = {
    "",
    "  </table>",
    "  </font>",
    "</body>",
    "</html>",
};

TEST(TemplateText, EveryTemplateIsExactlyItsLinesEachEndedByCrLf)
{
    const struct {
        Template which;
        const std::vector<std::string>& lines;
        std::size_t lineCount;
    } cases[] = {
        {Template::memHeader, memHeaderLines, 44},
        {Template::memBodyTemplate, memBodyTemplateLines, 19},
        {Template::memBodyTemplateAP, memBodyTemplateAPLines, 10},
        {Template::memFooter, memFooterLines, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.lines.size(), c.lineCount);
        EXPECT_EQ(TemplateText(c.which), test::crlfLines(c.lines));
    }
}

TEST(TemplateText, KeepsTheBlanksAtBothEnds)
{
    EXPECT_EQ(
        TemplateText(Template::memFooter), "\r\n  </table>\r\n  </font>\r\n</body>\r\n</html>\r\n");
    const std::string body = TemplateText(Template::memBodyTemplate);
    EXPECT_TRUE(body.ends_with("\r\n    </tr> \r\n"));
    EXPECT_TRUE(TemplateText(Template::memBodyTemplateAP).starts_with("   <tr>\r\n"));
    EXPECT_TRUE(TemplateText(Template::memHeader).ends_with("\r\n    </tr>\r\n"));
}

TEST(TemplateText, EveryCallGivesAFreshCopy)
{
    std::string first = TemplateText(Template::memBodyTemplate);
    first = ReplacePlaceholder(first, "#cig#", "X");
    EXPECT_NE(TemplateText(Template::memBodyTemplate).find("#cig#"), std::string::npos);
}

TEST(ReplacePlaceholder, Cases)
{
    const struct {
        const char* text;
        const char* placeholder;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"a #cig# b #cig#", "#cig#", "X", "a X b X"},
        {"#CIG# #Cig# #cIg#", "#cig#", "1", "1 1 1"},
        {"#cig#", "#CIG#", "v", "v"},
        // Inserted text is never searched again.
        {"#a#", "#a#", "#a##a#", "#a##a#"},
        // Left to right without overlaps.
        {"#a#a#a#", "#a#", "X", "XaX"},
        // Row 1's numbered placeholder never matches row 10's.
        {"#aggiudicatarioCF1# #aggiudicatarioCF10#", "#aggiudicatarioCF1#", "Z",
            "Z #aggiudicatarioCF10#"},
        {"no match here", "#cig#", "X", "no match here"},
        {"x#cig#y", "#cig#", "", "xy"},
        {"", "#cig#", "X", ""},
        {"#ci", "#cig#", "X", "#ci"},
        // Only ASCII letters fold: other bytes match only themselves.
        {"#\xc3\xa0# #\xc3\x80#", "#\xc3\xa0#", "a", "a #\xc3\x80#"},
        {"[x] [X]", "[x]", "y", "y y"},
        {"text", "", "X", "text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplacePlaceholder(c.text, c.placeholder, c.replacement), c.expected)
            << c.text << " / " << c.placeholder;
}

TEST(ReplacePlaceholder, ReplacesAllNineRowSpansOfTheMainRow)
{
    const std::string text
        = ReplacePlaceholder(TemplateText(Template::memBodyTemplate), "#rowspan#", "3");
    EXPECT_EQ(text.find("#rowspan#"), std::string::npos);
    std::size_t count = 0;
    for (std::size_t pos = text.find("rowspan=3>"); pos != std::string::npos;
         pos = text.find("rowspan=3>", pos + 1))
        ++count;
    EXPECT_EQ(count, 9u);
}

TEST(ReplacePlaceholder, AValueHoldingAnotherPlaceholderIsReplacedLater)
{
    std::string text = "#titolo# #abstract#";
    text = substituteValue(text, "#titolo#", "see #ABSTRACT#");
    text = substituteValue(text, "#abstract#", "A");
    EXPECT_EQ(text, "see A A");
}

} // namespace
} // namespace esiti
