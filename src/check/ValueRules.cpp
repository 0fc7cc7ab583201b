/*
 * Judges one simple value against its schema type and, when it does not fit, words the problem
 * and, where the reading is certain, suggests the value to write. valueProblem picks the test by
 * the type's primitive; strings go on through enumeration, tax code and length, and helpers for
 * labels, codes, amounts and dates work out what was meant. Mended amounts and dates are tested
 * again before they are offered. escapesRead and rightProcedureLabel serve these helpers and are
 * open to other callers. Apart from the label tables, made once at first use, no state is kept.
 */
#include "ValueRules.h"

#include "Amount.h"
#include "AsciiCase.h"
#include "CheckPhrases.h"
#include "FindingKinds.h"
#include "FindingReport.h"
#include "Identifiers.h"
#include "Utf16.h"
#include "XmlSyntax.h"
#include "XsdValues.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace esiti::check {

namespace {

using format::Primitive;
using format::Version;

std::string versionWords(Version version)
{
    return say(version == Version::V1_0 ? phrases::Version10 : phrases::Version11);
}

// Upper case, blanks around removed and runs of blanks made one space: what
// labels that differ only in blanks or case share.
// The text's letters, in upper case and without accents, and digits: nothing else.
std::string lettersAndDigits(std::string_view text)
{
    // Works on UTF-8 bytes. The letters from U+00C0 to U+00FF are two bytes, 0xC3 and a second;
    // masking with 0x1F drops the bit that parts capital from small, so À (0x80) and à (0xA0) both
    // give index 0, A. A '?' or an index past the table marks a character with no base letter
    // here, which is dropped like punctuation.
    std::string bare;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 'a' && c <= 'z') {
            bare += static_cast<char>(c - 'a' + 'A');
        } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            bare += static_cast<char>(c);
        } else if (c == 0xC3 && at + 1 < text.size()) {
            // À-Ý and à-ý: the Latin-1 letters with accents, as their base letter.
            static constexpr std::string_view bases = "AAAAAA?CEEEEIIII?NOOOOO?OUUUUY";
            const unsigned index = (static_cast<unsigned char>(text[at + 1]) - 0x80) & 0x1F;
            if (index < bases.size() && bases[index] != '?')
                bare += bases[index];
            ++at;
        }
    }
    return bare;
}

// The text without any of XML's blanks.
std::string withoutBlanks(std::string_view text)
{
    std::string bare;
    for (char c : text) {
        if (!isSchemaBlank(c))
            bare += c;
    }
    return bare;
}

bool hasBlanks(std::string_view value)
{
    return std::any_of(value.begin(), value.end(), isSchemaBlank);
}

// Where a value's blanks stand, for a message that names them.
std::string blanksWhere(std::string_view value)
{
    return say(hasBlanks(trimBlanks(value)) ? phrases::BlanksInside : phrases::BlanksAround);
}

// A run of blanks is remembered and written as one space when the next character comes: "
// 23-Affidamento  diretto " gives "23-AFFIDAMENTO DIRETTO". Just ASCII letters are raised;
// accented ones stay as they are, which lettersAndDigits makes up for.
std::string looseForm(std::string_view text)
{
    std::string loose;
    bool blank = false;
    for (char c : trimBlanks(text)) {
        if (isSchemaBlank(c)) {
            blank = true;
            continue;
        }
        if (blank)
            loose += ' ';
        blank = false;
        loose += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return loose;
}

// The loose forms of a version's labels, in the order of the labels.
// A version's labels, each in the form `Form` makes of it, made once.
template <std::string (*Form)(std::string_view)>
const std::vector<std::string>& labelsAs(Version version)
{
    // Both lists are made at the first call and kept for each `Form`, in the order of
    // procedureLabels, so index i here is label i there: rightProcedureLabel counts on it. A
    // version other than V1_0 gets the V1_1 list.
    auto all = [](Version of) {
        std::vector<std::string> forms;
        for (std::string_view label : format::procedureLabels(of))
            forms.push_back(Form(label));
        return forms;
    };
    static const std::vector<std::string> old = all(Version::V1_0);
    static const std::vector<std::string> current = all(Version::V1_1);
    return version == Version::V1_0 ? old : current;
}

const std::vector<std::string>& looseLabels(Version version)
{
    return labelsAs<looseForm>(version);
}

// Whether one character changed, added or taken away makes `a` into `b`.
bool oneChangeApart(std::string_view a, std::string_view b)
{
    // `a` becomes the shorter. Past the common start, one character of `b` is skipped, and one of
    // `a` too if the lengths agree; the rest has to be equal. DIRETO against DIRETTO: the start is
    // DIRET, then O and O remain. Equal texts give false. Bytes are compared, so an accented
    // letter in place of a plain one counts as more than one change.
    if (a.size() > b.size())
        std::swap(a, b);
    if (b.size() - a.size() > 1)
        return false;
    std::size_t start = 0;
    while (start < a.size() && a[start] == b[start])
        ++start;
    if (start == a.size())
        return a.size() != b.size();
    const std::size_t skip = a.size() == b.size() ? 1 : 0; // a change, or an addition to b
    return a.substr(start + skip) == b.substr(start + 1);
}

// The two characters before a hyphen in third place, 23 in "23-AFFIDAMENTO DIRETTO"; "3-..." gives
// "". Whether they are digits is not tested.
std::string_view labelNumber(std::string_view label)
{
    const std::string_view trimmed = trimBlanks(label);
    return trimmed.size() >= 3 && trimmed[2] == '-' ? trimmed.substr(0, 2) : std::string_view();
}

bool hasBlanksAround(std::string_view value)
{
    return !value.empty() && value != trimBlanks(value);
}

// The message for `value`, whose right label is `right` ("" for none).
std::string procedureMessage(std::string_view value, std::string_view right, Version version)
{
    // The cases go in order: empty, a label of the other version letter for letter, a label whose
    // right form is known, unknown. For Version::Index no other version is looked at.
    const Version other = version == Version::V1_0 ? Version::V1_1 : Version::V1_0;
    const auto otherLabels = format::procedureLabels(other);
    const bool ofOtherVersion = version != Version::Index
        && std::find(otherLabels.begin(), otherLabels.end(), value) != otherLabels.end();
    if (value.empty())
        return say(phrases::ProcedureEmpty, versionWords(version));
    if (ofOtherVersion) {
        const std::string message = say(phrases::ProcedureOfOtherVersion, quoted(value),
            versionWords(other), versionWords(version));
        if (!right.empty())
            return message + ": " + say(phrases::WriteValue, quoted(right));
        return message + say(phrases::ProcedureNotInVersion, versionWords(version));
    }
    if (!right.empty()) {
        std::string message = say(phrases::ProcedureNotExact, quoted(value), versionWords(version));
        // The same loose form means blanks or case alone differ. Raising case keeps the length, so
        // after trimming, another length means a run of blanks inside: "23-AFFIDAMENTO  DIRETTO"
        // with two has 23 characters against 22. When the loose forms differ, no cause is named.
        if (looseForm(value) == looseForm(right)) {
            if (hasBlanksAround(value))
                message += say(phrases::ProcedureBlanksAround);
            else if (trimBlanks(value).size() != right.size())
                message += say(phrases::ProcedureBlanksBetween);
            else
                message += say(phrases::ProcedureCase);
        }
        return message + ": " + say(phrases::WriteValue, quoted(right));
    }
    return say(phrases::ProcedureUnknown, quoted(value), versionWords(version));
}

ValueProblem roleProblem(std::string_view value)
{
    const std::string message = say(phrases::RoleNotAllowed, quoted(value));
    // The value is compared in its loose form but the role as it stands, so a role is suggested
    // when blanks or small letters are the difference.
    for (std::string_view role : format::roleLabels()) {
        if (looseForm(value) == role)
            return {&kinds::BadRole,
                message + ": " + say(phrases::WriteValueWithoutExtraBlanks, quoted(role)),
                std::string(role)};
    }
    return {&kinds::BadRole, message + say(phrases::RoleUseOneOf)};
}

bool isPlaceholder(std::string_view value)
{
    // The list is compared with the loose form, so "n.d." and " Nd " count. Text of one character
    // is a placeholder by the list alone: the repeat test would take any single letter, such as A.
    const std::string loose = looseForm(value);
    // One character over and over: 0000000000, XXXXXXXXXXXXXXXX, ---.
    if (loose.size() > 1 && loose.find_first_not_of(loose[0]) == std::string::npos)
        return true;
    for (std::string_view placeholder : {"", "ND", "N.D.", "N.D", "N/D", "NA", "N.A.", "N/A", "-",
             "0", "X", "NULL", "NESSUNO", "NON DISPONIBILE", "NON DISP.", "NON NOTO", "SCONOSCIUTO",
             "NON PRESENTE", "ASSENTE", "MANCANTE", "NON APPLICABILE"}) {
        if (loose == placeholder)
            return true;
    }
    return false;
}

// The tax code to write instead of one the schema refuses, where that is certain:
// without blanks around, without the country's prefix, or with the leading zero a
// spreadsheet dropped.
std::optional<std::string> taxCodeSuggestion(std::string_view value)
{
    // What is offered has to fit the pattern, not be one digit repeated, and carry the right check
    // character. The check is made in upper case, but the code is given back as it was written.
    auto passing = [](std::string_view code) -> std::optional<std::string> {
        if (matchesTaxCodePattern(code) && !isRepeatedDigitCode(code)
            && checkTaxCode(asciiUpper(code)).verdict == TaxCodeCheck::Verdict::Valid)
            return std::string(code);
        return std::nullopt;
    };
    // Once the blanks are out and the pattern fits, that reading is final: a wrong check character
    // gives no suggestion, and the other readings are not tried. Below, 13 characters are IT and
    // the 11 digits of a partita IVA.
    const std::string bare = withoutBlanks(value);
    if (bare != value && matchesTaxCodePattern(bare))
        return passing(bare);
    if (bare.size() == 13 && (bare.starts_with("IT") || bare.starts_with("it")))
        return passing(std::string_view(bare).substr(2));
    return withLostLeadingZero(bare);
}

std::string taxCodeMessage(
    std::string_view element, std::string_view value, const std::optional<std::string>& suggestion)
{
    // Each test assumes those before it failed, and the vaguest message comes last. The value was
    // refused as written, so if it fits the pattern without its blanks, they are the fault.
    const std::string start = say(phrases::TaxCodeIn, quoted(value), element);
    if (matchesTaxCodePattern(withoutBlanks(value)))
        return start + blanksWhere(value)
            + (suggestion ? ": " + say(phrases::WriteValue, quoted(*suggestion))
                          : say(phrases::TaxCodeBlanksToRemove));
    // Ahead of the tests on length, so that a row of sixteen X is told as a placeholder and not as
    // a code of the right length.
    if (isPlaceholder(value))
        return start
            + say(element == "codiceFiscaleProp" ? phrases::TaxCodePlaceholderOfBody
                                                 : phrases::TaxCodePlaceholderOfParty);
    const std::string_view trimmed = trimBlanks(value);
    // Any two characters that begin with a letter count as the prefix here, while
    // taxCodeSuggestion strips IT or it alone; hence the wording for when there is no suggestion.
    if (trimmed.size() == 13 && matchesTaxCodePattern(trimmed.substr(2))
        && std::isalpha(static_cast<unsigned char>(trimmed[0])))
        return start + say(phrases::TaxCodeCountryPrefix, trimmed.substr(0, 2))
            + (suggestion ? say(phrases::WriteValueWithoutPrefix, quoted(*suggestion))
                          : say(phrases::TaxCodeAfterPrefixInvalid));
    // A spreadsheet drops the leading zero of a partita IVA it takes for a number.
    if (const auto whole = withLostLeadingZero(trimmed))
        return start + say(phrases::TaxCodeLostZero, quoted(*whole));
    // The length is right but not the make-up: say so, rather than ask for the length.
    if (trimmed.size() == 16)
        return start + say(phrases::TaxCodeSixteenNotPerson);
    if (trimmed.size() == 11)
        return start + say(phrases::TaxCodeElevenNotDigits);
    return start + say(phrases::TaxCodeWrongLength, std::to_string(characterCount(trimmed)));
}

ValueProblem taxCodeProblem(std::string_view element, std::string_view value)
{
    const std::optional<std::string> suggestion = taxCodeSuggestion(value);
    return {&kinds::BadTaxCodeForm, taxCodeMessage(element, value, suggestion), suggestion};
}

bool allDigits(std::string_view text)
{
    // Empty text is no number: italianWholePart counts on this to refuse "1..000" and "1.000.".
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Digits, or groups of three after the first parted by points as Italian writes
// thousands (57.563): the digits alone; "" when it is neither.
std::string italianWholePart(std::string_view text)
{
    // 57.563 is read as 57 and 563, giving 57563. The first group may be longer than three digits
    // when no point follows it: 57563 passes, 5756.300 does not. The loop runs to at == size(), so
    // a point at the end leaves an empty group, which is refused.
    std::string digits;
    std::size_t group = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        const std::size_t end = std::min(text.find('.', at), text.size());
        const std::string_view part = text.substr(at, end - at);
        if (!allDigits(part) || (group > 0 && part.size() != 3)
            || (group == 0 && end < text.size() && part.size() > 3))
            return "";
        digits += part;
        ++group;
        at = end;
    }
    return digits;
}

// An amount as it was written by hand or by a spreadsheet, and what it is once
// written as the schema wants, where that is certain: blanks, the currency, and
// the Italian decimal comma with its thousands points.
struct AmountWriting {
    bool blanks = false;
    bool currency = false;
    bool comma = false;
    bool thousands = false;
    std::optional<std::string> mended;
};

AmountWriting amountWriting(std::string_view value)
{
    AmountWriting writing;
    std::string bare;
    for (std::size_t at = 0; at < value.size();) {
        const std::string_view rest = value.substr(at);
        std::size_t skip = 0;
        // The no-break spaces a spreadsheet parts thousands with are blanks too.
        for (std::string_view blank : {" ", "\t", "\n", "\r", "\u00a0", "\u202f"}) {
            if (rest.starts_with(blank))
                skip = blank.size();
        }
        if (skip > 0) {
            writing.blanks = writing.blanks || !trimBlanks(value.substr(at)).empty();
            at += skip;
            continue;
        }
        for (std::string_view currency : {"\u20ac", "EUR", "Eur", "eur", "Euro", "euro"}) {
            if (skip == 0 && rest.starts_with(currency))
                skip = currency.size();
        }
        if (skip > 0) {
            writing.currency = true;
            at += skip;
            continue;
        }
        bare += value[at++];
    }
    // Blanks only around the number: the schema takes those.
    writing.blanks = writing.blanks && hasBlanks(trimBlanks(value));
    std::string number = bare;
    // With a comma, points are thousands: "1.234,56" gives 1234 and 56, and as 4 digits are fewer
    // than the 5 characters before the comma, thousands is set; number becomes 1234.56. Without
    // one, points stay as they are. A second comma lands in cents and is refused as not a digit.
    if (const std::size_t comma = bare.find(','); comma != std::string::npos) {
        const std::string_view cents = std::string_view(bare).substr(comma + 1);
        const std::string whole = italianWholePart(std::string_view(bare).substr(0, comma));
        // 1,234 may be a thousand written the English way: no certain reading.
        if (whole.empty() || !allDigits(cents) || cents.size() > 2)
            return writing;
        writing.comma = true;
        writing.thousands = whole.size() < comma;
        number = whole + "." + std::string(cents);
    }
    // A mend is offered when something was undone and the result reads as an amount; a number that
    // needed no change is not a mend.
    if ((writing.blanks || writing.currency || writing.comma)
        && readAmount(number).fault == AmountFault::None)
        writing.mended = number;
    return writing;
}

ValueProblem amountProblem(std::string_view element, std::string_view value, AmountFault fault)
{
    const std::string start = say(phrases::AmountIn, quoted(value), element);
    auto problem = [](std::string message) {
        return ValueProblem{&kinds::BadAmount, std::move(message)};
    };
    switch (fault) {
    case AmountFault::NotANumber: {
        if (trimBlanks(value).empty())
            return problem(say(phrases::AmountEmpty, element));
        const AmountWriting writing = amountWriting(value);
        if (writing.mended) {
            // One fault is told after a space, two with the closing joiner between them, three
            // with a comma first. "€ 1.234,50" has all three: comma with thousands, currency,
            // blank; it is mended to 1234.50.
            std::vector<std::string_view> faults;
            if (writing.comma)
                faults.push_back(writing.thousands ? phrases::AmountCommaAndThousands.text()
                                                   : phrases::AmountComma.text());
            if (writing.currency)
                faults.push_back(phrases::AmountCurrency.text());
            if (writing.blanks)
                faults.push_back(phrases::AmountBlanks.text());
            std::string told;
            for (std::size_t i = 0; i < faults.size(); ++i)
                told.append(i == 0                   ? std::string_view(" ")
                            : i + 1 == faults.size() ? phrases::LastOfList.text()
                                                     : std::string_view(", "))
                    .append(faults[i]);
            return {&kinds::BadAmount,
                start + told + say(phrases::AmountHowWritten, quoted(*writing.mended)),
                writing.mended};
        }
        // No certain reading was found, as for 1,234, so the message explains and suggests
        // nothing.
        if (value.find(',') != std::string_view::npos)
            return problem(start + say(phrases::AmountWithComma));
        if (writing.currency)
            return problem(start + say(phrases::AmountWithCurrency));
        return problem(start + say(phrases::AmountNotANumber));
    }
    case AmountFault::Negative:
        return problem(start + say(phrases::AmountNegative));
    case AmountFault::TooLarge:
        return problem(start + say(phrases::AmountTooLarge));
    case AmountFault::TooManyDigits:
        return problem(start + say(phrases::AmountTooManyDigits));
    case AmountFault::TooManyDecimals:
        return problem(start + say(phrases::AmountTooManyDecimals));
    case AmountFault::None:
        break;
    }
    return problem(start);
}

// "01/02/2017" as "2017-02-01"; "" when it is not written so.
std::string isoFromItalian(std::string_view text)
{
    // "1/2/2017" fills parts with 1, 2 and 2017 and gives 2017-02-01. The limit of four digits
    // keeps the ints from overflowing, and the limit on separators keeps part inside the arrays. A
    // date already in ISO order is refused, its first part being four digits. The shape alone is
    // tested: 31/02/2017 gives 2017-02-31, so callers go on to parseDate.
    int parts[3] = {0, 0, 0};
    std::size_t lengths[3] = {0, 0, 0};
    std::size_t part = 0;
    for (char c : text) {
        if (c == '/' || c == '.' || c == '-') {
            if (++part > 2)
                return "";
        } else if (c >= '0' && c <= '9') {
            if (++lengths[part] > 4)
                return ""; // no part of such a date is longer
            parts[part] = parts[part] * 10 + (c - '0');
        } else {
            return "";
        }
    }
    if (part != 2 || lengths[0] == 0 || lengths[0] > 2 || lengths[1] == 0 || lengths[1] > 2
        || lengths[2] != 4)
        return "";
    auto two = [](int n) {
        std::string digits = std::to_string(n);
        if (digits.size() < 2)
            digits.insert(digits.begin(), '0');
        return digits;
    };
    return std::to_string(parts[2]) + "-" + two(parts[1]) + "-" + two(parts[0]);
}

// The date `value` is, written as the schema wants, where that is certain:
// without blanks, AAAA-MM-GG for GG/MM/AAAA, without the time after it.
std::optional<std::string> dateSuggestion(std::string_view value)
{
    // Blanks go first, since the other two readings start from the bare text. Each result has to
    // pass parseDate, so a day that does not exist gets no suggestion. "2017-02-01T10:30:00" has T
    // at index 10 and gives 2017-02-01.
    const std::string bare = withoutBlanks(value);
    if (bare != value && parseDate(bare))
        return bare;
    const std::string iso = isoFromItalian(bare);
    if (!iso.empty() && parseDate(iso))
        return iso;
    if (bare.size() > 10 && bare[10] == 'T' && parseDate(bare.substr(0, 10)))
        return bare.substr(0, 10);
    return std::nullopt;
}

ValueProblem dateProblem(std::string_view element, std::string_view value)
{
    const std::string start = say(phrases::DateIn, quoted(value), element);
    const std::string_view trimmed = trimBlanks(value);
    auto problem = [](std::string message, std::optional<std::string> suggestion = std::nullopt) {
        return ValueProblem{&kinds::BadDate, std::move(message), std::move(suggestion)};
    };
    if (trimmed.empty())
        return problem(say(phrases::DateEmpty, element));
    const std::optional<std::string> mended = dateSuggestion(value);
    const std::string write = mended ? say(phrases::WriteValue, quoted(*mended)) : std::string();
    // The value was refused with its blanks and passes without them, so they are the fault.
    // parseDate is asked again because mended alone does not tell which reading it came from.
    if (mended && parseDate(withoutBlanks(value)))
        return problem(
            start + blanksWhere(value) + say(phrases::BlanksNotAcceptedWrite, quoted(*mended)),
            mended);
    // Written day first. Without a suggestion the calendar has no such day, as with 31/02/2017.
    if (!isoFromItalian(withoutBlanks(value)).empty())
        return problem(start + say(phrases::DateNotIso)
                + (mended ? ": " + write : say(phrases::DateDayMissing)),
            mended);
    if (trimmed.find('T') != std::string_view::npos)
        return problem(
            start + say(phrases::DateWithTime) + (mended ? write : say(phrases::DateOnly)), mended);
    // The hyphens stand as ISO wants, so month or day is at fault: 2017-13-01 gives month 13,
    // while 2017-02-30 gives month 2 and so blames the day. The length test keeps the indexes
    // within the text.
    if (trimmed.size() >= 10 && trimmed[4] == '-' && trimmed[7] == '-') {
        const int month = (trimmed[5] - '0') * 10 + (trimmed[6] - '0');
        if (month < 1 || month > 12)
            return problem(start + say(phrases::DateBadMonth));
        return problem(start + say(phrases::DateBadDay));
    }
    return problem(start + say(phrases::DateNotIsoExample));
}

ValueProblem lengthProblem(std::string_view element, std::string_view value, std::size_t limit)
{
    const std::string length = std::to_string(characterCount(value));
    if (element == "cig") {
        // A CIG has ten characters. If there are no blanks to remove, or more than ten are left
        // without them, the length itself is the fault.
        const std::string bare = withoutBlanks(value);
        if (bare == value || characterCount(bare) > 10)
            return {&kinds::TooLong, say(phrases::CigTooLong, quoted(value), length)};
        // The blanks are the fault; their mend is certain when what is left is a CIG.
        const std::string cig = asciiUpper(bare);
        const auto verdict = checkCig(cig).verdict;
        // NoCig counts as fine too. Any other verdict asks for the blanks to be removed and
        // suggests no value, as what is left does not hold up either.
        const bool fine
            = verdict == CigCheck::Verdict::Valid || verdict == CigCheck::Verdict::NoCig;
        return {&kinds::TooLong,
            say(hasBlanks(trimBlanks(value)) ? phrases::CigTooLongByBlanksInside
                                             : phrases::CigTooLongByBlanksAround,
                quoted(value), length)
                + (fine ? ": " + say(phrases::WriteValue, quoted(cig))
                        : say(phrases::CigBlanksToRemove)),
            fine ? std::optional<std::string>(cig) : std::nullopt};
    }
    // Text escaped twice is longer than it reads: "A &amp; B" counts 9 characters, and 5 once
    // read. If that fits the limit, the escapes are blamed, not the text.
    const std::string read = escapesRead(value);
    if (read != value && characterCount(read) <= limit)
        return {&kinds::TooLong,
            say(phrases::TooLongOnlyByEscapes, element, length, std::to_string(limit),
                std::to_string(characterCount(read)))};
    return {&kinds::TooLong, say(phrases::TooLong, element, length, std::to_string(limit))};
}

std::optional<ValueProblem> stringProblem(
    const format::TypeDef& type, std::string_view element, std::string_view value, Version version)
{
    // The first fault found is the one returned: the list of labels, then the tax code's pattern,
    // then the length, where maxLength 0 sets no limit. An enumerated type not named ruoloType is
    // taken for the procedure's.
    if (!type.enumeration.empty()
        && std::find(type.enumeration.begin(), type.enumeration.end(), value)
            == type.enumeration.end()) {
        if (type.name == "ruoloType")
            return roleProblem(value);
        const std::string_view right = rightProcedureLabel(value, version);
        return ValueProblem{&kinds::BadProcedure, procedureMessage(value, right, version),
            right.empty() ? std::nullopt : std::optional<std::string>(right)};
    }
    if (type.taxCode && !matchesTaxCodePattern(value))
        return taxCodeProblem(element, value);
    if (type.maxLength > 0 && characterCount(value) > type.maxLength)
        return lengthProblem(element, value, type.maxLength);
    return std::nullopt;
}

std::string typeName(const format::TypeDef& type)
{
    return (type.namespaceUri == format::XsdNamespace ? "xs:" : "") + std::string(type.name);
}

std::optional<ValueProblem> invalid(
    const format::TypeDef& type, std::string_view element, std::string_view value)
{
    return ValueProblem{
        &kinds::BadValue, say(phrases::NotOfType, quoted(value), element, typeName(type))};
}

} // namespace

std::string escapesRead(std::string_view text)
{
    // One pass: what an escape becomes is not read again, so "&amp;lt;" gives "&lt;". An & that
    // opens no known escape is kept and the reading goes on just after it, so "Rossi & Figli"
    // comes out unchanged.
    std::string read;
    std::size_t at = 0;
    for (std::size_t amp = text.find('&'); amp != std::string_view::npos;
         amp = text.find('&', at)) {
        read += text.substr(at, amp - at);
        at = amp + 1;
        const std::size_t semicolon = text.find(';', amp);
        const std::string_view name = semicolon == std::string_view::npos
            ? std::string_view()
            : text.substr(amp + 1, semicolon - amp - 1);
        std::string character;
        static constexpr std::pair<std::string_view, std::string_view> named[]
            = {{"amp", "&"}, {"apos", "'"}, {"quot", "\""}, {"lt", "<"}, {"gt", ">"}};
        for (const auto& [entity, meaning] : named) {
            if (name == entity)
                character = meaning;
        }
        // At most seven characters, # included, so code stays well within 32 bits. "&#39;" gives
        // 39, an apostrophe; "&#xE0;" gives 224, à. A character that is no digit clears number,
        // and the escape is left as text.
        if (character.empty() && name.size() > 1 && name.size() <= 7 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            std::uint32_t code = 0;
            bool number = name.size() > (hex ? 2u : 1u);
            for (char c : name.substr(hex ? 2 : 1)) {
                const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : hex && std::isxdigit(static_cast<unsigned char>(c))
                    ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                    : -1;
                number = number && digit >= 0;
                code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(std::max(digit, 0));
            }
            // Control characters, surrogate halves and numbers beyond Unicode are left as written.
            if (number && code >= 0x20 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
                appendUtf8(character, code);
        }
        if (character.empty()) {
            read += '&';
            continue;
        }
        read += character;
        at = semicolon + 1;
    }
    read += text.substr(at);
    return read;
}

std::string_view rightProcedureLabel(std::string_view label, Version version)
{
    // Escapes are read until none is left; each reading that changes the text shortens it, so the
    // recursion ends. What comes back is a view of one of the format's labels, not of `read`,
    // which is gone by then.
    if (const std::string read = escapesRead(label); read != label)
        return rightProcedureLabel(read, version);
    const auto labels = format::procedureLabels(version);
    const std::vector<std::string>& looseRight = looseLabels(version);
    const std::string loose = looseForm(label);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (looseRight[i] == loose)
            return labels[i];
    }
    // The same letters and digits but for punctuation, quotes, blanks and accents
    // ("23-AFFIDAMENTO DIRETTO.", "SOCIETÀ" for "SOCIETA'"): the one label meant.
    const std::string bare = lettersAndDigits(label);
    const std::vector<std::string>& bareRight = labelsAs<lettersAndDigits>(version);
    std::string_view meant;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (bareRight[i] == bare) {
            // Two labels alike in letters and digits leave no certain answer, and the looser steps
            // below are not tried.
            if (!meant.empty())
                return {};
            meant = labels[i];
        }
    }
    if (!meant.empty())
        return meant;
    // A letter mistyped, left out or doubled ("23-AFFIDAMENTO DIRETO"): the one
    // label of that number a single change makes of it.
    const std::string_view number = labelNumber(label);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // An empty number would match the start of any label, so it is ruled out.
        if (!number.empty() && labels[i].starts_with(number)
            && oneChangeApart(loose, looseRight[i]))
            return labels[i];
    }
    const std::vector<std::string>& looseOther
        = looseLabels(version == Version::V1_0 ? Version::V1_1 : Version::V1_0);
    // Last resort: the label is one of the other version's, blanks and case aside, and the two
    // lists are matched by number. If this version has no label with that number, the result is
    // empty.
    const bool ofOther = std::find(looseOther.begin(), looseOther.end(), loose) != looseOther.end();
    if (!ofOther || number.empty())
        return {};
    for (std::string_view right : labels) {
        if (right.starts_with(number))
            return right;
    }
    return {};
}

std::optional<ValueProblem> valueProblem(
    const format::TypeDef& type, std::string_view element, std::string_view value, Version version)
{
    // nullopt means the value fits. Types that take any text have nothing to test; those with no
    // message of their own go to invalid(), which names the type.
    switch (type.primitive) {
    case Primitive::String:
        return stringProblem(type, element, value, version);
    case Primitive::AnyType:
    case Primitive::AnySimpleType:
    case Primitive::NormalizedString:
    case Primitive::Token:
        return std::nullopt;
    case Primitive::Name:
        return isName(value, true) ? std::nullopt : invalid(type, element, value);
    case Primitive::NCName:
        return isNCName(value, true) ? std::nullopt : invalid(type, element, value);
    case Primitive::NmToken:
        return isNmToken(value, true) ? std::nullopt : invalid(type, element, value);
    case Primitive::Decimal: {
        if (type.amount) {
            const AmountFault fault = readAmount(value).fault;
            if (fault == AmountFault::None)
                return std::nullopt;
            return amountProblem(element, value, fault);
        }
        return parseDecimal(value) ? std::nullopt : invalid(type, element, value);
    }
    case Primitive::Integer:
        // Int has messages of its own; other kinds get the general one. "1 000" fails as it stands
        // but passes as 1000, so that is suggested.
        if (isInteger(value, type.integerKind))
            return std::nullopt;
        if (type.integerKind != IntegerKind::Int)
            return invalid(type, element, value);
        if (hasBlanks(value) && isInteger(withoutBlanks(value), type.integerKind))
            return ValueProblem{&kinds::BadInteger,
                say(phrases::ValueIn, quoted(value), element) + blanksWhere(value)
                    + say(phrases::BlanksNotAcceptedWrite, quoted(withoutBlanks(value))),
                withoutBlanks(value)};
        return ValueProblem{&kinds::BadInteger, say(phrases::NotAnInteger, quoted(value), element)};
    case Primitive::Boolean:
        return isBoolean(value) ? std::nullopt : invalid(type, element, value);
    case Primitive::Date:
        if (parseDate(value))
            return std::nullopt;
        return dateProblem(element, value);
    case Primitive::AnyUri:
        if (parsesAsUri(trimBlanks(value)))
            return std::nullopt;
        return ValueProblem{&kinds::BadUri, say(phrases::NotAUri, quoted(value), element)};
    case Primitive::Unchecked:
        // Told whatever the value is, since values of such a type are not tested.
        return ValueProblem{
            &kinds::UncheckedType, say(phrases::UncheckedType, element, typeName(type))};
    }
    return std::nullopt;
}

} // namespace esiti::check
