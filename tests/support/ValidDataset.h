#pragma once

#include <string>
#include <utility>
#include <vector>

namespace esiti::test {

// A lot the format's rules and ANAC's schema accept, whose texts a test changes
// to make the one fault it is about: ValidLot("1234567CE8").awarded("1").xml().
class ValidLot {
public:
    explicit ValidLot(std::string cig = "1234567CE7")
        : m_cig(std::move(cig))
    {
    }

    // The elements written inside <partecipanti> and <aggiudicatari>.
    ValidLot& participants(std::string parties);
    ValidLot& winners(std::string parties);
    ValidLot& awarded(std::string amount);
    ValidLot& paid(std::string amount);
    ValidLot& label(std::string procedure);
    ValidLot& subject(std::string text);
    // The lines a lot's findings are told at follow from its layout: by default
    // each list has a line, so a party in both is told at two lines; compact, the
    // two share a line, an empty one written <partecipanti/>, and the lot is a line
    // shorter.
    ValidLot& compactLists();

    std::string xml() const;

private:
    std::string m_cig;
    std::string m_participants;
    std::string m_winners;
    std::string m_awarded = "100.00";
    std::string m_paid = "100.00";
    std::string m_label = "01-PROCEDURA APERTA";
    std::string m_subject = "Lavori";
    bool m_compactLists = false;
};

// A dataset the format's rules and ANAC's schema accept, holding the lots given
// (ValidLot's texts, one after the other): ValidDataset().year("2022").xml(lots).
class ValidDataset {
public:
    // Version 1.0 spelled the publication date's element dataPubbicazioneDataset.
    ValidDataset& version(std::string number);
    ValidDataset& publisher(std::string name);
    ValidDataset& updated(std::string date);
    ValidDataset& year(std::string number);
    // The metadata is one line by default; over three, broken after each of its two
    // dates, the update and the year are told at lines of their own.
    ValidDataset& metadataOverThreeLines();

    std::string xml(const std::string& lots) const;

private:
    std::string m_version = "1.1";
    std::string m_publisher = "E";
    std::string m_updated = "2024-01-31";
    std::string m_year = "2023";
    bool m_metadataOverThreeLines = false;
};

// An index the schema accepts, of Comune di Esempio's year 2023, listing a
// dataset at each of `links`, each entry over three lines.
std::string validIndex(const std::vector<std::string>& links);

} // namespace esiti::test
