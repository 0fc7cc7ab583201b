// An esiti document read into the rows of the Lotti and Soggetti tables.
#include "TableReader.h"

#include "ByteSource.h"
#include "StreamingReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace esiti {
namespace {

// Each row as its cells joined by "|": texts as they are, numbers plain,
// amounts as "€N", dates as "dY-M-D", empty cells as nothing; the cells past the
// table's columns, which only the tables of many files show, apart.
class RowList : public TableSink {
public:
    // The width of the table is all that is kept; it decides where row() cuts a row in two.
    explicit RowList(const Table& table)
        : m_columns(table.columns.size())
    {
    }

    // Adds one entry to both lists on each call, even when nothing lies past the columns, so that
    // the same index means the same row in rows and in beyond.
    void row(std::span<const Cell> cells) override
    {
        // A row may have fewer cells than the table has columns. Without the minimum, first()
        // would be asked for more cells than there are, which is undefined behaviour; with it,
        // subspan() gets an empty rest.
        const std::size_t shown = std::min(cells.size(), m_columns);
        rows.push_back(joined(cells.first(shown)));
        beyond.push_back(joined(cells.subspan(shown)));
    }
    std::vector<std::string> rows;
    std::vector<std::string> beyond;

private:
    static std::string joined(std::span<const Cell> cells)
    {
        std::string line;
        for (const Cell& cell : cells) {
            // The address tells the first cell from the others, so the separator depends on
            // position and not on content: empty cells still get theirs, and a row ending in an
            // empty cell ends in "|".
            if (&cell != cells.data())
                line += '|';
            switch (cell.kind) {
            case CellKind::Empty:
                break;
            case CellKind::Text:
                line += cell.text;
                break;
            case CellKind::Number:
                // The cast drops the decimals that std::to_string would print for a double: lot 1
                // gives "1", not "1.000000".
                line += std::to_string(static_cast<long long>(cell.number));
                break;
            case CellKind::Amount: {
                // Room enough for valid amounts: the euro sign takes three bytes in UTF-8 and
                // 999999999999.99 another fifteen. A longer number would be cut, not written past
                // the end.
                char amount[32];
                std::snprintf(amount, sizeof amount, "€%.2f", cell.number);
                line += amount;
                break;
            }
            case CellKind::Date:
                // Month and day get no leading zero, so 2022-03-01 read as a date gives
                // "d2022-3-1", while a value that stayed text, such as 2022-13-01, shows as it was
                // written. An expected row thus tells the kind of a cell as well as its value.
                line += "d" + std::to_string(cell.date.year) + "-" + std::to_string(cell.date.month)
                    + "-" + std::to_string(cell.date.day);
                break;
            }
        }
        return line;
    }

    std::size_t m_columns;
};

struct Read {
    std::vector<std::string> lots;
    std::vector<std::string> parties;
    std::vector<std::string> partiesBeyond;
    ExportTotals totals;
    std::vector<MetadataItem> metadata;
};

// Runs a whole document through the reader. Both arguments are pasted in as markup, not escaped,
// so a test can pass comments and CDATA sections but has to keep the XML well formed.
Read read(const std::string& data, const std::string& metadata = "")
{
    const std::string xml = "<legge190:pubblicazione xmlns:legge190=\"legge190_1_0\"><metadata>"
        + metadata + "</metadata><data>" + data + "</data></legge190:pubblicazione>";
    RowList lots(lotTable);
    RowList parties(partyTable);
    NoProgress progress;
    // The reader is given the addresses of the two lists, which therefore have to outlive it.
    // Rows, totals and metadata are collected once streamDocument has returned, when the document
    // has been read to its end.
    TableReader reader(&lots, &parties, progress);
    MemoryBytes bytes(xml);
    streamDocument(bytes, "file:///t.xml", reader);
    return {lots.rows, parties.rows, parties.beyond, reader.totals(), reader.metadataItems()};
}

// One party as markup: the identifiers come as ready elements from code() and foreign(), joined
// when both are wanted, or as "" for a party without any. With an empty role the ruolo element is
// left out altogether.
std::string party(const std::string& tag, const std::string& identifiers, const std::string& name,
    const std::string& role = "")
{
    return "<" + tag + ">" + identifiers + "<ragioneSociale>" + name + "</ragioneSociale>"
        + (role.empty() ? "" : "<ruolo>" + role + "</ruolo>") + "</" + tag + ">";
}

std::string code(const std::string& value)
{
    return "<codiceFiscale>" + value + "</codiceFiscale>";
}

std::string foreign(const std::string& value)
{
    return "<identificativoFiscaleEstero>" + value + "</identificativoFiscaleEstero>";
}

TEST(TableReader, PartiesInFileOrderWithTheirGroupingAndWhetherTheyWon)
{
    // Winners are matched by identifier, ignoring case and surrounding blanks: " rssmra80a01h501u
    // " wins through RSSMRA80A01H501U, and DE1 through " de1". Eta shares GB9 with the winner
    // Theta but goes by its codice fiscale, so it did not win. Zeta has no identifier, so the last
    // cell stays empty instead of saying no.
    const Read result = read("<lotto><cig>C1</cig><partecipanti>"
                             "<raggruppamento>"
        + party("membro", code("11111111111"), "Alfa", "02-MANDATARIA")
        + party("membro", foreign("DE1"), "Beta", "01-MANDANTE") + "</raggruppamento>"
        + "<raggruppamento>" + party("membro", code("22222222222"), "Gamma", "04-CAPOGRUPPO")
        + party("membro", code("33333333333"), "Delta", "03-ASSOCIATA") + "</raggruppamento>"
        + party("partecipante", code(" rssmra80a01h501u "), "Epsilon")
        + party("partecipante", "", "Zeta")
        // The codice fiscale is the identifier when both are given.
        + party("partecipante", code("44444444444") + foreign("GB9"), "Eta")
        + "</partecipanti><aggiudicatari>"
        + party("aggiudicatario", code("RSSMRA80A01H501U"), "Epsilon")
        + "<aggiudicatarioRaggruppamento>" + party("membro", code("11111111111"), "Alfa")
        + party("membro", foreign(" de1"), "Beta") + "</aggiudicatarioRaggruppamento>"
        + party("aggiudicatario", foreign("GB9"), "Theta") + "</aggiudicatari></lotto>");
    // Identifiers are shown as written, blanks and case included, although they are compared
    // without them. Grouping numbers start again at 1 in the list of winners, and the cell for
    // having won is filled for participants alone.
    EXPECT_EQ(result.parties,
        (std::vector<std::string>{
            "1|C1|partecipante|1|11111111111||Alfa|02-MANDATARIA|sì",
            "1|C1|partecipante|1||DE1|Beta|01-MANDANTE|sì",
            "1|C1|partecipante|2|22222222222||Gamma|04-CAPOGRUPPO|no",
            "1|C1|partecipante|2|33333333333||Delta|03-ASSOCIATA|no",
            "1|C1|partecipante|| rssmra80a01h501u ||Epsilon||sì",
            "1|C1|partecipante||||Zeta||",
            "1|C1|partecipante||44444444444|GB9|Eta||no",
            "1|C1|aggiudicatario||RSSMRA80A01H501U||Epsilon||",
            "1|C1|aggiudicatario|1|11111111111||Alfa||",
            "1|C1|aggiudicatario|1|| de1|Beta||",
            "1|C1|aggiudicatario|||GB9|Theta||",
        }));
    // Two groupings and three single participants; two single winners and a grouping.
    EXPECT_EQ(result.lots, std::vector<std::string>{"1|C1|||||||||5|3|Epsilon; Alfa; Beta; Theta"});
    // A grouping counts as one here, however many members it has: 2 groupings + 3 single
    // participants = 5, though they fill seven rows.
    EXPECT_EQ(result.totals.participants, 5u);
    EXPECT_EQ(result.totals.winners, 3u);
}

// The parties the check sees too: every list of the lot, a grouping's members only.
TEST(TableReader, PartiesOfEveryListAndOnlyTheMembersOfAGrouping)
{
    // Beta takes part alone and wins as a member of a grouping: the identifier decides, not the
    // grouping. Intruso sits in the grouping under a tag other than membro and must leave no row.
    const Read result = read("<lotto><cig>C1</cig><partecipanti>"
        + party("partecipante", code("11111111111"), "Alfa") + "</partecipanti><partecipanti>"
        + party("partecipante", code("22222222222"), "Beta")
        + "</partecipanti><aggiudicatari><aggiudicatarioRaggruppamento>"
        + party("membro", code("22222222222"), "Beta", "02-MANDATARIA")
        + party("partecipante", "", "Intruso") + "</aggiudicatarioRaggruppamento>"
        + "</aggiudicatari></lotto>");
    EXPECT_EQ(result.parties,
        (std::vector<std::string>{
            "1|C1|partecipante||11111111111||Alfa||no",
            "1|C1|partecipante||22222222222||Beta||sì",
            "1|C1|aggiudicatario|1|22222222222||Beta|02-MANDATARIA|",
        }));
}

TEST(TableReader, LotsWithTheirFieldsCountsAndTotals)
{
    // The amounts come after the lists of parties in the XML, yet the party rows below carry them,
    // so a lot's party rows can be complete only once those later elements have been read.
    const std::string first = "<lotto><cig>Z1</cig><strutturaProponente>"
                              "<codiceFiscaleProp>00987650321</codiceFiscaleProp>"
                              "<denominazione>Comune</denominazione></strutturaProponente>"
                              "<oggetto>Strade</oggetto>"
                              "<sceltaContraente>01-PROCEDURA APERTA</sceltaContraente>"
                              "<partecipanti>"
        + party("partecipante", code("1"), "Alfa") + "</partecipanti><aggiudicatari>"
        + party("aggiudicatario", "", "") + "</aggiudicatari>"
        + "<importoAggiudicazione>1234.5</importoAggiudicazione><tempiCompletamento>"
          "<dataInizio>2022-03-01</dataInizio><dataUltimazione>2022-13-01</dataUltimazione>"
          "</tempiCompletamento><importoSommeLiquidate>1000</importoSommeLiquidate></lotto>";
    // Not lots: they take no row and no number.
    const std::string others = "<!-- nota --><altro><cig>X</cig></altro>";
    // The second lot has an amount that is not valid and one with blanks around it; the third has
    // nothing but an empty procedure and still takes a row and the number 3.
    const std::string second = "<lotto><sceltaContraente>01-PROCEDURA APERTA</sceltaContraente>"
                               "<importoAggiudicazione>1.234,56</importoAggiudicazione>"
                               "<importoSommeLiquidate> 0.50 </importoSommeLiquidate></lotto>"
                               "<lotto><sceltaContraente></sceltaContraente></lotto>";
    const Read result = read(first + others + second);
    EXPECT_EQ(result.lots,
        (std::vector<std::string>{
            "1|Z1|00987650321|Comune|Strade|01-PROCEDURA APERTA|€1234.50|d2022-3-1|2022-13-01|"
            "€1000.00|1|1|",
            "2|||||01-PROCEDURA APERTA|1.234,56|||€0.50|0|0|",
            "3||||||||||0|0|",
        }));
    // Each party's row carries its lot's amounts past the table's own columns.
    EXPECT_EQ(
        result.partiesBeyond, (std::vector<std::string>{"€1234.50|€1000.00", "€1234.50|€1000.00"}));
    EXPECT_EQ(result.totals.lots, 3u);
    // An amount that stayed text adds nothing: 1.234,56 is left out and 1234.50 remains. The paid
    // sums give 1000 + 0.50 = 1000.50.
    EXPECT_EQ(result.totals.awarded.decimalText(), "1234.50");
    EXPECT_EQ(result.totals.paid.decimalText(), "1000.50");
    // A lot with an empty procedure is counted under the empty key, so the counts add up to the
    // number of lots: 1 + 2 = 3.
    EXPECT_EQ(result.totals.procedures,
        (std::map<std::string, std::size_t>{{"", 1}, {"01-PROCEDURA APERTA", 2}}));
}

// Texts in several pieces are joined, each kept apart from the others of its row.
TEST(TableReader, TextsInPiecesAreJoined)
{
    // CDATA sections and comments split one text into several pieces. The codes show both risks:
    // "1" and "2" must become 12 to match the winner's code, and the next party's must be 3 alone,
    // with nothing left over from the party before.
    const Read result = read("<lotto><cig>A<![CDATA[B]]>C</cig><strutturaProponente>"
                             "<denominazione>Comune<![CDATA[ di ]]>Prova</denominazione>"
                             "</strutturaProponente><oggetto>Lavori<!-- x --> e servizi</oggetto>"
                             "<partecipanti>"
        + party("partecipante", code("1<![CDATA[2]]>"), "Al<![CDATA[fa]]>")
        + party("partecipante", code("3"), "Be<![CDATA[ta]]>") + "</partecipanti><aggiudicatari>"
        + party("aggiudicatario", code("12"), "Al<!---->fa")
        + party("aggiudicatario", code("3"), "Be<!---->ta") + "</aggiudicatari></lotto>");
    EXPECT_EQ(result.lots,
        std::vector<std::string>{"1|ABC||Comune di Prova|Lavori e servizi||||||2|2|Alfa; Beta"});
    EXPECT_EQ(result.parties,
        (std::vector<std::string>{
            "1|ABC|partecipante||12||Alfa||sì",
            "1|ABC|partecipante||3||Beta||sì",
            "1|ABC|aggiudicatario||12||Alfa||",
            "1|ABC|aggiudicatario||3||Beta||",
        }));
}

TEST(TableReader, MetadataInEitherSpelling)
{
    // The second spelling lacks an "l"; both must fill the same item.
    for (const std::string published : {"dataPubblicazioneDataset", "dataPubbicazioneDataset"}) {
        const Read result = read("",
            "<titolo>Esiti</titolo><" + published + ">2023-01-31</" + published
                + "><licenza>IODL</licenza>");
        // Eight items come back although the document gives three, so a position means the same
        // item whatever is absent. The assertion stops the test here, before the indexes up to 7
        // could reach past the end.
        ASSERT_EQ(result.metadata.size(), 8u);
        EXPECT_EQ(result.metadata[0].label, "Titolo");
        EXPECT_EQ(result.metadata[0].text, "Esiti");
        EXPECT_EQ(result.metadata[2].label, "Data di pubblicazione del dataset");
        EXPECT_TRUE(result.metadata[2].isDate);
        EXPECT_EQ(result.metadata[2].text, "2023-01-31") << published;
        // An element absent from the document keeps its place with an empty text.
        EXPECT_EQ(result.metadata[3].text, "");
        EXPECT_EQ(result.metadata[7].text, "IODL");
    }
}

} // namespace
} // namespace esiti
