/*
 * Checks the HTML table rows that BuildLotRows gives for one lot. Small helpers compose the lot's
 * XML, buildLot() parses it and returns the block of rows, and regex readers split that block back
 * into cells, which the tests compare with tables of expected values. The main row opens with nine
 * lot cells, followed by eight party cells; additional rows have the eight party cells alone.
 * Three kinds of filler must be kept apart: a placeholder between hash signs, three dashes, and
 * the two dashes of a row that exists just for a winner.
 */
#include "LotRows.h"

#include "ReferenceReader.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace esiti {
namespace {

using Row = std::vector<std::string>;

// The lot is the root element of the file. The block is returned as a string of its own, so it
// outlives the document and the temporary folder.
std::string buildLot(const std::string& lotXml)
{
    test::TempDir dir;
    const Document doc = readXmlFile(dir.write("lot.xml", lotXml));
    return BuildLotRows(doc.root());
}

// The cells of each table row of a block, the one inside a comment included:
// 17 in the main row (nine lot cells, four participant cells, the hidden winner
// number, three winner cells), 8 in each additional row.
std::vector<Row> tableRows(const std::string& block)
{
    // The lazy group ends each cell at its first closing tag, and the attribute part lets the cell
    // with the row span match. The dot does not match line ends, so a cell has to stand on one
    // line.
    static const std::regex cell("<td[^>]*>(.*?)</td>");
    std::vector<Row> rows;
    std::size_t start = block.find("<tr>");
    while (start != std::string::npos) {
        const std::size_t end = block.find("</tr>", start);
        // Without a closing tag, end is npos: the row then takes the rest of the block, and the
        // next search from npos finds nothing and ends the loop.
        const std::string row = block.substr(start, end - start);
        Row cells;
        // The iterator points into row and at the regex, so both must be named objects that
        // outlive it.
        for (auto it = std::sregex_iterator(row.begin(), row.end(), cell);
             it != std::sregex_iterator(); ++it)
            cells.push_back((*it)[1]);
        rows.push_back(cells);
        start = block.find("<tr>", end);
    }
    return rows;
}

// The eight participant and winner cells of every row.
std::vector<Row> partyRows(const std::string& block)
{
    std::vector<Row> rows = tableRows(block);
    // Just the first row carries the nine lot cells; 17 less 9 leaves the 8 that additional rows
    // have from the start. The first row must have at least nine cells for this erase.
    if (!rows.empty())
        rows.front().erase(rows.front().begin(), rows.front().begin() + 9);
    return rows;
}

// A block without rows makes at() throw, which fails the test. The resize drops the eight party
// cells; a row shorter than nine would be padded with empty strings.
Row lotCells(const std::string& block)
{
    Row cells = tableRows(block).at(0);
    cells.resize(9);
    return cells;
}

// The attribute has no quotes, so its value runs up to the closing bracket. A block without the
// attribute gives "none", which cannot be mistaken for an unfilled #rowspan#.
std::string rowSpan(const std::string& block)
{
    std::smatch match;
    const bool found = std::regex_search(block, match, std::regex("rowspan=([^>]*)>"));
    return found ? match[1].str() : "none";
}

// The arguments go into the XML as they are, so the caller must escape them. An empty role leaves
// out the ruolo element altogether instead of writing an empty one.
std::string party(const std::string& element, const std::string& taxCode, const std::string& name,
    const std::string& role = "")
{
    return "<" + element + "><codiceFiscale>" + taxCode + "</codiceFiscale><ragioneSociale>" + name
        + "</ragioneSociale>" + (role.empty() ? "" : "<ruolo>" + role + "</ruolo>") + "</" + element
        + ">";
}

std::string participant(const std::string& taxCode, const std::string& name)
{
    return party("partecipante", taxCode, name);
}

std::string winner(const std::string& taxCode, const std::string& name)
{
    return party("aggiudicatario", taxCode, name);
}

std::string member(const std::string& taxCode, const std::string& name, const std::string& role)
{
    return party("membro", taxCode, name, role);
}

// Both arguments are whole list elements, tags included. An empty string therefore means that the
// list is absent, which gives another result than a list without entries.
std::string lot(const std::string& participants, const std::string& winners)
{
    return "<lotto><cig>C</cig>" + participants + winners + "</lotto>";
}

// The same three members serve as participants and as winners, so a test can see that both sides
// keep the document's order.
const std::string threeMembers = member("M1", "Uno", "01-MANDANTE")
    + member("M2", "Due", "02-MANDATARIA") + member("M3", "Tre", "01-MANDANTE");

TEST(BuildLotRows, LotFields)
{
    const std::string all
        = "<cig>Z1&amp;2</cig>"
          "<strutturaProponente><codiceFiscaleProp>0011</codiceFiscaleProp>"
          "<denominazione>Comune &lt;di&gt; \"Bra\"</denominazione></strutturaProponente>"
          "<oggetto> Lavori  </oggetto><sceltaContraente>01-APERTA</sceltaContraente>"
          "<importoAggiudicazione>1.5</importoAggiudicazione>"
          "<tempiCompletamento><dataInizio>2024-01-01</dataInizio>"
          "<dataUltimazione>2024-12-31</dataUltimazione></tempiCompletamento>"
          "<importoSommeLiquidate>0.00</importoSommeLiquidate>";
    // A missing element leaves its placeholder, and a present but empty one gives an empty cell.
    // The two amounts differ: empty or blank text gives three dashes, while a child element
    // without text beside it gives an empty cell. The proposing body's two cells are filled by
    // position, not by name, so swapped children give swapped cells. Of repeated cig elements the
    // first counts, but of repeated start dates the last: A, then B, gives B.
    const struct {
        const char* name;
        std::string lotXml;
        Row expected;
    } cases[] = {
        {"all nine fields", "<lotto>" + all + "</lotto>",
            {"Z1&amp;2", "0011", "Comune &lt;di&gt; &quot;Bra&quot;", " Lavori  ", "01-APERTA",
                "1.5", "2024-01-01", "2024-12-31", "0.00"}},
        {"no fields", "<lotto/>",
            {"#cig#", "#strutturaProponenteCF#", "#strutturaProponenteDen#", "#oggetto#",
                "#sceltaContraente#", "#importoAggiudicazione#", "#dataInizio#", "#dataFine#",
                "#importoSommeLiquidate#"}},
        {"empty elements",
            "<lotto><cig/><strutturaProponente/><oggetto></oggetto><sceltaContraente/>"
            "<importoAggiudicazione/><tempiCompletamento/><importoSommeLiquidate>\n</"
            "importoSommeLiquidate></lotto>",
            {"", "", "", "", "", "---", "", "", "---"}},
        {"start date only, proposing body swapped",
            "<lotto><strutturaProponente><denominazione>Ente</denominazione>"
            "<codiceFiscaleProp>99</codiceFiscaleProp></strutturaProponente>"
            "<tempiCompletamento><dataInizio>A</dataInizio><x/><dataInizio>B</dataInizio>"
            "</tempiCompletamento></lotto>",
            {"#cig#", "Ente", "99", "#oggetto#", "#sceltaContraente#", "#importoAggiudicazione#",
                "B", "", "#importoSommeLiquidate#"}},
        {"single proposing child, element child without text",
            "<lotto><strutturaProponente><codiceFiscaleProp>77</codiceFiscaleProp></"
            "strutturaProponente>"
            "<importoAggiudicazione><x>1</x></importoAggiudicazione></lotto>",
            {"#cig#", "77", "", "#oggetto#", "#sceltaContraente#", "", "#dataInizio#", "#dataFine#",
                "#importoSommeLiquidate#"}},
        {"empty first proposing child, names differing in case, repeated fields",
            "<lotto><strutturaProponente><codiceFiscaleProp/><d>N</d></strutturaProponente>"
            "<CIG>no</CIG><Oggetto>no</Oggetto><cig>first</cig><cig>second</cig></lotto>",
            {"first", "", "N", "#oggetto#", "#sceltaContraente#", "#importoAggiudicazione#",
                "#dataInizio#", "#dataFine#", "#importoSommeLiquidate#"}},
        {"a comment as a lot", "<r><!-- comment --></r>",
            {"#cig#", "#strutturaProponenteCF#", "#strutturaProponenteDen#", "#oggetto#",
                "#sceltaContraente#", "#importoAggiudicazione#", "#dataInizio#", "#dataFine#",
                "#importoSommeLiquidate#"}},
    };
    for (const auto& c : cases) {
        std::string xml = c.lotXml;
        std::string block;
        // A comment cannot be the root of a document, so this case wraps it in an r element and
        // passes the root's first child. The document stays alive until the block is built.
        if (xml.starts_with("<r>")) {
            test::TempDir dir;
            const Document doc = readXmlFile(dir.write("c.xml", xml));
            block = BuildLotRows(*doc.root().child(0));
        } else {
            block = buildLot(xml);
        }
        EXPECT_EQ(lotCells(block), c.expected) << c.name;
    }
}

TEST(BuildLotRows, ALotWithoutChildrenIsTheTemplateWithDashesForParties)
{
    const std::string block = buildLot("<lotto/>");
    // With no aggiudicatari element the row span stays a placeholder, while the party cells of the
    // main row are filled with dashes even so.
    EXPECT_EQ(rowSpan(block), "#rowspan#");
    EXPECT_EQ(partyRows(block),
        (std::vector<Row>{{"---", "---", "---", "---", "---", "---", "---", "---"}}));
    EXPECT_EQ(block.find("#partecipante"), std::string::npos);
    // These bytes are fixed down to the carriage returns and the blank after the closing row tag.
    EXPECT_TRUE(block.starts_with("    <tr>\r\n      <td rowspan=#rowspan#>#cig#</td>\r\n"));
    EXPECT_TRUE(block.ends_with("    </tr> \r\n"));
}

TEST(BuildLotRows, ParticipantAndWinnerLayouts)
{
    // Party cells come in the order number, tax code, name and role, first for the participant and
    // then for the winner; the winner's number is the hidden cell and shows three dashes once
    // filled. A grouping uses one number for its members: two members and then a single
    // participant are numbered 1, 1, 2 with a span of 3. Of a tax code and a foreign one, the
    // later in the document fills the cell, even when it is an empty tax code. A role is shown for
    // grouping members but not for a single party.
    const struct {
        const char* name;
        std::string lotXml;
        std::string span;
        std::vector<Row> rows;
    } cases[] = {
        {"one participant, one winner",
            lot("<partecipanti>" + participant("P1", "Alfa") + "</partecipanti>",
                "<aggiudicatari>" + winner("P1", "Alfa") + "</aggiudicatari>"),
            "1", {{"1", "P1", "Alfa", "", "---", "P1", "Alfa", ""}}},
        {"two participants, one winner",
            lot("<partecipanti>" + participant("P1", "Alfa") + participant("P2", "Beta")
                    + "</partecipanti>",
                "<aggiudicatari>" + winner("P2", "Beta") + "</aggiudicatari>"),
            "2",
            {{"1", "P1", "Alfa", "", "---", "P2", "Beta", ""},
                {"2", "P2", "Beta", "", "---", "---", "---", "---"}}},
        {"a grouping wins",
            lot("<partecipanti><raggruppamento>" + threeMembers
                    + "</raggruppamento></partecipanti>",
                "<aggiudicatari><aggiudicatarioRaggruppamento>" + threeMembers
                    + "</aggiudicatarioRaggruppamento></aggiudicatari>"),
            "3",
            {{"1", "M1", "Uno", "01-MANDANTE", "---", "M1", "Uno", "01-MANDANTE"},
                {"1", "M2", "Due", "02-MANDATARIA", "---", "M2", "Due", "02-MANDATARIA"},
                {"1", "M3", "Tre", "01-MANDANTE", "---", "M3", "Tre", "01-MANDANTE"}}},
        {"a winning grouping larger than the participants",
            lot("<partecipanti>" + participant("P1", "Alfa") + participant("P2", "Beta")
                    + "</partecipanti>",
                "<aggiudicatari><aggiudicatarioRaggruppamento>" + threeMembers
                    + "</aggiudicatarioRaggruppamento></aggiudicatari>"),
            "3",
            {{"1", "P1", "Alfa", "", "---", "M1", "Uno", "01-MANDANTE"},
                {"2", "P2", "Beta", "", "---", "M2", "Due", "02-MANDATARIA"},
                {"--", "--", "--", "--", "---", "M3", "Tre", "01-MANDANTE"}}},
        {"no participants, a winning grouping of two",
            lot("<partecipanti/>",
                "<aggiudicatari><aggiudicatarioRaggruppamento>" + member("M1", "Uno", "R1")
                    + member("M2", "Due", "R2")
                    + "</aggiudicatarioRaggruppamento></aggiudicatari>"),
            "2",
            {{"---", "---", "---", "---", "---", "M1", "Uno", "R1"},
                {"--", "--", "--", "--", "---", "M2", "Due", "R2"}}},
        {"empty lists", lot("<partecipanti/>", "<aggiudicatari/>"), "1",
            {{"---", "---", "---", "---", "---", "---", "---", "---"}}},
        {"a grouping of two, then a single participant",
            lot("<partecipanti><raggruppamento>" + member("M1", "Uno", "R1")
                    + member("M2", "Due", "R2") + "</raggruppamento>" + participant("P1", "Alfa")
                    + "</partecipanti>",
                "<aggiudicatari/>"),
            "3",
            {{"1", "M1", "Uno", "R1", "---", "---", "---", "---"},
                {"1", "M2", "Due", "R2", "---", "---", "---", "---"},
                {"2", "P1", "Alfa", "", "---", "---", "---", "---"}}},
        {"foreign id without text, a role on a single participant, later tax code wins",
            lot("<partecipanti><partecipante><identificativoFiscaleEstero/><ragioneSociale>GmbH</"
                "ragioneSociale>"
                "<ruolo>R</ruolo></partecipante></partecipanti>",
                "<aggiudicatari><aggiudicatario><codiceFiscale>1</"
                "codiceFiscale><identificativoFiscaleEstero>DE9"
                "</identificativoFiscaleEstero></aggiudicatario></aggiudicatari>"),
            "1", {{"1", "---", "GmbH", "", "---", "DE9", "", ""}}},
        {"a member's role is shown, an empty tax code after a foreign one empties the cell",
            lot("<partecipanti><raggruppamento><membro><ruolo>R</ruolo><ragioneSociale>N"
                "</ragioneSociale><identificativoFiscaleEstero>DE1</identificativoFiscaleEstero>"
                "<codiceFiscale/></membro></raggruppamento></partecipanti>",
                "<aggiudicatari/>"),
            "1", {{"1", "", "N", "R", "---", "---", "---", "---"}}},
        {"no aggiudicatari element",
            lot("<partecipanti>" + participant("P1", "Alfa") + participant("P2", "Beta")
                    + "</partecipanti>",
                ""),
            "#rowspan#",
            {{"1", "P1", "Alfa", "", "---", "---", "---", "---"},
                {"2", "P2", "Beta", "", "#aggiudicatarioNum1#", "#aggiudicatarioCF1#",
                    "#aggiudicatarioRagSoc1#", "#aggiudicatarioRuolo1#"}}},
        // The row span counts the participants written, so a main row left without one
        // is not counted: a known limit of the row span rule.
        {"other children keep their place in the numbering",
            lot("<partecipanti><!-- c -->" + participant("P1", "Alfa")
                    + "<raggruppamento/></partecipanti>",
                "<aggiudicatari/>"),
            "1",
            {{"---", "---", "---", "---", "---", "---", "---", "---"},
                {"2", "P1", "Alfa", "", "---", "---", "---", "---"}}},
        // More winners than rows: each later winner gets a row of its own.
        {"one participant, two winners",
            lot("<partecipanti>" + participant("P1", "Alfa") + "</partecipanti>",
                "<aggiudicatari>" + winner("W1", "Uno") + winner("W2", "Due") + "</aggiudicatari>"),
            "2",
            {{"1", "P1", "Alfa", "", "---", "W1", "Uno", ""},
                {"--", "--", "--", "--", "---", "W2", "Due", ""}}},
        {"no participants, three winners",
            lot("<partecipanti/>",
                "<aggiudicatari>" + winner("W1", "Uno") + winner("W2", "Due") + winner("W3", "Tre")
                    + "</aggiudicatari>"),
            "3",
            {{"---", "---", "---", "---", "---", "W1", "Uno", ""},
                {"--", "--", "--", "--", "---", "W2", "Due", ""},
                {"--", "--", "--", "--", "---", "W3", "Tre", ""}}},
        // The first winner written goes into the main row, whatever stands before it.
        {"a comment and an empty grouping before the winners",
            lot("<partecipanti>" + participant("P1", "Alfa") + participant("P2", "Beta")
                    + "</partecipanti>",
                "<aggiudicatari><!-- c --><aggiudicatarioRaggruppamento/>" + winner("W1", "Uno")
                    + "<aggiudicatarioRaggruppamento>" + member("M1", "Dos", "R")
                    + "</aggiudicatarioRaggruppamento></aggiudicatari>"),
            "2",
            {{"1", "P1", "Alfa", "", "---", "W1", "Uno", ""},
                {"2", "P2", "Beta", "", "---", "M1", "Dos", "R"}}},
    };
    // Cases are independent and EXPECT does not stop the loop, so one run reports each failing
    // case by name.
    for (const auto& c : cases) {
        const std::string block = buildLot(c.lotXml);
        EXPECT_EQ(rowSpan(block), c.span) << c.name;
        EXPECT_EQ(partyRows(block), c.rows) << c.name;
    }
}

// Additional rows number their winner placeholders from 1, so the second of 11 rows has number 1
// and the last has number 10. The second winner must fill number 1 and leave number 10 alone,
// although the two names begin alike.
TEST(BuildLotRows, NumberedPlaceholdersOfRowOneNeverTouchRowTen)
{
    std::string participants;
    for (int i = 1; i <= 11; ++i)
        participants += participant('P' + std::to_string(i), "N");
    const std::string block = buildLot(lot("<partecipanti>" + participants + "</partecipanti>",
        "<aggiudicatari>" + winner("W1", "A") + winner("W2", "B") + "</aggiudicatari>"));
    const std::vector<Row> rows = partyRows(block);
    ASSERT_EQ(rows.size(), 11u);
    // W1 goes to the main row, so W2 lands here, beside the second participant.
    EXPECT_EQ(rows[1], (Row{"2", "P2", "N", "", "---", "W2", "B", ""}));
    // This row would show W2 if a replacement for number 1 also reached number 10.
    EXPECT_EQ(rows[10], (Row{"11", "P11", "N", "", "---", "---", "---", "---"}));
    EXPECT_EQ(rowSpan(block), "11");
    // Since the aggiudicatari element is present, rows without a winner end with dashes and no
    // placeholder may remain.
    EXPECT_EQ(block.find("#aggiudicatario"), std::string::npos);
    EXPECT_EQ(block.find("#partecipante"), std::string::npos);
}

// An additional row's exact bytes: its participant cells escaped, its winner
// cells left under placeholders numbered with the row's number when nothing fills them.
TEST(BuildLotRows, AnAdditionalRowFillsItsParticipantCellsAndNumbersItsWinnerCells)
{
    // The parser turns the escaped name into plain characters and the builder escapes them again.
    // The quotation marks, plain in the input, come out escaped as well. The empty second argument
    // leaves out the winners' element, so the placeholders stay.
    const std::string block = buildLot(lot("<partecipanti>" + participant("P1", "Alfa")
            + participant("A&amp;B", "&lt;x&gt; \"r\"") + "</partecipanti>",
        ""));
    // The main row is indented by one blank more, so its start contains this pattern too.
    // Searching from the end finds the additional row instead.
    const std::size_t second = block.rfind("   <tr>\r\n");
    ASSERT_NE(second, std::string::npos);
    // Comparing up to the end of the block also proves that nothing follows the additional row.
    // Its winner cells carry number 1 although the participant's number is 2, because the main row
    // is not counted.
    EXPECT_EQ(block.substr(second),
        "   <tr>\r\n"
        "      <td>2</td>\r\n"
        "      <td>A&amp;B</td>\r\n"
        "      <td>&lt;x&gt; &quot;r&quot;</td>\r\n"
        "      <td></td>\r\n"
        "<!--      <td>#aggiudicatarioNum1#</td>-->\r\n"
        "      <td>#aggiudicatarioCF1#</td>\r\n"
        "      <td>#aggiudicatarioRagSoc1#</td>\r\n"
        "      <td>#aggiudicatarioRuolo1#</td>\r\n"
        "    </tr> \r\n");
}

} // namespace
} // namespace esiti
