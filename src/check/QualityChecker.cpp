/*
 * Judges the values of a publication's metadata, lots and index entries for likely slips, such as
 * a repeated CIG, a code whose check fails or a payment above the award. Each public step reads
 * child nodes, adds findings to m_report with the line of the element concerned, and keeps the
 * counts and sums in m_summary. m_cigs and m_links live across calls, so repeats are found over
 * all the lots and datasets given to one checker, while m_participants is emptied for every lot.
 * m_buffer is scratch space shared by the methods: a view read through it must be used up before
 * another method reads into it.
 */
#include "QualityChecker.h"

#include "Amount.h"
#include "AsciiCase.h"
#include "CheckPhrases.h"
#include "FindingKinds.h"
#include "Identifiers.h"
#include "Joined.h"
#include "Names.h"
#include "NodeText.h"
#include "Parties.h"
#include "ValueRules.h"
#include "XsdValues.h"

#include <optional>
#include <string>
#include <tuple>

namespace esiti::check {

namespace {

using format::childNamed;
using format::localName;
using format::textOf;
namespace names = format::names;
namespace metadataNames = format::metadata;

std::string quotedName(std::string_view name)
{
    return joined({phrases::QuoteOpen.text(), name, phrases::QuoteClose.text()});
}

// Blanks around the role are ignored, but the spelling and case must match exactly; a role written
// in another way makes its holder a plain member in grouping().
bool isLeader(std::string_view role)
{
    const std::string_view trimmed = trimBlanks(role);
    return trimmed == "02-MANDATARIA" || trimmed == "04-CAPOGRUPPO";
}

// What a message adds about the CIGs a single slip makes of `cig`, and the one
// to write when there is exactly one.
std::pair<std::string, std::optional<std::string>> cigMend(const std::string& cig)
{
    const std::vector<std::string> near = cigsOneSlipAway(cig);
    // Each sentence starts with a blank because callers append it to a message of their own. A
    // correction is returned only for a single candidate: with two or more, choosing one would be
    // a guess, so just their number is told.
    if (near.size() == 1)
        return {" " + say(phrases::CigOnlyOneSlipAway, quoted(near[0])), near[0]};
    // With no candidate near, the length decides the advice: a code that is not 10 long is to be
    // looked up, while one of 10 is said to have no valid neighbour.
    if (near.empty() && cig.size() != 10)
        return {" " + say(phrases::CigLookUp), std::nullopt};
    if (near.empty())
        return {" " + say(phrases::CigNoneOneSlipAway), std::nullopt};
    return {" " + say(phrases::CigSeveralOneSlipAway, std::to_string(near.size())), std::nullopt};
}

// Whether the code is a valid Italian one: a person's, or 11 digits.
bool isItalianCode(std::string_view code)
{
    const std::string written = asciiUpper(code);
    // The candidate is a view into this copy, so the copy has to outlive it. Dropping the prefix
    // moves the view alone: IT and 11 digits, 13 characters in all, are judged as the 11 digits.
    std::string_view candidate = written;
    if (candidate.size() == 13 && candidate.starts_with("IT"))
        candidate.remove_prefix(2);
    if (!matchesTaxCodePattern(candidate))
        return false;
    return checkTaxCode(candidate).verdict == TaxCodeCheck::Verdict::Valid;
}

// The party's ragioneSociale as written; "" for none.
std::string nameOf(const Node& party)
{
    const Node* name = childNamed(party, names::PartyName);
    return name ? std::string(textOf(*name)) : std::string();
}

// What a party is called in messages: its name, else its element.
std::string partyName(const Node& party)
{
    // Declared out here because the trimmed text may point into it until the return. A name made
    // of blanks alone counts as none, so the message falls back on the element's name.
    std::string buffer;
    const Node* name = childNamed(party, names::PartyName);
    const std::string_view text = name ? trimBlanks(textOf(*name, buffer)) : std::string_view();
    return text.empty() ? quotedName(party.name()) : quoted(text);
}

} // namespace

QualityChecker::QualityChecker(FindingReport& report, CheckSummary& summary)
    : m_report(report)
    , m_summary(summary)
{
}

// Each date is first judged by itself, then the two against each other, which needs both of them
// to parse. The search for double escapes comes last and covers the whole metadata element, not
// just the fields picked out above.
void QualityChecker::metadata(const Node& metadata)
{
    const Node* published = metadataField(metadata, metadataNames::Published);
    const Node* updated = metadataField(metadata, metadataNames::Updated);
    for (const Node* date : {published, updated}) {
        if (date)
            year(*date);
    }
    if (published && updated) {
        const auto publishedOn = parseDate(textOf(*published));
        const auto updatedOn = parseDate(textOf(*updated));
        // Years this far out are kept from the day arithmetic. The difference then stays 0 and
        // nothing is told here, but year() has already reported them as outside 2000 to 2100.
        constexpr std::int64_t Far = 1'000'000;
        const bool comparable = publishedOn && updatedOn && std::abs(publishedOn->year) < Far
            && std::abs(updatedOn->year) < Far;
        // Positive when the update is dated before the publication: published on 31 January and
        // updated on the 29th gives 2. An update on the same day or later gives 0 or less and is
        // fine.
        const std::int64_t daysBefore
            = comparable ? dayNumber(*publishedOn) - dayNumber(*updatedOn) : 0;
        // Data gathered a few days before they are published are usual; more is a slip.
        constexpr std::int64_t AWeek = 7;
        // The kind changes after a week and the wording also at one day: 1 has a phrase of its
        // own, 2 to 7 share the milder one, and 8 is the first to get the stronger kind. Only
        // positive differences come here, so the cast to an unsigned number cannot wrap.
        if (daysBefore > 0)
            m_report.add(daysBefore <= AWeek ? kinds::UpdateShortlyBeforePublication
                                             : kinds::UpdateBeforePublication,
                updated->line(), updated->name(), textOf(*updated),
                say(daysBefore == 1           ? phrases::UpdateOneDayBeforePublication
                        : daysBefore <= AWeek ? phrases::UpdateDaysShortlyBeforePublication
                                              : phrases::UpdateDaysBeforePublication,
                    shownDate(textOf(*updated)),
                    italianNumber(static_cast<std::size_t>(daysBefore)),
                    shownDate(textOf(*published))));
    }
    if (const Node* url = metadataField(metadata, metadataNames::Url))
        address(*url);
    if (const Node* reference = metadataField(metadata, metadataNames::ReferenceYear))
        referenceYear(*reference, published);
    escapedTwice(metadata);
}

// Gives one finding at most, from the first of three tests that applies: the plain range, then a
// year after the publication's, then one too long before it. Without a publication date that
// parses, only the range is tested.
void QualityChecker::referenceYear(const Node& year, const Node* published)
{
    const std::string text(trimBlanks(textOf(year)));
    // Digits alone and no more than 6 of them keep the conversion below in range: the largest
    // value that reaches it is 999999. A form such as 2023/2024 stops here because of its slash.
    if (text.empty() || text.size() > 6
        || text.find_first_not_of("0123456789") != std::string::npos)
        return; // not a year: the schema's check says so
    const std::int64_t value = std::stoi(text);
    // Zero doubles as the mark for unknown, which is why both comparisons with the publication
    // year test for it first.
    std::int64_t publishedIn = 0; // unknown
    if (published) {
        if (const auto date = parseDate(textOf(*published)))
            publishedIn = date->year;
    }
    const std::string publishedYear = std::to_string(publishedIn);
    std::string message;
    // With a publication in 2024, a reference year of 2025 is told as later, 2019 passes because
    // 2019 + 5 is not below 2024, and 2018 is told as far from it.
    if (value < 2000 || value > 2100)
        message = say(phrases::ReferenceYearOutOfRange, text);
    else if (publishedIn != 0 && value > publishedIn)
        message = say(phrases::ReferenceYearAfterPublication, text, publishedYear);
    else if (publishedIn != 0 && value + 5 < publishedIn)
        message = say(phrases::ReferenceYearFarFromPublication, text, publishedYear);
    if (!message.empty())
        m_report.add(kinds::UnlikelyYear, year.line(), year.name(), text, message);
}

// Walks down through the child elements and reports with the element that directly holds the text,
// so the line and name lead to the value itself and not to the lot around it.
void QualityChecker::escapedTwice(const Node& element)
{
    for (std::size_t i = 0; i < element.childCount(); ++i) {
        const Node& child = *element.child(i);
        if (child.kind() == NodeKind::Element) {
            escapedTwice(child);
            continue;
        }
        if (child.kind() != NodeKind::Text)
            continue;
        const std::string_view text = child.value();
        if (text.find('&') == std::string_view::npos)
            continue; // as most texts: one search instead of six
        // The order of this list, not the place in the text, decides which escape is shown: a text
        // with &lt; before &amp; is told for &amp;. The break limits it to one finding for each
        // text node, however many escapes it holds.
        for (std::string_view escape : {"&amp;", "&apos;", "&quot;", "&lt;", "&gt;", "&#"}) {
            const std::size_t at = text.find(escape);
            if (at == std::string_view::npos)
                continue;
            const std::string shown(
                escape == "&#" ? text.substr(at, text.find(';', at) - at + 1) : escape);
            m_report.add(kinds::EscapedTwice, element.line(), element.name(), text,
                say(phrases::EscapedTwice, element.name(), shown, shown.substr(1)));
            break;
        }
    }
}

// Only makes room: lot() gives the same findings if this was not called or the count was too low.
void QualityChecker::beginLots(std::size_t count)
{
    // Their CIGs' table grown once, not rehashed into fresh memory at every doubling.
    m_cigs.reserve(m_cigs.size() + count);
}

// Counts the dataset even when it has no link. Links are compared whole, with blanks around
// removed but case kept, so two spellings of one address that differ in case are not taken as a
// repeat.
void QualityChecker::indexedDataset(const Node& dataset)
{
    ++m_summary.datasets;
    if (const Node* link = childNamed(dataset, names::DatasetLink)) {
        address(*link);
        const std::string text(trimBlanks(textOf(*link)));
        // An entry already there is left as it is, so a third copy of a link names the line of the
        // first, not of the second. An empty link is stored as well, but its repeats are not told.
        const auto [place, added] = m_links.emplace(text, link->line());
        if (!added && !text.empty())
            m_report.add(kinds::DatasetRepeated, link->line(), link->name(), text,
                say(phrases::DatasetRepeated, quoted(text), std::to_string(place->second)));
    }
    if (const Node* date = childNamed(dataset, names::DatasetUpdated))
        year(*date);
}

// Only the start of the text matters, so only 8 characters are copied and put in lower case: the
// length of the longer of the two schemes, colon and slashes included. An empty address gets no
// finding here.
void QualityChecker::address(const Node& url)
{
    const std::string_view text = trimBlanks(textOf(url, m_buffer));
    const std::string lower = [&] {
        std::string result(text.substr(0, 8));
        for (char& c : result)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        return result;
    }();
    if (text.empty() || lower.starts_with("http://") || lower.starts_with("https://"))
        return;
    m_report.add(kinds::UrlWithoutScheme, url.line(), url.name(), text,
        say(phrases::UrlWithoutScheme, quoted(text)));
}

// The limits 2000 and 2100 themselves pass. A date that does not parse is passed over without a
// finding.
void QualityChecker::year(const Node& date)
{
    const std::string_view text = textOf(date, m_buffer);
    const auto value = parseDate(text);
    if (value && (value->year < 2000 || value->year > 2100))
        m_report.add(kinds::UnlikelyYear, date.line(), date.name(), text,
            say(phrases::UnlikelyYearOfDate, quoted(text), date.name(),
                std::to_string(value->year)));
}

// Runs every check on one lot. Its number is the summary's count after the increment, so it starts
// from 1 and follows the order of the calls; cig() keeps it to name the lot where a repeated CIG
// first stood.
void QualityChecker::lot(const Node& lot)
{
    const std::size_t number = ++m_summary.lots;
    escapedTwice(lot);
    if (const Node* cigNode = childNamed(lot, names::Cig))
        cig(*cigNode, number);
    if (const Node* body = childNamed(lot, names::Body)) {
        if (const Node* code = childNamed(*body, names::BodyCode))
            taxCode(*code, true);
    }
    if (const Node* procedure = childNamed(lot, names::Procedure)) {
        // The label may point into m_buffer, so it is looked up and counted before subject() and
        // parties() read other texts into it. It is taken as written: labels that differ by a
        // blank are counted apart.
        const std::string_view label = textOf(*procedure, m_buffer);
        auto place = m_summary.procedures.find(label); // a copy only for a new label
        if (place == m_summary.procedures.end())
            place = m_summary.procedures.emplace(label, 0).first;
        ++place->second;
    }
    subject(lot);
    parties(lot);
    dates(lot);
    amounts(lot);
}

// Works in three steps: the way the CIG is written, then the verdict on its trimmed, upper-case
// form, then whether an earlier lot had it. One CIG can therefore get several findings, for
// instance for lower case, a wrong check and a repeat.
void QualityChecker::cig(const Node& node, std::size_t lotNumber)
{
    const std::string_view written = textOf(node, m_buffer);
    const std::string_view trimmed = trimBlanks(written);
    // Such a text is not kept in m_cigs either, so its repeats are not told.
    if (characterCount(trimmed) > 10)
        return; // too long for the schema already
    const std::string cig = asciiUpper(trimmed);
    const CigCheck check = checkCig(cig);
    // Decides whether the tidied form can be offered as the correction. Ten lower-case characters
    // that pass in upper case get that form as the mend; if they still fail, the message says so,
    // no mend goes with this finding, and the verdict below adds its own.
    const bool fine
        = check.verdict == CigCheck::Verdict::Valid || check.verdict == CigCheck::Verdict::NoCig;
    // Blanks that make it too long are the schema's finding, which names them.
    if (characterCount(written) <= 10 && (trimmed != written || cig != trimmed)) {
        const bool blanks = trimmed != written;
        const bool lower = cig != trimmed;
        std::string message = say(blanks && lower ? phrases::CigWithBlanksInLowerCase
                : blanks                          ? phrases::CigWithBlanks
                                                  : phrases::CigInLowerCase,
            quoted(written));
        // Blanks gone and upper case are the mend only when that makes it right.
        if (fine)
            message += ": " + say(phrases::WriteValue, quoted(cig));
        else
            message += say(blanks && lower ? phrases::CigStillInvalidWithoutBlanksInUpperCase
                    : blanks               ? phrases::CigStillInvalidWithoutBlanks
                                           : phrases::CigStillInvalidInUpperCase);
        m_report.add(kinds::CigForm, node.line(), node.name(), written, message,
            fine ? std::optional<std::string_view>(cig) : std::nullopt);
    }
    switch (check.verdict) {
    // Returns before the table of CIGs is touched: many lots may have no CIG, and they must not be
    // told as repeats of each other.
    case CigCheck::Verdict::NoCig:
        m_report.add(kinds::NoCig, node.line(), node.name(), written, say(phrases::NoCig));
        return;
    case CigCheck::Verdict::Malformed: {
        // Nothing is left after trimming, so there is no shape to describe and no near code to
        // look for. The test after the switch then ends the method.
        if (cig.empty()) {
            m_report.add(
                kinds::CigMalformed, node.line(), node.name(), written, say(phrases::CigEmpty));
            break;
        }
        std::string message = say(phrases::CigNotShaped, quoted(trimmed));
        // The length is told first, and the letter O is pointed out only in a code of the right
        // length, so the message names one cause before it describes the expected shape.
        if (cig.size() != 10)
            message += say(phrases::CigLengthNotTen, std::to_string(characterCount(cig)));
        else if (cig.find('O') != std::string::npos)
            message += say(phrases::CigWithLetterO);
        message += say(phrases::CigShape);
        const auto [mend, only] = cigMend(cig);
        m_report.add(kinds::CigMalformed, node.line(), node.name(), written, message + mend, only);
        break;
    }
    case CigCheck::Verdict::WrongCheck: {
        // The phrase depends on the family because the characters that do the checking do not
        // stand in the same places in a Smart CIG as in the others.
        const std::string places
            = say(check.family == CigFamily::Smart ? phrases::CigSmartCheckPlaces
                                                   : phrases::CigLastThreePlaces);
        const auto [mend, only] = cigMend(cig);
        m_report.add(kinds::CigWrongCheck, node.line(), node.name(), written,
            {say(phrases::CigWrongCheck, quoted(trimmed), places), mend}, only);
        break;
    }
    case CigCheck::Verdict::Valid:
        break;
    }
    // Without this, the second lot with an empty CIG would be told as a repeat of the first.
    if (cig.empty())
        return;
    // Malformed and wrong CIGs are recorded too, so a mistyped code used twice is still found. The
    // key is the upper-case form, which makes spellings in either case meet. The first place
    // stays: if lots 3, 7 and 9 share a CIG, the findings at 7 and 9 both name lot 3.
    const auto [place, added] = m_cigs.emplace(cig, Place{lotNumber, node.line()});
    if (!added)
        m_report.add(kinds::CigRepeated, node.line(), node.name(), written,
            say(phrases::CigRepeated, quoted(trimmed), std::to_string(place->second.lot),
                std::to_string(place->second.line)));
}

// Gives one finding at most. The flag for a body changes just the wording for a placeholder; the
// other verdicts are told alike for bodies and parties.
void QualityChecker::taxCode(const Node& node, bool ofBody)
{
    const std::string_view written = textOf(node, m_buffer);
    const std::string_view trimmed = trimBlanks(written);
    if (!matchesTaxCodePattern(trimmed))
        return; // not a tax code at all: the schema says so
    const std::string code = asciiUpper(trimmed);
    // Stands before the check so that a code of one repeated digit gets this finding alone,
    // whatever its check characters would say.
    if (isRepeatedDigitCode(code)) {
        m_report.add(kinds::PlaceholderCode, node.line(), node.name(), written,
            say(ofBody ? phrases::PlaceholderCodeOfBody : phrases::PlaceholderCodeOfParty,
                quoted(trimmed)));
        return;
    }
    const TaxCodeCheck check = checkTaxCode(code);
    switch (check.verdict) {
    case TaxCodeCheck::Verdict::Valid:
        return;
    case TaxCodeCheck::Verdict::WrongCheck:
        // Any one character may be the wrong one, and each place has a value that
        // makes the code pass: no correction is certain.
        if (code.size() == 16)
            m_report.add(kinds::PersonCodeWrongCheck, node.line(), node.name(), written,
                {say(phrases::PersonCodeWrongCheck, quoted(trimmed)), " ",
                    phrases::PersonCodeVerification.text()});
        else
            m_report.add(kinds::NumericCodeWrongCheck, node.line(), node.name(), written,
                {say(phrases::NumericCodeWrongCheck, quoted(trimmed)), " ",
                    phrases::NumericCodeVerification.text()});
        return;
    case TaxCodeCheck::Verdict::Malformed:
        // The text had the outline of a tax code, yet its make-up does not hold. The length
        // separates a person's code of 16 characters from a numeric one, and the fault found by
        // the check goes into the message.
        if (code.size() == 16)
            m_report.add(kinds::PersonCodeMalformed, node.line(), node.name(), written,
                say(phrases::PersonCodeMalformed, quoted(trimmed), check.fault));
        else
            m_report.add(kinds::NumericCodeMalformed, node.line(), node.name(), written,
                say(phrases::NumericCodeMalformed, quoted(trimmed), check.fault));
        return;
    }
}

// Asks from the most certain case to the least: a valid Italian code, one that lacks its leading
// zero, then one whose check fails. The first two carry the corrected code as a mend; the last
// cannot, as nothing shows which character is wrong.
void QualityChecker::foreignCode(const Node& node)
{
    const std::string_view written = textOf(node, m_buffer);
    const std::string_view trimmed = trimBlanks(written);
    if (isItalianCode(trimmed)) {
        std::string code = asciiUpper(trimmed);
        if (code.size() == 13)
            code.erase(0, 2); // the country's prefix, which codiceFiscale does not take
        m_report.add(kinds::ItalianCodeAsForeign, node.line(), node.name(), written,
            say(phrases::ItalianPersonCodeAsForeign, quoted(trimmed), quoted(code)), code);
        return;
    }
    // A partita IVA whose leading zero a spreadsheet dropped, taking it for a number.
    if (auto whole = withLostLeadingZero(trimmed)) {
        m_report.add(kinds::ItalianCodeAsForeign, node.line(), node.name(), written,
            say(phrases::ItalianCodeWithoutZeroAsForeign, quoted(trimmed), quoted(*whole)), whole);
        return;
    }
    // A person's Italian code by its make-up, or IT and 11 digits, whose check fails:
    // a code mistyped, not a foreign one.
    std::string candidate = asciiUpper(trimmed);
    const bool prefixed = candidate.size() == 13 && candidate.starts_with("IT");
    if (prefixed)
        candidate.erase(0, 2);
    // Eleven digits that fail the check are told only with IT in front. On their own they are no
    // sign of an Italian code, since another country's number can look the same.
    if (!matchesTaxCodePattern(candidate) || (candidate.size() == 11 && !prefixed))
        return;
    const TaxCodeCheck check = checkTaxCode(candidate);
    // A valid code has already returned at the top, after the same upper-casing and removal of the
    // prefix, so this leaves out the malformed ones.
    if (check.verdict != TaxCodeCheck::Verdict::WrongCheck)
        return;
    const bool person = candidate.size() == 16;
    m_report.add(kinds::ItalianCodeAsForeignWrong, node.line(), node.name(), written,
        {say(person ? phrases::ForeignPersonCodeWrong : phrases::ForeignNumericCodeWrong,
             quoted(trimmed)),
            " ",
            (person ? phrases::PersonCodeVerification : phrases::NumericCodeVerification).text(),
            " ", phrases::RightCodeInCodiceFiscale.text()});
}

// Checks both codes when both are there, then returns the key by which parties() compares
// participants and winners. An empty key means that the party cannot be identified: it is told
// here, and the caller must leave it out of its comparisons.
std::string QualityChecker::party(const Node& party)
{
    if (const Node* code = childNamed(party, names::TaxCode))
        taxCode(*code, false);
    if (const Node* foreign = childNamed(party, names::ForeignCode))
        foreignCode(*foreign);
    std::string key = format::partyKey(party);
    if (key.empty())
        m_report.add(kinds::PartyWithoutIdentifier, party.line(), party.name(), nameOf(party),
            say(phrases::PartyWithoutIdentifier, partyName(party)));
    return key;
}

// Goes through the members once, counting leaders and the runs of plain members after them, and
// tells either that no leader is there or that there are several. Exactly one leader gives no
// finding.
void QualityChecker::grouping(const Node& grouping)
{
    std::size_t members = 0;
    std::size_t leaders = 0;
    // The runs of members that each leader starts: with the first member a leader and
    // most leaders followed by members of their own, they are several groupings
    // written as one (a member left out here and there).
    bool firstIsLeader = false;
    std::size_t runsWithMembers = 0;
    std::size_t sinceLeader = 0;
    for (std::size_t i = 0; i < grouping.childCount(); ++i) {
        const Node& member = *grouping.child(i);
        // Blank text and other elements between the members must not count, as the test for the
        // first member relies on the number of members seen so far.
        if (member.kind() != NodeKind::Element || localName(member) != names::Member)
            continue;
        ++members;
        const Node* role = childNamed(member, names::Role);
        if (role && isLeader(textOf(*role))) {
            firstIsLeader = firstIsLeader || members == 1;
            // Adds 0 or 1: a new leader closes the run of the one before, which counts if it had
            // members. Members that come before any leader belong to no run.
            runsWithMembers += leaders > 0 && sinceLeader > 0;
            ++leaders;
            sinceLeader = 0;
        } else {
            ++sinceLeader;
        }
    }
    // No leader follows the last run, so it is closed here by the same rule.
    runsWithMembers += leaders > 0 && sinceLeader > 0;
    // Leader, member, leader, member, member gives 2 leaders and 2 runs: 4 is more than 2, so they
    // are several groupings. Leader, leader, member gives 2 leaders but 1 run: 2 is not more than
    // 2, so it is one grouping with too many leaders.
    const bool severalGroupings = firstIsLeader && runsWithMembers * 2 > leaders;
    if (members < 2)
        return; // not a grouping: the schema says so
    const std::string memberCount = std::to_string(members);
    const std::string leaderCount = std::to_string(leaders);
    if (leaders == 0)
        m_report.add(kinds::GroupingWithoutLeader, grouping.line(), grouping.name(), "",
            say(phrases::GroupingWithoutLeader, memberCount));
    else if (leaders > 1)
        m_report.add(kinds::GroupingWithSeveralLeaders, grouping.line(), grouping.name(),
            leaderCount,
            say(severalGroupings ? phrases::SeveralGroupingsAsOne
                                 : phrases::GroupingWithSeveralLeaders,
                memberCount, leaderCount));
}

// The participants go first because the winners are looked up among them. A party in both lists
// has its codes checked in each, as the two are separate nodes and either may hold the slip.
void QualityChecker::parties(const Node& lot)
{
    // A party may take part in many lots, so keys left from the lot before would be told as
    // repeats and would hide winners who did not take part in this one.
    m_participants.clear();
    // The summary counts a list's entries: a single party, or a grouping as one.
    auto onGrouping = [&](const Node& grouping) {
        // Runs for both lists, so a grouping that takes part and also wins adds 2 here.
        ++m_summary.groupings;
        this->grouping(grouping);
    };
    format::forEachParty(
        lot, format::Participants,
        [&](const Node& party, std::size_t grouping) {
            // Zero marks a party outside any grouping. Members add nothing, because their grouping
            // is counted once by the other callback: two single parties and a grouping of three
            // make 3 participants.
            m_summary.participants += grouping == 0;
            // The parameter hides the method of the same name, hence the explicit this.
            const std::string key = this->party(party);
            if (key.empty())
                return;
            // Members of groupings share the table with single parties, so one that takes part
            // both alone and in a grouping is told, with the line where it first stood.
            const auto [place, added] = m_participants.emplace(key, party.line());
            if (!added)
                m_report.add(kinds::ParticipantRepeated, party.line(), party.name(), key,
                    say(phrases::ParticipantRepeated, partyName(party), key,
                        std::to_string(place->second)));
        },
        [&](const Node& grouping) {
            ++m_summary.participants;
            onGrouping(grouping);
        });
    format::forEachParty(
        lot, format::Winners,
        [&](const Node& party, std::size_t grouping) {
            m_summary.winners += grouping == 0;
            const std::string key = this->party(party);
            // A winner without a key is passed over, as party() has already told it. When a lot
            // lists no participants, every winner with a key is told.
            if (!key.empty() && !m_participants.contains(key))
                m_report.add(kinds::WinnerNotParticipant, party.line(), party.name(), key,
                    say(phrases::WinnerNotParticipant, partyName(party), key));
        },
        [&](const Node& grouping) {
            ++m_summary.winners;
            onGrouping(grouping);
        });
}

void QualityChecker::dates(const Node& lot)
{
    const Node* times = childNamed(lot, names::Times);
    if (!times)
        return;
    const Node* start = childNamed(*times, names::Start);
    const Node* end = childNamed(*times, names::End);
    for (const Node* date : {start, end}) {
        if (date)
            year(*date);
    }
    if (!start || !end)
        return;
    // Both texts are needed at once for the message, so each has a string of its own and not a
    // view into the shared buffer.
    const std::string startText = textOf(*start);
    const std::string endText = textOf(*end);
    const auto from = parseDate(startText);
    const auto to = parseDate(endText);
    // Compares year, then month, then day: from 2024-03-01 to 2024-02-28 is reversed because month
    // 2 is below 3. Equal dates pass. The finding stands at the end date.
    if (from && to
        && std::tie(to->year, to->month, to->day) < std::tie(from->year, from->month, from->day))
        m_report.add(kinds::DatesReversed, end->line(), end->name(), endText,
            say(phrases::DatesReversed, endText, startText));
}

void QualityChecker::amounts(const Node& lot)
{
    const Node* awardedNode = childNamed(lot, names::Awarded);
    const Node* paidNode = childNamed(lot, names::Paid);
    // A missing amount gets a fault like an unreadable one, so the comparisons below have a single
    // test. The node pointer still tells them apart for the sums: an unreadable amount is noted as
    // left out, a missing one is not.
    const AmountReading awarded = awardedNode ? readAmount(textOf(*awardedNode))
                                              : AmountReading{AmountFault::NotANumber, 0};
    const AmountReading paid
        = paidNode ? readAmount(textOf(*paidNode)) : AmountReading{AmountFault::NotANumber, 0};
    if (awarded.fault == AmountFault::None)
        m_summary.awarded.add(awarded.cents);
    else if (awardedNode)
        m_summary.awarded.leaveOut();
    if (paid.fault == AmountFault::None)
        m_summary.paid.add(paid.cents);
    else if (paidNode)
        m_summary.paid.leaveOut();
    // Past this point both amounts were read, so both nodes exist; the findings below use the
    // pointers without testing them again.
    if (awarded.fault != AmountFault::None || paid.fault != AmountFault::None)
        return;
    // Paid with nothing awarded is no multiple of the award: a kind of its own.
    if (paid.cents > 0 && awarded.cents == 0) {
        m_report.add(kinds::PaidWithNothingAwarded, paidNode->line(), paidNode->name(),
            textOf(*paidNode), say(phrases::PaidWithNothingAwarded, euros(paid.cents)));
    } else if (paid.cents > awarded.cents) {
        // Exactly double is still the milder kind: with 100.00 awarded, 200.00 paid compares 20000
        // with 20000 cents and is not over twice, while 200.01 is.
        const bool twice = paid.cents > 2 * awarded.cents;
        m_report.add(twice ? kinds::PaidOverTwiceAwarded : kinds::PaidOverAwarded, paidNode->line(),
            paidNode->name(), textOf(*paidNode),
            say(twice ? phrases::PaidOverTwiceAwarded : phrases::PaidOverAwarded, euros(paid.cents),
                euros(awarded.cents)));
    }
    // Any winner will do, a member of a grouping included; the parties themselves were already
    // checked in parties().
    bool hasWinners = false;
    format::forEachParty(
        lot, format::Winners, [&](const Node&, std::size_t) { hasWinners = true; });
    if (awarded.cents == 0 && hasWinners)
        m_report.add(kinds::ZeroAwardedWithWinners, awardedNode->line(), awardedNode->name(),
            textOf(*awardedNode), say(phrases::ZeroAwardedWithWinners));
}

void QualityChecker::subject(const Node& lot)
{
    const Node* subject = childNamed(lot, names::Subject);
    if (!subject)
        return;
    // The length further down is taken of the text as written, blanks around it included, and only
    // exactly 250 characters suggest a cut: 249 or 251 are not told here.
    const std::string_view text = textOf(*subject, m_buffer);
    if (trimBlanks(text).empty())
        m_report.add(kinds::EmptySubject, subject->line(), subject->name(), text,
            say(phrases::EmptySubject));
    // A text at the limit only because of an escaping done twice was not cut: its
    // length finding and the escaping's say what to mend.
    else if (characterCount(text) == 250 && escapesRead(text) == text)
        m_report.add(
            kinds::SubjectCut, subject->line(), subject->name(), text, say(phrases::SubjectCut));
}

} // namespace esiti::check
