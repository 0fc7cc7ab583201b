/*
 * Builds XML texts for tests by joining strings. The text of one or more lots from ValidLot::xml
 * is passed to ValidDataset::xml, which wraps it in the root, metadata and data elements, while
 * validIndex works alone. The setters replace a stored text and return the same object, so calls
 * chain in any order, and xml() changes nothing. Texts go in as given, unescaped: an ampersand
 * must already be written as a reference, and markup passed in becomes elements.
 */
#include "ValidDataset.h"

namespace esiti::test {

namespace {

// Without `compact` an empty list still gets a start and an end tag; the short form needs both
// conditions.
std::string list(const std::string& name, const std::string& parties, bool compact)
{
    if (compact && parties.empty())
        return "<" + name + "/>";
    return "<" + name + ">" + parties + "</" + name + ">";
}

} // namespace

ValidLot& ValidLot::participants(std::string parties)
{
    m_participants = std::move(parties);
    return *this;
}

ValidLot& ValidLot::winners(std::string parties)
{
    m_winners = std::move(parties);
    return *this;
}

ValidLot& ValidLot::awarded(std::string amount)
{
    m_awarded = std::move(amount);
    return *this;
}

ValidLot& ValidLot::paid(std::string amount)
{
    m_paid = std::move(amount);
    return *this;
}

ValidLot& ValidLot::label(std::string procedure)
{
    m_label = std::move(procedure);
    return *this;
}

ValidLot& ValidLot::subject(std::string text)
{
    m_subject = std::move(text);
    return *this;
}

ValidLot& ValidLot::compactLists()
{
    m_compactLists = true;
    return *this;
}

std::string ValidLot::xml() const
{
    return "<lotto>\n<cig>" + m_cig
        + "</cig>\n<strutturaProponente><codiceFiscaleProp>00246180590</codiceFiscaleProp>"
          "<denominazione>Comune</denominazione></strutturaProponente>\n<oggetto>"
        + m_subject + "</oggetto><sceltaContraente>" + m_label + "</sceltaContraente>\n"
        + list("partecipanti", m_participants, m_compactLists) + (m_compactLists ? "" : "\n")
        + list("aggiudicatari", m_winners, m_compactLists) + "\n<importoAggiudicazione>" + m_awarded
        + "</importoAggiudicazione><tempiCompletamento/><importoSommeLiquidate>" + m_paid
        + "</importoSommeLiquidate>\n</lotto>\n";
}

ValidDataset& ValidDataset::version(std::string number)
{
    m_version = std::move(number);
    return *this;
}

ValidDataset& ValidDataset::publisher(std::string name)
{
    m_publisher = std::move(name);
    return *this;
}

ValidDataset& ValidDataset::updated(std::string date)
{
    m_updated = std::move(date);
    return *this;
}

ValidDataset& ValidDataset::year(std::string number)
{
    m_year = std::move(number);
    return *this;
}

ValidDataset& ValidDataset::metadataOverThreeLines()
{
    m_metadataOverThreeLines = true;
    return *this;
}

std::string ValidDataset::xml(const std::string& lots) const
{
    // The version shows in nothing but this element's name; any text other than exactly 1.0 gives
    // the second spelling.
    const std::string published
        = m_version == "1.0" ? "dataPubbicazioneDataset" : "dataPubblicazioneDataset";
    const std::string lineBreak = m_metadataOverThreeLines ? "\n" : "";
    return "<?xml version=\"1.0\"?>\n<legge190:pubblicazione xmlns:legge190=\"legge190_1_0\">\n"
           "<metadata><titolo>T</titolo><abstract>A</abstract><"
        + published + ">2024-01-31</" + published + ">" + lineBreak + "<entePubblicatore>"
        + m_publisher + "</entePubblicatore><dataUltimoAggiornamentoDataset>" + m_updated
        + "</dataUltimoAggiornamentoDataset>" + lineBreak + "<annoRiferimento>" + m_year
        + "</annoRiferimento><urlFile>https://e.it/d.xml</urlFile><licenza>IODL</licenza>"
          "</metadata>\n<data>\n"
        + lots + "</data>\n</legge190:pubblicazione>\n";
}

std::string validIndex(const std::vector<std::string>& links)
{
    std::string entries;
    int id = 0;
    for (const std::string& link : links)
        entries += "<dataset id=\"d" + std::to_string(++id) + "\">\n<linkDataset>" + link
            + "</linkDataset>\n<dataUltimoAggiornamento>2024-02-01</dataUltimoAggiornamento>\n"
              "</dataset>\n";
    return "<?xml version=\"1.0\"?>\n<indici>\n<metadata><titolo>T</titolo><abstract>A</abstract>"
           "<dataPubblicazioneIndice>2024-01-31</dataPubblicazioneIndice>"
           "<entePubblicatore>Comune di Esempio</entePubblicatore>"
           "<dataUltimoAggiornamentoIndice>2024-02-01</dataUltimoAggiornamentoIndice>"
           "<annoRiferimento>2023</annoRiferimento><urlFile>https://e.it/indice.xml</urlFile>"
           "<licenza>IODL</licenza></metadata>\n<indice>\n"
        + entries + "</indice>\n</indici>\n";
}

} // namespace esiti::test
