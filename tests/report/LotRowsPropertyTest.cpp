// The linear-time block builder against the whole-text reference on random lots.
#include "LotRows.h"

#include "RandomPicks.h"
#include "ReferenceReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace esiti {
namespace {

// Builds lots whose fields are missing, repeated or out of order. With withHash set, values can
// also look like the template's placeholders, the input on which substitution over the whole text
// and a direct builder are most likely to part.
class RandomLot {
public:
    explicit RandomLot(unsigned seed, bool withHash)
        : m_picks(seed)
        , m_withHash(withHash)
    {
    }

    std::string lot()
    {
        std::string xml = "<lotto>";
        // With no field picked the lot is empty, which leaves the template's placeholders in
        // place.
        for (int i = m_picks.between(0, 9); i > 0; --i)
            xml += field();
        return xml + "</lotto>";
    }

private:
    std::string value()
    {
        // The dashes are the same text the report writes into cells that have no party, so here
        // they occur as real values too.
        static const std::vector<std::string> plain = {"", "A1", "Rossi &amp; C.", "&lt;b&gt;",
            "\"q\"", "citt\xc3\xa0", " blank ", "--", "---", "1"};
        // Some are placeholder names, some differ from one in case or number, and some are just
        // stray hash signs. The names ending in CF1 and CF10 share a beginning, so a match that
        // ignores the closing hash would confuse them.
        static const std::vector<std::string> hashed = {"#cig#", "#rowspan#", "#ROWSPAN#",
            "#aggiudicatarioCF1#", "#aggiudicatarioCF10#", "#partecipanteNum#", "a#b", "#",
            "#aggiudicatarioRagSoc2#", "x#dataFine#y", "#aggiudicatarioNum0#"};
        if (m_withHash && m_picks.between(0, 3) == 0)
            return m_picks.oneOf(hashed);
        return m_picks.oneOf(plain);
    }

    // An element can be empty, hold just a comment, or hold text, and that text may itself be the
    // empty string.
    std::string element(const std::string& name)
    {
        switch (m_picks.between(0, 5)) {
        case 0:
            return "<" + name + "/>";
        case 1:
            return "<" + name + "><!--c--></" + name + ">";
        default:
            return "<" + name + ">" + value() + "</" + name + ">";
        }
    }

    // Fields are drawn independently, so a party can have both tax codes, the same one twice, or
    // none.
    std::string party(const std::string& name, bool withRole)
    {
        std::string xml = "<" + name + ">";
        for (int i = m_picks.between(0, 4); i > 0; --i) {
            static const std::vector<std::string> fields = {
                "codiceFiscale", "identificativoFiscaleEstero", "ragioneSociale", "ruolo", "altro"};
            const std::string& field = fields[m_picks.between(0, withRole ? 4 : 3)];
            xml += element(field);
        }
        return xml + "</" + name + ">";
    }

    std::string list(const std::string& name, const std::string& single, const std::string& group)
    {
        std::string xml = "<" + name + ">";
        for (int i = m_picks.between(0, 6); i > 0; --i) {
            // Comments and unknown elements stand among the parties because they too take a place
            // in the numbering. A group may end up without members.
            switch (m_picks.between(0, 9)) {
            case 0:
                xml += "<!--x-->";
                break;
            case 1:
                xml += "<altro/>";
                break;
            case 2:
            case 3:
            case 4: {
                xml += "<" + group + ">";
                for (int m = m_picks.between(0, 5); m > 0; --m)
                    xml += party("membro", true);
                xml += "</" + group + ">";
                break;
            }
            default:
                xml += party(single, false);
            }
        }
        return xml + "</" + name + ">";
    }

    std::string field()
    {
        switch (m_picks.between(0, 12)) {
        case 0:
            return element("cig");
        case 1: {
            std::string xml = "<strutturaProponente>";
            // The parity of the countdown alternates the two names: a count of 2 puts
            // denominazione first, a count of 3 starts and ends with codiceFiscaleProp. The order
            // matters because the cells are filled by position.
            for (int i = m_picks.between(0, 3); i > 0; --i)
                xml += element(i % 2 ? "codiceFiscaleProp" : "denominazione");
            return xml + "</strutturaProponente>";
        }
        case 2:
            return element("oggetto");
        case 3:
            return element("sceltaContraente");
        case 4:
            return element("importoAggiudicazione");
        case 5:
            return element("importoSommeLiquidate");
        case 6: {
            std::string xml = "<tempiCompletamento>";
            for (int i = m_picks.between(0, 3); i > 0; --i)
                xml += element(m_picks.between(0, 1) ? "dataInizio" : "dataUltimazione");
            return xml + "</tempiCompletamento>";
        }
        // Each list owns two labels, so lists are picked more often than single fields and a lot
        // can hold the same list twice.
        case 7:
        case 8:
            return list("partecipanti", "partecipante", "raggruppamento");
        case 9:
        case 10:
            return list("aggiudicatari", "aggiudicatario", "aggiudicatarioRaggruppamento");
        case 11:
            return "<!-- comment -->";
        // The upper-case name must not be taken for cig.
        default:
            return element("CIG");
        }
    }

    test::RandomPicks m_picks;
    bool m_withHash;
};

TEST(BuildLotRows, GivesTheBytesOfWholeTextSubstitutionOnRandomLots)
{
    for (const bool withHash : {false, true}) {
        // Adding the flag, 0 or 1, gives the two rounds different seeds.
        RandomLot random(20241216 + withHash, withHash);
        for (int i = 0; i < 3000; ++i) {
            const std::string xml = random.lot();
            const Document doc = parseXml(xml, "file:///random.xml");
            ASSERT_EQ(BuildLotRows(doc.root()), buildLotRowsWholeText(doc.root())) << xml;
        }
    }
}

} // namespace
} // namespace esiti
