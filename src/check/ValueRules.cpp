#include "ValueRules.h"

#include "Amount.h"
#include "FindingKinds.h"
#include "FindingReport.h"
#include "Identifiers.h"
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
    return version == Version::V1_0 ? "versione 1.0 (con dataPubbicazioneDataset)"
                                    : "versione 1.1 (con dataPubblicazioneDataset)";
}

// Upper case, blanks around removed and runs of blanks made one space: what
// labels that differ only in blanks or case share.
// The text's letters, in upper case and without accents, and digits: nothing else.
std::string lettersAndDigits(std::string_view text)
{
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
    const Version other = version == Version::V1_0 ? Version::V1_1 : Version::V1_0;
    const auto otherLabels = format::procedureLabels(other);
    const bool ofOtherVersion = version != Version::Index
        && std::find(otherLabels.begin(), otherLabels.end(), value) != otherLabels.end();
    std::string message = "La procedura " + quoted(value);
    if (value.empty())
        return "La procedura di scelta del contraente è vuota: indicare una delle diciture "
               "ammesse dalla "
            + versionWords(version) + ".";
    if (ofOtherVersion) {
        message += " è la dicitura della " + versionWords(other) + ", ma il file è della "
            + versionWords(version) + ": ";
        if (!right.empty())
            return message + "qui si scrive " + quoted(right) + ".";
        return message + "questa procedura non esiste nella " + versionWords(version)
            + ": sceglierne una di quella versione.";
    }
    if (!right.empty()) {
        message += " non è scritta esattamente come la vuole la " + versionWords(version);
        if (looseForm(value) == looseForm(right)) {
            if (hasBlanksAround(value))
                message += " (ha spazi all'inizio o alla fine)";
            else if (trimBlanks(value).size() != right.size())
                message += " (cambiano gli spazi tra le parole)";
            else
                message += " (cambiano maiuscole e minuscole)";
        }
        return message + ": scrivere " + quoted(right) + ".";
    }
    return message + " non è tra quelle ammesse dalla " + versionWords(version)
        + ": usare una delle diciture dell'elenco di ANAC, esattamente come sono scritte.";
}

std::string roleMessage(std::string_view value)
{
    std::string message = "Il ruolo " + quoted(value) + " non è ammesso";
    for (std::string_view role : format::roleLabels()) {
        if (looseForm(value) == role)
            return message + ": scrivere " + quoted(role) + ", senza spazi in più.";
    }
    return message
        + ": usare 01-MANDANTE, 02-MANDATARIA, 03-ASSOCIATA, 04-CAPOGRUPPO o 05-CONSORZIATA.";
}

bool isPlaceholder(std::string_view value)
{
    const std::string loose = looseForm(value);
    for (std::string_view placeholder : {"", "ND", "N.D.", "N/D", "NA", "N.A.", "N/A", "-", "--",
             "0", "X", "XX", "NULL", "NESSUNO", "NON DISPONIBILE", "ASSENTE"}) {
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
    const std::string_view trimmed = trimBlanks(value);
    if (trimmed != value && matchesTaxCodePattern(trimmed))
        return std::string(trimmed);
    if (trimmed.size() == 13 && (trimmed.starts_with("IT") || trimmed.starts_with("it"))
        && matchesTaxCodePattern(trimmed.substr(2)))
        return std::string(trimmed.substr(2));
    return withLostLeadingZero(trimmed);
}

std::string taxCodeMessage(std::string_view element, std::string_view value)
{
    const std::string start = "Il codice " + quoted(value) + " in " + std::string(element);
    if (matchesTaxCodePattern(trimBlanks(value)))
        return start + " ha spazi prima o dopo: toglierli.";
    if (isPlaceholder(value))
        return start + " è un segnaposto, non un codice fiscale: indicare il codice fiscale"
            + (element == "codiceFiscaleProp"
                    ? " dell'ente (11 cifre)."
                    : "; per un operatore estero usare identificativoFiscaleEstero.");
    const std::string_view trimmed = trimBlanks(value);
    if (trimmed.size() == 13 && matchesTaxCodePattern(trimmed.substr(2))
        && std::isalpha(static_cast<unsigned char>(trimmed[0])))
        return start + " comincia con il prefisso del paese " + std::string(trimmed.substr(0, 2))
            + ": scrivere solo le 11 cifre, " + std::string(trimmed.substr(2)) + ".";
    // A spreadsheet drops the leading zero of a partita IVA it takes for a number.
    if (const auto whole = withLostLeadingZero(trimmed))
        return start
            + " ha 10 cifre: ha perso lo zero iniziale, come fa un foglio di calcolo che lo "
              "legge come un numero. Scrivere «"
            + *whole + "».";
    // The length is right but not the make-up: say so, rather than ask for the length.
    if (trimmed.size() == 16)
        return start
            + " ha 16 caratteri ma non la forma di un codice fiscale di persona fisica: 6 "
              "lettere, 2 cifre, 1 lettera, 2 cifre, 1 lettera, 3 cifre e 1 lettera (al posto "
              "delle cifre possono stare le lettere LMNPQRSTUV), in maiuscolo.";
    if (trimmed.size() == 11)
        return start
            + " ha 11 caratteri ma non sono tutte cifre: una partita IVA o un codice fiscale "
              "numerico è fatto di 11 cifre.";
    return start + " ha " + std::to_string(characterCount(trimmed))
        + " caratteri: un codice fiscale ne ha 16 (persona fisica) o 11 cifre (partita IVA o "
          "codice fiscale numerico), senza spazi né altri segni.";
}

std::string amountMessage(std::string_view element, std::string_view value, AmountFault fault)
{
    const std::string start = "L'importo " + quoted(value) + " in " + std::string(element);
    switch (fault) {
    case AmountFault::NotANumber:
        if (trimBlanks(value).empty())
            return "L'importo in " + std::string(element)
                + " è vuoto: scrivere l'importo, 0 se è nullo.";
        if (value.find(',') != std::string_view::npos)
            return start
                + " usa la virgola: i decimali vanno dopo il punto e senza separatore "
                  "delle migliaia (es. 1234.56).";
        if (value.find("\u20ac") != std::string_view::npos
            || value.find("EUR") != std::string_view::npos)
            return start + " contiene la valuta: scrivere solo il numero (es. 1234.56).";
        return start
            + " non è un numero: scrivere solo cifre, con il punto per i decimali "
              "(es. 1234.56).";
    case AmountFault::Negative:
        return start + " è negativo: gli importi vanno da 0 a 999999999999.99.";
    case AmountFault::TooLarge:
        return start + " supera il massimo ammesso, 999999999999.99.";
    case AmountFault::TooManyDigits:
        return start + " ha più di 15 cifre.";
    case AmountFault::TooManyDecimals:
        return start
            + " ha più di due decimali: arrotondare ai centesimi (se il punto separa "
              "le migliaia, toglierlo).";
    case AmountFault::None:
        break;
    }
    return start;
}

// "01/02/2017" as "2017-02-01"; "" when it is not written so.
std::string isoFromItalian(std::string_view text)
{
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

std::string dateMessage(std::string_view element, std::string_view value)
{
    const std::string start = "La data " + quoted(value) + " in " + std::string(element);
    const std::string_view trimmed = trimBlanks(value);
    if (trimmed.empty())
        return "La data in " + std::string(element) + " è vuota: scriverla come AAAA-MM-GG, o "
            + "togliere l'elemento se è facoltativo.";
    if (trimmed != value && parseDate(trimmed))
        return start + " ha spazi prima o dopo: toglierli (il validatore di ANAC non li accetta).";
    const std::string iso = isoFromItalian(trimmed);
    if (!iso.empty())
        return start + " non è nel formato AAAA-MM-GG: scrivere " + iso + ".";
    if (trimmed.find('T') != std::string_view::npos)
        return start + " contiene anche l'ora: scrivere solo la data, AAAA-MM-GG.";
    if (trimmed.size() >= 10 && trimmed[4] == '-' && trimmed[7] == '-') {
        const int month = (trimmed[5] - '0') * 10 + (trimmed[6] - '0');
        if (month < 1 || month > 12)
            return start + " non esiste: il mese va da 01 a 12.";
        return start + " non esiste: il mese non ha quel giorno.";
    }
    return start + " non è nel formato AAAA-MM-GG (es. 2024-03-31).";
}

std::string lengthMessage(std::string_view element, std::string_view value, std::size_t limit)
{
    const std::size_t length = characterCount(value);
    if (element == "cig")
        return "Il CIG " + quoted(value) + " ha " + std::to_string(length)
            + " caratteri: un CIG ne ha 10.";
    return std::string(element) + " ha " + std::to_string(length) + " caratteri: il massimo è "
        + std::to_string(limit) + "; accorciarlo.";
}

std::optional<ValueProblem> stringProblem(
    const format::TypeDef& type, std::string_view element, std::string_view value, Version version)
{
    if (!type.enumeration.empty()
        && std::find(type.enumeration.begin(), type.enumeration.end(), value)
            == type.enumeration.end()) {
        if (type.name == "ruoloType")
            return ValueProblem{&kinds::BadRole, roleMessage(value)};
        const std::string_view right = rightProcedureLabel(value, version);
        return ValueProblem{&kinds::BadProcedure, procedureMessage(value, right, version),
            right.empty() ? std::nullopt : std::optional<std::string>(right)};
    }
    if (type.taxCode && !matchesTaxCodePattern(value))
        return ValueProblem{
            &kinds::BadTaxCodeForm, taxCodeMessage(element, value), taxCodeSuggestion(value)};
    if (type.maxLength > 0 && characterCount(value) > type.maxLength)
        return ValueProblem{&kinds::TooLong, lengthMessage(element, value, type.maxLength)};
    return std::nullopt;
}

std::string typeName(const format::TypeDef& type)
{
    return (type.namespaceUri == format::XsdNamespace ? "xs:" : "") + std::string(type.name);
}

std::optional<ValueProblem> invalid(
    const format::TypeDef& type, std::string_view element, std::string_view value)
{
    return ValueProblem{&kinds::BadValue,
        quoted(value) + " in " + std::string(element) + " non è un valore del tipo "
            + typeName(type) + "."};
}

} // namespace

std::string_view rightProcedureLabel(std::string_view label, Version version)
{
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
            if (!meant.empty())
                return {};
            meant = labels[i];
        }
    }
    if (!meant.empty())
        return meant;
    const std::vector<std::string>& looseOther
        = looseLabels(version == Version::V1_0 ? Version::V1_1 : Version::V1_0);
    const bool ofOther = std::find(looseOther.begin(), looseOther.end(), loose) != looseOther.end();
    const std::string_view number = labelNumber(label);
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
            return ValueProblem{&kinds::BadAmount, amountMessage(element, value, fault)};
        }
        return parseDecimal(value) ? std::nullopt : invalid(type, element, value);
    }
    case Primitive::Integer:
        if (isInteger(value, type.integerKind))
            return std::nullopt;
        if (type.integerKind != IntegerKind::Int)
            return invalid(type, element, value);
        if (hasBlanksAround(value) && isInteger(trimBlanks(value), type.integerKind))
            return ValueProblem{&kinds::BadInteger,
                quoted(value) + " in " + std::string(element)
                    + " ha spazi prima o dopo: toglierli (il validatore di ANAC non li accetta)."};
        return ValueProblem{&kinds::BadInteger,
            quoted(value) + " in " + std::string(element)
                + " non è un numero intero (tra -2147483648 e 2147483647): scrivere solo cifre, "
                  "es. 2024."};
    case Primitive::Boolean:
        return isBoolean(value) ? std::nullopt : invalid(type, element, value);
    case Primitive::Date:
        if (parseDate(value))
            return std::nullopt;
        return ValueProblem{&kinds::BadDate, dateMessage(element, value)};
    case Primitive::AnyUri:
        if (parsesAsUri(trimBlanks(value)))
            return std::nullopt;
        return ValueProblem{&kinds::BadUri,
            "L'indirizzo " + quoted(value) + " in " + std::string(element)
                + " non è un URI valido: ogni % va seguito da due cifre esadecimali, # può "
                  "comparire una volta sola, [ e ] solo attorno a un indirizzo IP."};
    case Primitive::Unchecked:
        return ValueProblem{&kinds::UncheckedType,
            "Il valore di " + std::string(element) + " è del tipo " + typeName(type)
                + ", che questo programma non verifica: controllarlo con il validatore di ANAC."};
    }
    return std::nullopt;
}

} // namespace esiti::check
