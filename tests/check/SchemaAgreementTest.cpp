// The check's schema verdict against ANAC's own, given by xmllint with ANAC's
// schema files: on every shared real file, under each version; on one-change
// mutations of them (the long ones cut after their first lots) that touch every
// rule of the schemas; and on random values of each simple type.
#include "FileCheck.h"

#include "RandomPicks.h"
#include "SchemaOracle.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace esiti {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The files differ in kind and content, so a mutation that finds nothing to change in one of them
// can still apply to another.
const std::vector<std::string> realFiles
    = {"bra-erroretag.xml", "lavoro-index.xml", "milano-index-2015.xml", "openavcp-2014-01.xml",
        "sito-2022-small.xml", "sito-2022.xml", "terracina-2013.xml", "unibo-index-2015.xml"};

fs::path realFile(const std::string& name)
{
    return test::sharedFolder() / "realdata" / name;
}

// Gives the check's verdict alone and drops the findings. By default the version follows from the
// file's own metadata; the test of the real files passes Version10 or Version11 to hold a file to
// a version it may not claim.
bool checkedValid(const std::string& xml, SchemaChoice schema = SchemaChoice::FromMetadata)
{
    FindingList findings;
    NoProgress progress;
    return checkBytes(xml, "file:///t.xml", findings, progress, {schema}).schemaValid;
}

// One change to a file: the changed text, or nullopt when it does not apply.
using Change = std::function<std::optional<std::string>(const std::string&)>;

// The name is there to tell which change led to a disagreement; it plays no part in the change
// itself.
struct Mutation {
    std::string name;
    Change change;
};

// The place of the first start tag of `element` ("<cig>", "<cig " or "<cig/>").
std::size_t startTag(const std::string& xml, const std::string& element, std::size_t from = 0)
{
    for (std::size_t at = xml.find("<" + element, from); at != std::string::npos;
         at = xml.find("<" + element, at + 1)) {
        // The character after the name, or 0 if the text ends there. 0 matches none of the
        // delimiters, so a tag cut off at the end of the text is not taken as found.
        const char next = at + element.size() + 1 < xml.size() ? xml[at + element.size() + 1] : 0;
        if (next == '>' || next == ' ' || next == '/' || next == '\n' || next == '\t'
            || next == '\r')
            return at;
    }
    return std::string::npos;
}

// The first `element` whole: from its start tag to the end of its end tag.
std::optional<std::pair<std::size_t, std::size_t>> elementSpan(
    const std::string& xml, const std::string& element)
{
    // The span is a pair of positions, the second one past the last character. The changes below
    // use it both to cut the element out and to insert text behind it.
    const std::size_t start = startTag(xml, element);
    if (start == std::string::npos)
        return std::nullopt;
    const std::size_t tagEnd = xml.find('>', start);
    // An empty element written as one tag has no end tag to look for, and its span ends with the
    // tag. For "<data/>" at position 0 the result is 0 and 7.
    if (xml[tagEnd - 1] == '/')
        return std::make_pair(start, tagEnd + 1);
    const std::string close = "</" + element + ">";
    // Takes the first end tag of that name and does not count nesting, so it suits elements that
    // never contain another of the same name.
    const std::size_t end = xml.find(close, tagEnd);
    if (end == std::string::npos)
        return std::nullopt;
    return std::make_pair(start, end + close.size());
}

// Replaces the content of the first element of this name. The value goes in as raw XML, which is
// how the mutations put CDATA, comments, entity references and child elements in a place meant for
// plain text.
Change text(const std::string& element, const std::string& value)
{
    return [=](const std::string& xml) -> std::optional<std::string> {
        const auto span = elementSpan(xml, element);
        if (!span)
            return std::nullopt;
        std::string changed = xml;
        const std::size_t contentStart = xml.find('>', span->first) + 1;
        // contentStart is one past the closing bracket, so two before it is the character ahead of
        // the bracket. A slash there means "<cig/>", which has no content to replace: the whole
        // tag is written again as a start tag, the value and an end tag.
        if (xml[contentStart - 2] == '/')
            changed.replace(span->first, span->second - span->first,
                "<" + element + ">" + value + "</" + element + ">");
        else
            changed.replace(
                contentStart, span->second - contentStart, value + "</" + element + ">");
        // In the usual case the start tag stays as it was, attributes included. With the value X,
        // "<cig>123</cig>" keeps its first five characters, and "123</cig>" becomes "X</cig>".
        return changed;
    };
}

// Changes the first exact match and knows nothing of XML. "<partecipanti>" therefore matches
// neither "<partecipanti/>" nor a tag with attributes, and the mutation then does not apply to
// that file.
Change replaced(const std::string& from, const std::string& to)
{
    return [=](const std::string& xml) -> std::optional<std::string> {
        const std::size_t at = xml.find(from);
        if (at == std::string::npos)
            return std::nullopt;
        std::string changed = xml;
        changed.replace(at, from.size(), to);
        return changed;
    };
}

// Cuts out the first element with its tags and all it contains. The white space on both sides
// stays.
Change removed(const std::string& element)
{
    return [=](const std::string& xml) -> std::optional<std::string> {
        const auto span = elementSpan(xml, element);
        if (!span)
            return std::nullopt;
        std::string changed = xml;
        changed.erase(span->first, span->second - span->first);
        return changed;
    };
}

// Inserts in front of the start tag, so the new text becomes the sibling just before the first
// element of this name.
Change before(const std::string& element, const std::string& inserted)
{
    return [=](const std::string& xml) -> std::optional<std::string> {
        const std::size_t at = startTag(xml, element);
        if (at == std::string::npos)
            return std::nullopt;
        std::string changed = xml;
        changed.insert(at, inserted);
        return changed;
    };
}

// Inserts behind the end tag and not behind the start tag, so the new text becomes a sibling and
// not a child. That needs the whole span, where before() needs just the start.
Change after(const std::string& element, const std::string& inserted)
{
    return [=](const std::string& xml) -> std::optional<std::string> {
        const auto span = elementSpan(xml, element);
        if (!span)
            return std::nullopt;
        std::string changed = xml;
        changed.insert(span->second, inserted);
        return changed;
    };
}

// A second copy of the first `element`, right after it.
Change doubled(const std::string& element)
{
    return [=](const std::string& xml) -> std::optional<std::string> {
        const auto span = elementSpan(xml, element);
        if (!span)
            return std::nullopt;
        std::string changed = xml;
        // The copy is taken from the unchanged text and goes in at the end of the span, so both
        // positions still hold when they are used.
        changed.insert(span->second, xml.substr(span->first, span->second - span->first));
        return changed;
    };
}

// The first `element` moved after the element that follows it, `next`.
Change movedAfter(const std::string& element, const std::string& next)
{
    return [=](const std::string& xml) -> std::optional<std::string> {
        const auto span = elementSpan(xml, element);
        if (!span)
            return std::nullopt;
        // The element is copied before the erase, because the span holds for the original text
        // alone.
        const std::string moved = xml.substr(span->first, span->second - span->first);
        std::string changed = xml;
        changed.erase(span->first, moved.size());
        const std::string close = "</" + next + ">";
        // After the erase, span->first is where the text behind the moved element begins.
        // Searching from there keeps an earlier element called `next` from being taken for the one
        // that follows.
        std::size_t end = changed.find(close, span->first);
        if (end == std::string::npos) {
            // `next` may also be an empty tag. Its length is the name and three more characters,
            // the opening bracket, the slash and the closing bracket: "<data/>" is 4 + 3 = 7.
            end = changed.find("<" + next + "/>", span->first);
            if (end == std::string::npos)
                return std::nullopt;
            changed.insert(end + next.size() + 3, moved);
        } else {
            changed.insert(end + close.size(), moved);
        }
        return changed;
    };
}

// Adds an attribute to the first element of this name. A prefix counts as part of the name, so the
// root has to be given as legge190:pubblicazione.
Change attribute(const std::string& element, const std::string& attributeText)
{
    return [=](const std::string& xml) -> std::optional<std::string> {
        const std::size_t at = startTag(xml, element);
        if (at == std::string::npos)
            return std::nullopt;
        std::string changed = xml;
        // The text goes in right behind the name, ahead of any attributes already there: "<cig>"
        // becomes "<cig n="1">". The space parts it from the name.
        changed.insert(at + element.size() + 1, " " + attributeText);
        return changed;
    };
}

// The change, then a DOCTYPE with `subset` before the root.
Change withDoctype(const std::string& subset, const Change& change)
{
    return [=](const std::string& xml) -> std::optional<std::string> {
        // The change comes first, while the text has no DOCTYPE yet, so its search cannot land in
        // the subset. The root's name is then read from the changed text, in case the change
        // altered it.
        std::optional<std::string> changed = change(xml);
        if (!changed)
            return std::nullopt;
        // Finds the root as the first tag that opens with neither "<?" nor "<!", which passes over
        // the XML declaration, instructions and comments. The DOCTYPE has to stand behind the
        // declaration and ahead of the root.
        std::size_t root = 0;
        while ((root = changed->find('<', root)) != std::string::npos
            && (changed->compare(root, 2, "<?") == 0 || changed->compare(root, 2, "<!") == 0))
            ++root;
        const std::size_t nameEnd = changed->find_first_of(" >\n\r\t/", root);
        // The name is taken with its prefix, as a DOCTYPE gives the root's name just as it is
        // written in the tag.
        const std::string rootName = changed->substr(root + 1, nameEnd - root - 1);
        changed->insert(root, "<!DOCTYPE " + rootName + " [" + subset + "]>\n");
        return changed;
    };
}

// Declares the entity e, so that a change can write &e; and the file stays well formed. Any
// failure then comes from where the entity is used and not from a missing declaration.
Change withEntity(const Change& change)
{
    return withDoctype("<!ENTITY e \"text\">", change);
}

// Two changes, one after the other.
Change both(const Change& first, const Change& second)
{
    // The second change works on the result of the first. If either finds nothing to change, the
    // pair does not apply and the file is skipped for this mutation.
    return [=](const std::string& xml) -> std::optional<std::string> {
        std::optional<std::string> changed = first(xml);
        return changed ? second(*changed) : std::nullopt;
    };
}

// The licence's text and type.
Change licence(const std::string& type, const std::string& value)
{
    // The content is set first, because text() also turns an empty "<licenza/>" into an open and a
    // close tag, which replaced() then finds. A licence tag that already has attributes is left
    // alone, and the mutation does not apply. The type is written as given: nothing here binds its
    // prefix.
    return both(
        text("licenza", value), replaced("<licenza>", "<licenza xsi:type=\"" + type + "\">"));
}

// Counts pieces, not bytes. An accented letter takes two bytes in UTF-8, so ten of them are 20
// bytes but 10 characters, which is what a length limit in a schema counts.
std::string repeated(const std::string& piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// This member and the next differ in code, name and role. Used alone or together they make
// groupings of one member and of two, without the same party appearing twice.
const std::string member
    = "<membro><codiceFiscale>00435970587</codiceFiscale>"
      "<ragioneSociale>A</ragioneSociale><ruolo>02-MANDATARIA</ruolo></membro>";
const std::string otherMember = "<membro><codiceFiscale>03717710010</codiceFiscale>"
                                "<ragioneSociale>B</ragioneSociale><ruolo>01-MANDANTE</ruolo>"
                                "</membro>";

// A mutation carries no expected verdict, since xmllint gives it. Many of them leave the file
// valid on purpose, to catch a check that is too strict: 29 February is tried in 2023 and in 2024,
// which is a leap year. A new entry needs just a name that tells it apart and a change.
std::vector<Mutation> mutations()
{
    // A hexadecimal escape in a C++ string takes in every hexadecimal digit that follows. A letter
    // from A to F or a digit right after one needs the string to be split in two, as in "\xc3\xa8"
    // "a".
    std::vector<Mutation> all = {
        // Amounts
        {"comma decimals", text("importoAggiudicazione", "1234,56")},
        {"thousands and comma", text("importoAggiudicazione", "1.234,56")},
        {"three decimals", text("importoAggiudicazione", "1234.567")},
        {"three decimals, last zero", text("importoSommeLiquidate", "1234.560")},
        {"negative amount", text("importoSommeLiquidate", "-5.00")},
        {"minus zero", text("importoSommeLiquidate", "-0.00")},
        {"spaces around an amount", text("importoAggiudicazione", "  100.50\n")},
        {"space inside an amount", text("importoAggiudicazione", "1 000")},
        {"currency", text("importoAggiudicazione", "100 \xe2\x82\xac")},
        {"empty amount", text("importoSommeLiquidate", "")},
        {"exponent", text("importoSommeLiquidate", "1e3")},
        {"largest amount", text("importoAggiudicazione", "999999999999.99")},
        {"over the largest amount", text("importoAggiudicazione", "1000000000000")},
        {"sixteen digits", text("importoAggiudicazione", "0.0000000000000001")},
        {"plus sign", text("importoAggiudicazione", "+12")},
        {"point first", text("importoAggiudicazione", ".5")},
        {"point last", text("importoAggiudicazione", "5.")},
        {"CDATA amount", text("importoSommeLiquidate", "<![CDATA[12.00]]>")},
        {"comment inside an amount", text("importoSommeLiquidate", "1<!-- c -->2")},
        // Dates
        {"day/month/year", text("dataInizio", "01/02/2017")},
        {"month 13", text("dataInizio", "2022-13-01")},
        {"day 31 of April", text("dataUltimazione", "2022-04-31")},
        {"29 February, not leap", text("dataInizio", "2023-02-29")},
        {"29 February, leap", text("dataInizio", "2024-02-29")},
        {"time zone Z", text("dataInizio", "2022-01-01Z")},
        {"time zone offset", text("dataUltimazione", "2022-01-01+01:00")},
        {"time zone of 15 hours", text("dataUltimazione", "2022-01-01+15:00")},
        {"space before a date", text("dataInizio", " 2022-01-01")},
        {"newline after a date", text("dataUltimazione", "2022-01-01\n")},
        {"date and time", text("dataInizio", "2022-01-01T10:00:00")},
        {"one-digit month", text("dataInizio", "2022-1-01")},
        {"year 0000", text("dataInizio", "0000-01-01")},
        {"five-digit year", text("dataInizio", "12022-01-01")},
        {"empty date", text("dataInizio", "")},
        {"year 2106", text("dataUltimazione", "2106-12-31")},
        {"publication date spaces", text("dataPubblicazioneDataset", "2020-01-01 ")},
        {"old publication date month 13", text("dataPubbicazioneDataset", "2013-13-28")},
        {"last update invalid", text("dataUltimoAggiornamentoDataset", "31-12-2019")},
        {"index publication invalid", text("dataPubblicazioneIndice", "2015/01/26")},
        {"index dataset date invalid", text("dataUltimoAggiornamento", "2015-02-30")},
        // Integers
        {"year with a space", text("annoRiferimento", "2022 ")},
        {"year as decimal", text("annoRiferimento", "2022.0")},
        {"year beyond int", text("annoRiferimento", "2147483648")},
        {"negative year", text("annoRiferimento", "-1")},
        {"year with leading zeros", text("annoRiferimento", "0002022")},
        {"empty year", text("annoRiferimento", "")},
        // Addresses
        {"bad percent escape", text("urlFile", "http://x.it/a%zz.xml")},
        {"two fragments", text("urlFile", "http://x.it/#a#b")},
        {"spaces in an address", text("urlFile", "http://x.it/a b.xml")},
        {"empty address", text("urlFile", "")},
        {"unclosed IP literal", text("urlFile", "http://[::1/a")},
        {"bad port", text("urlFile", "http://x.it:80a/")},
        {"bad link", text("linkDataset", "%")},
        // Tax codes
        {"trailing space in a code", text("codiceFiscaleProp", "00246180590 ")},
        {"leading space in a code", text("codiceFiscale", " 00435970587")},
        {"country prefix", text("codiceFiscale", "IT00435970587")},
        {"placeholder ND", text("codiceFiscaleProp", "ND")},
        {"ten digits", text("codiceFiscaleProp", "0024618059")},
        {"twelve digits", text("codiceFiscale", "004359705870")},
        {"person code lower case", text("codiceFiscale", "rssmra80a01h501u")},
        {"person code with omocodia", text("codiceFiscale", "RSSMRALMALMLMLMU")},
        {"person code with a digit at the end", text("codiceFiscale", "RSSMRA80A01H5011")},
        {"full-width digits",
            text("codiceFiscaleProp",
                "\xef\xbc\x90\xef\xbc\x90\xef\xbc\x92\xef\xbc\x94\xef\xbc\x96\xef\xbc\x91\xef\xbc"
                "\x98\xef\xbc\x90\xef\xbc\x95\xef\xbc\x99\xef\xbc\x90")},
        {"foreign identifier with spaces", text("identificativoFiscaleEstero", " DE123 ")},
        // CIG and lengths
        {"CIG of 11 characters", text("cig", "12345678901")},
        {"CIG of 10 accented characters", text("cig", repeated("\xc3\xa8", 10))},
        {"CIG of 11 accented characters", text("cig", repeated("\xc3\xa8", 11))},
        {"CIG of 11 spaces", text("cig", repeated(" ", 11))},
        {"empty CIG", text("cig", "")},
        {"CIG 0000000000", text("cig", "0000000000")},
        {"250 characters", text("oggetto", repeated("a", 250))},
        {"251 characters", text("oggetto", repeated("a", 251))},
        {"250 accented characters", text("denominazione", repeated("\xc3\xa0", 250))},
        {"251 accented characters", text("denominazione", repeated("\xc3\xa0", 251))},
        {"251 characters of a name", text("ragioneSociale", repeated("b", 251))},
        {"251 spaces", text("oggetto", repeated(" ", 251))},
        {"long title", text("titolo", repeated("t", 5000))},
        // Labels and roles
        {"label 23 of 1.1", text("sceltaContraente", "23-AFFIDAMENTO DIRETTO")},
        {"label 23 of 1.0",
            text("sceltaContraente", "23-AFFIDAMENTO IN ECONOMIA - AFFIDAMENTO DIRETTO")},
        {"label 04 of 1.0",
            text(
                "sceltaContraente", "04-PROCEDURA NEGOZIATA SENZA PREVIA PUBBLICAZIONE DEL BANDO")},
        {"label 39",
            text("sceltaContraente",
                "39-AFFIDAMENTO DIRETTO PER MODIFICHE CONTRATTUALI O VARIANTI PER LE "
                "QUALI \xc3\x88 NECESSARIA UNA NUOVA PROCEDURA DI AFFIDAMENTO")},
        {"label 35, typographic apostrophe",
            text("sceltaContraente", "35-PARTERNARIATO PER L\xe2\x80\x99INNOVAZIONE")},
        {"label 35, plain apostrophe",
            text("sceltaContraente", "35-PARTERNARIATO PER L'INNOVAZIONE")},
        {"label 06 with two spaces",
            text("sceltaContraente",
                "06-PROCEDURA NEGOZIATA SENZA PREVIA INDIZIONE DI  GARA ART. 221 D.LGS. 163/2006")},
        {"label with a trailing space", text("sceltaContraente", "01-PROCEDURA APERTA ")},
        {"label in lower case", text("sceltaContraente", "01-procedura aperta")},
        {"empty label", text("sceltaContraente", "")},
        {"unknown role", text("ruolo", "06-CAPOFILA")},
        {"role with a space", text("ruolo", "01-MANDANTE ")},
        // Structure
        {"missing CIG", removed("cig")},
        {"missing body", removed("strutturaProponente")},
        {"missing body code", removed("codiceFiscaleProp")},
        {"CIG twice", doubled("cig")},
        {"subject after procedure", movedAfter("oggetto", "sceltaContraente")},
        {"missing participants", removed("partecipanti")},
        {"missing winners", removed("aggiudicatari")},
        {"missing times", removed("tempiCompletamento")},
        {"missing start date", removed("dataInizio")},
        {"start date twice", doubled("dataInizio")},
        {"missing paid sum", removed("importoSommeLiquidate")},
        {"grouping after a participant",
            after("partecipante", "<raggruppamento>" + member + otherMember + "</raggruppamento>")},
        {"grouping before a participant",
            before(
                "partecipante", "<raggruppamento>" + member + otherMember + "</raggruppamento>")},
        {"grouping of one member",
            before("partecipante", "<raggruppamento>" + member + "</raggruppamento>")},
        {"winning grouping of one member",
            before("aggiudicatario",
                "<aggiudicatarioRaggruppamento>" + member + "</aggiudicatarioRaggruppamento>")},
        {"member without role", removed("ruolo")},
        {"participant with a role", after("ragioneSociale", "<ruolo>01-MANDANTE</ruolo>")},
        {"both identifiers",
            before("ragioneSociale",
                "<codiceFiscale>00435970587</codiceFiscale><identificativoFiscaleEstero>X</"
                "identificativoFiscaleEstero>")},
        {"no identifier", removed("codiceFiscale")},
        {"unknown element in a lot", after("oggetto", "<note>x</note>")},
        {"unknown element in the metadata", after("licenza", "<extra/>")},
        {"missing licence", removed("licenza")},
        {"elements in the licence", text("licenza", "<a><b c=\"d\">IODL</b></a>")},
        {"typed element in the licence", text("licenza", "<a xsi:type=\"xs:int\">x</a>")},
        {"text in participants", replaced("<partecipanti>", "<partecipanti>x")},
        {"character reference space in participants",
            replaced("<partecipanti>", "<partecipanti>&#32;")},
        {"CDATA in participants", replaced("<partecipanti>", "<partecipanti><![CDATA[ ]]>")},
        {"comment and instruction in a lot", replaced("<cig>", "<!-- c --><?p x?><cig>")},
        {"element inside a CIG", text("cig", "<b>1</b>")},
        {"entity in a title", withEntity(text("titolo", "&e;"))},
        {"entity in the licence", withEntity(text("licenza", "&e;"))},
        {"entity declared, unused", withEntity([](const std::string& xml) { return xml; })},
        {"second data", after("data", "<data/>")},
        {"metadata after data", movedAfter("metadata", "data")},
        {"data emptied", text("data", "")},
        {"index emptied", text("indice", "")},
        {"text in the root", after("metadata", "x")},
        {"unknown root child", after("metadata", "<altro/>")},
        // Attributes
        {"attribute on a lot", attribute("lotto", "n=\"1\"")},
        {"xml:lang on a CIG", attribute("cig", "xml:lang=\"it\"")},
        {"xsi:nil false", attribute("cig", "xsi:nil=\"false\"")},
        {"xsi:schemaLocation on a lot", attribute("lotto", "xsi:schemaLocation=\"a b c\"")},
        {"unknown xsi attribute", attribute("titolo", "xsi:foo=\"x\"")},
        {"xsi:type string on a CIG", attribute("cig", "xsi:type=\"xs:string\"")},
        {"xsi:type CigType on a title", attribute("titolo", "xsi:type=\"legge190:CigType\"")},
        {"xsi:type token on a title", attribute("titolo", "xsi:type=\"xs:token\"")},
        {"xsi:type unknown", attribute("titolo", "xsi:type=\"xs:nothing\"")},
        {"xsi:type unbound prefix", attribute("titolo", "xsi:type=\"zz:string\"")},
        {"xsi:type int on the licence", attribute("licenza", "xsi:type=\"xs:int\"")},
        {"xsi:type anyType on metadata", attribute("metadata", "xsi:type=\"xs:anyType\"")},
        {"xsi:type single on a participant",
            attribute("partecipante", "xsi:type=\"legge190:singoloType\"")},
        {"xsi:type member on a participant",
            attribute("partecipante", "xsi:type=\"legge190:aggregatoType\"")},
        {"attribute on the root", attribute("legge190:pubblicazione", "a=\"b\"")},
        {"duplicate dataset id", replaced("id=\"ID_2\"", "id=\"ID_1\"")},
        {"dataset id with spaces", replaced("id=\"ID_2\"", "id=\" ID_2 \"")},
        {"dataset id starting with a digit", replaced("id=\"ID_2\"", "id=\"2\"")},
        {"dataset id with a colon", replaced("id=\"ID_2\"", "id=\"a:b\"")},
        {"dataset without id", replaced(" id=\"ID_2\"", "")},
        {"dataset with another attribute", attribute("dataset", "x=\"1\"")},
        {"dataset fields swapped", movedAfter("linkDataset", "dataUltimoAggiornamento")},
        {"index licence with an element", text("licenza", "<b/>IODL")},
        // Namespaces and the root
        {"default namespace on the root",
            replaced("<legge190:pubblicazione", "<legge190:pubblicazione xmlns=\"legge190_1_0\"")},
        {"prefixed metadata",
            [](const std::string& xml) -> std::optional<std::string> {
                // The start and end tags have to change together, or the file would no longer be
                // well formed and the case would test the parser and not the schema.
                auto changed = replaced("<metadata>", "<legge190:metadata>")(xml);
                return changed ? replaced("</metadata>", "</legge190:metadata>")(*changed)
                               : std::nullopt;
            }},
        {"empty default namespace on a lot", attribute("lotto", "xmlns=\"\"")},
        {"root without namespace",
            [](const std::string& xml) -> std::optional<std::string> {
                // The declaration of the legge190 prefix stays on the root. The root is then an
                // element in no namespace, and prefixes used further down are still bound.
                auto changed = replaced("<legge190:pubblicazione", "<pubblicazione")(xml);
                return changed ? replaced("</legge190:pubblicazione>", "</pubblicazione>")(*changed)
                               : std::nullopt;
            }},
        {"index root in a namespace", replaced("<indici ", "<indici xmlns=\"urn:x\" ")},
        {"unbound prefix in the licence", text("licenza", "<p:x/>")},
        // Content of any type: held to no declaration, save where xsi:type or a
        // top-level element names one
        {"unknown xsi attribute inside the licence", text("licenza", "<x xsi:foo=\"1\">u</x>")},
        {"unknown xsi attribute on the licence", replaced("<licenza>", "<licenza xsi:foo=\"1\">")},
        {"unknown xsi attribute, typed",
            text("licenza", "<x xsi:type=\"xs:string\" xsi:foo=\"1\">u</x>")},
        {"attribute, typed", text("licenza", "<x xsi:type=\"xs:string\" a=\"1\">u</x>")},
        {"unknown type inside the licence", text("licenza", "<x xsi:type=\"xs:nothing\">u</x>")},
        {"unbound type prefix inside the licence", text("licenza", "<x xsi:type=\"zz:a\">u</x>")},
        {"nil inside the licence", text("licenza", "<x xsi:nil=\"maybe\">u</x>")},
        {"nil, typed, inside the licence",
            text("licenza", "<x xsi:type=\"xs:string\" xsi:nil=\"true\">u</x>")},
        {"typed int inside the licence", text("licenza", "<x xsi:type=\"xs:int\"> 5</x>")},
        {"root element inside the licence", text("licenza", "<legge190:pubblicazione/>")},
        {"other element of the namespace inside the licence",
            text("licenza", "<legge190:x>u</legge190:x>")},
        {"licence as a single party",
            licence("legge190:singoloType", "<ragioneSociale>x</ragioneSociale>")},
        {"licence as a single party, empty", licence("legge190:singoloType", "")},
        {"licence as any simple type", licence("xs:anySimpleType", "IODL")},
        {"licence as any simple type with an element", licence("xs:anySimpleType", "<a/>")},
        {"licence as a boolean with spaces", licence("xs:boolean", " true ")},
        {"licence as a boolean", licence("xs:boolean", "yes")},
        {"licence as NCName with spaces", licence("xs:NCName", " x ")},
        {"licence as ID with a space inside", licence("xs:ID", "x y")},
        {"licence as a token", licence("xs:token", "  a  b  ")},
        {"licence as a normalized string", licence("xs:normalizedString", "a\tb")},
        {"licence as a positive integer", licence("xs:positiveInteger", " 0")},
        {"licence as an unsigned byte", licence("xs:unsignedByte", "+1")},
        {"licence as a date", licence("xs:date", "2020-02-30")},
        {"licence as an address", licence("xs:anyURI", "a b")},
        {"licence as a CIG", licence("legge190:CigType", "12345678901")},
        {"licence as a procedure", licence("legge190:sceltaContraenteType", "01-PROCEDURA APERTA")},
        {"licence as a duration", licence("xs:duration", "P1Y")},
        {"index licence as a CIG", licence("CigType", "IODL")},
        {"index licence as anyType", licence("xs:anyType", "IODL")},
        {"xsi:nil on the root", attribute("legge190:pubblicazione", "xsi:nil=\"true\"")},
        {"xsi:type on the root", attribute("legge190:pubblicazione", "xsi:type=\"xs:anyType\"")},
        {"amount typed ImportoType",
            attribute("importoAggiudicazione", "xsi:type=\"legge190:ImportoType\"")},
        {"amount typed decimal", attribute("importoAggiudicazione", "xsi:type=\"xs:decimal\"")},
        {"title typed ImportoType", attribute("titolo", "xsi:type=\"legge190:ImportoType\"")},
        {"xsi:type with a space", attribute("titolo", "xsi:type=\" xs:string\"")},
        // More structure
        {"second metadata", doubled("metadata")},
        {"lot in a namespace", attribute("lotto", "xmlns=\"urn:x\"")},
        {"lots in a namespace by the DOCTYPE",
            withDoctype("<!ATTLIST lotto xmlns CDATA \"urn:x\">",
                [](const std::string& xml) { return xml; })},
        {"attribute default in the DOCTYPE",
            withDoctype(
                "<!ATTLIST cig n CDATA \"1\">", [](const std::string& xml) { return xml; })},
        {"CDATA CIG", text("cig", "<![CDATA[4823962B5D]]>")},
        {"empty CDATA before a date", text("dataInizio", "<![CDATA[]]>2022-01-01")},
        {"spaces around a comment in an amount", text("importoAggiudicazione", " <!-- c --> ")},
        {"index metadata fields swapped", movedAfter("titolo", "abstract")},
        {"dataset without link", removed("linkDataset")},
        {"extra element in a dataset", after("dataUltimoAggiornamento", "<x/>")},
        {"missing index", removed("indice")},
        {"text in a dataset", replaced("<linkDataset>", "x<linkDataset>")},
        {"index licence in elements", text("licenza", "<b>IODL</b>")},
    };
    return all;
}

// The file cut after its first `count` lots and closed, so that changes to
// the lots at its start do not cost a copy of all the others.
std::string firstLots(const std::string& xml, std::size_t count)
{
    // end is always one past the last lot kept. At least one lot has to be asked for: with a count
    // of 0 it would stay at 0, and all that comes before the lots would be lost.
    std::size_t end = 0;
    for (std::size_t lot = 0; lot < count; ++lot) {
        end = xml.find("</lotto>", end);
        // With fewer lots than asked for there is nothing to cut, so the file comes back whole. An
        // index, which has no lots, takes this way too.
        if (end == std::string::npos)
            return xml;
        // The length of "</lotto>", so that the end tag is kept and the next search starts behind
        // it.
        end += 8;
    }
    // The text from the end tag of data onwards is joined on again, which closes data and the root
    // and keeps the file well formed.
    const std::size_t dataEnd = xml.find("</data>", end);
    return dataEnd == std::string::npos ? xml : xml.substr(0, end) + "\n" + xml.substr(dataEnd);
}

// A mutated file's verdict from the check, for the mutation's own file.
struct Case {
    // This path is also the key under which xmllintVerdicts returns its answer, so no two cases of
    // one schema may share it.
    std::string file; // as written for xmllint
    std::string label;
    // The verdict is worked out when the case is made. xmllint runs later, once for a whole group
    // of files.
    bool checked;
};

// An empty answer means that the test can run. The oracle is asked for first, and a single real
// file is looked for to tell whether the folder is there at all.
std::string skipReason()
{
    const std::string missing = test::oracleMissing();
    if (!missing.empty())
        return missing;
    if (!fs::exists(realFile("sito-2022.xml")))
        return "the real files are not in " + (test::sharedFolder() / "realdata").string();
    return "";
}

// Compares the check with xmllint on every case, grouped by the schema that
// the format's rule picks for each file.
void expectAgreement(const std::map<std::string, std::vector<Case>>& bySchema)
{
    // Counts the comparisons really made. Without it, an empty map would pass as full agreement.
    std::size_t compared = 0;
    for (const auto& [schema, cases] : bySchema) {
        std::vector<std::string> files;
        for (const Case& c : cases)
            files.push_back(c.file);
        // All files of one schema go to xmllint in one call, and the answers come back by path.
        // They are matched by that path and not by position.
        const std::map<std::string, bool> oracle
            = test::xmllintVerdicts(test::anacSchema(schema), files);
        for (const Case& c : cases) {
            const auto verdict = oracle.find(c.file);
            // A file without an answer stops the comparison, because the iterator is read on the
            // next line. A disagreement only fails the test and lets the other cases go on, so one
            // run shows them all.
            ASSERT_NE(verdict, oracle.end()) << "xmllint gave no verdict on " << c.label;
            EXPECT_EQ(c.checked, verdict->second) << c.label << " (schema " << schema << ")";
            ++compared;
        }
    }
    EXPECT_GT(compared, 0u);
}

TEST(SchemaAgreement, EveryRealFileUnderEachVersion)
{
    if (const std::string reason = skipReason(); !reason.empty())
        GTEST_SKIP() << reason;
    std::map<std::string, std::vector<Case>> bySchema;
    for (const std::string& name : realFiles) {
        const std::string path = realFile(name).string();
        const std::string xml = test::readFile(path);
        const std::string rule = test::versionByRule(xml);
        // The version is picked twice, by the check from the metadata and by versionByRule for
        // xmllint. If the two picked differently, the verdicts would come from different schemas,
        // so this case also covers the choice of version.
        bySchema[rule].push_back({path, name, checkedValid(xml)});
        // An index is not held to a version of the dataset schema, so it is compared once, under
        // its own.
        if (rule == "indice")
            continue;
        // The check is told to use 1.0 and the file joins the 1.0 group, whatever it says of
        // itself. Real files thus also show how both sides judge a file under a version it was not
        // written for.
        bySchema["1.0"].push_back(
            {path, name + " as 1.0", checkedValid(xml, SchemaChoice::Version10)});
        bySchema["1.1"].push_back(
            {path, name + " as 1.1", checkedValid(xml, SchemaChoice::Version11)});
    }
    // The same file twice in one group would be one verdict for two cases.
    std::map<std::string, std::vector<Case>> unique;
    // A file that the rule puts under 1.0 stands in that group twice, once by its metadata and
    // once by the forced choice. The paths are the same, while the oracle holds one answer per
    // path.
    for (auto& [schema, cases] : bySchema) {
        for (Case& c : cases) {
            bool seen = false;
            for (const Case& other : unique[schema])
                seen = seen || other.file == c.file;
            // The first case of each path is kept. A later one is dropped only after its verdict
            // is compared with the first: for the same file and schema, the version read from the
            // metadata and the forced one must agree.
            if (!seen)
                unique[schema].push_back(c);
            else
                EXPECT_EQ(c.checked, [&] {
                    for (const Case& other : unique[schema])
                        if (other.file == c.file)
                            return other.checked;
                    // Reached only if the path were not found, which seen rules out. The opposite
                    // verdict makes the comparison fail instead of passing by chance.
                    return !c.checked;
                }()) << c.label;
        }
    }
    expectAgreement(unique);
}

// The clean sample is valid for ANAC's schema, the one with faults is not, and
// the check says the same.
TEST(SchemaAgreement, TheSamples)
{
    // Asks for the oracle alone. The samples come from ESITI_SAMPLES, so this test also runs where
    // the folder of real files is absent.
    if (const std::string reason = test::oracleMissing(); !reason.empty())
        GTEST_SKIP() << reason;
    std::map<std::string, std::vector<Case>> bySchema;
    for (const auto& [name, valid] :
        {std::pair{"esiti-sample.xml", true}, std::pair{"esiti-con-errori.xml", false}}) {
        const std::string path = (fs::path(ESITI_SAMPLES) / name).string();
        const std::string xml = test::readFile(path);
        EXPECT_EQ(checkedValid(xml), valid) << name;
        // The case carries the verdict expected and not the one the check gave. The check is
        // compared with it on the line above and xmllint in expectAgreement, so a mistake shared
        // by both would still show.
        bySchema[test::versionByRule(xml)].push_back({path, name, valid});
    }
    expectAgreement(bySchema);
}

TEST(SchemaAgreement, OneChangeMutationsOfTheRealFiles)
{
    if (const std::string reason = skipReason(); !reason.empty())
        GTEST_SKIP() << reason;
    // The folder has to live until expectAgreement has returned, because xmllint reads the files
    // from it by path.
    TempDir dir;
    std::map<std::string, std::vector<Case>> bySchema;
    std::size_t made = 0;
    for (const std::string& name : realFiles) {
        // Most changes touch the first element of a name, so the lots behind add time and no
        // coverage. Each file is checked once for every mutation that applies to it.
        const std::string xml = firstLots(test::readFile(realFile(name)), 100);
        for (const Mutation& mutation : mutations()) {
            const std::optional<std::string> changed = mutation.change(xml);
            // Some changes look for elements that this file does not have, and others put in what
            // is already there. Neither gives a new case.
            if (!changed || *changed == xml)
                continue;
            // The number runs on across all real files and does not start again for each, so no
            // mutated file overwrites an earlier one before xmllint has read it.
            const std::string file = dir.write("m" + std::to_string(made++) + ".xml", *changed);
            // The schema is picked from the changed text, since a mutation can alter what the rule
            // looks at. The check reads the same changed text.
            bySchema[test::versionByRule(*changed)].push_back(
                {file, name + ": " + mutation.name, checkedValid(*changed)});
        }
    }
    // Changes that do not apply are skipped without a word. This bound shows it if new real files,
    // or a slip in the helpers, made most of them stop applying.
    EXPECT_GT(made, 500u);
    expectAgreement(bySchema);
}

// A valid file of our own, with a place for a value in each simple type.
const std::string smallFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<legge190:pubblicazione xmlns:legge190="legge190_1_0"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <metadata>
    <titolo>T</titolo><abstract>A</abstract>
    <dataPubblicazioneDataset>2023-03-10</dataPubblicazioneDataset>
    <entePubblicatore>E</entePubblicatore>
    <dataUltimoAggiornamentoDataset>2023-03-10</dataUltimoAggiornamentoDataset>
    <annoRiferimento>2022</annoRiferimento><urlFile>http://x.it/a.xml</urlFile>
    <licenza>IODL</licenza>
  </metadata>
  <data>
    <lotto>
      <cig>4823962B5D</cig>
      <strutturaProponente><codiceFiscaleProp>03717710010</codiceFiscaleProp>
        <denominazione>D</denominazione></strutturaProponente>
      <oggetto>O</oggetto><sceltaContraente>02-PROCEDURA RISTRETTA</sceltaContraente>
      <partecipanti/><aggiudicatari/>
      <importoAggiudicazione>100.00</importoAggiudicazione>
      <tempiCompletamento><dataInizio>2022-01-01</dataInizio></tempiCompletamento>
      <importoSommeLiquidate>50</importoSommeLiquidate>
    </lotto>
  </data>
</legge190:pubblicazione>
)";

// Random values of one type: pieces to make them of, right and wrong ones, and
// where a value goes in the small file.
struct ValueKind {
    std::string name;
    // Pieces are joined with nothing between them, and they go into the file as raw XML. A piece
    // may be a reference such as &#9; for a tab, but never a bare & or <, which would break the
    // file itself.
    std::vector<std::string> pieces;
    // Takes the picks as well as the value, because the kinds placed in the licence also draw the
    // type they are held to.
    std::function<Change(const std::string& value, test::RandomPicks& picks)> place;
};

std::vector<ValueKind> valueKinds()
{
    // The element's name is captured by value, as the function returned outlives this call. The
    // picks go unused here: the place of these values is fixed.
    auto into = [](const std::string& element) {
        return [element](
                   const std::string& value, test::RandomPicks&) { return text(element, value); };
    };
    // xsi:type on the licence, whose content is of any type.
    auto typedLicence = [](std::vector<std::string> types) {
        // The list of types is copied into the function returned, which runs long after valueKinds
        // has ended.
        return [types](const std::string& value, test::RandomPicks& picks) {
            // The type is drawn anew for each value, so the same pieces meet different ranges: 256
            // fits an unsignedShort but is one too many for an unsignedByte.
            return licence("xs:" + picks.oneOf(types), value);
        };
    };
    // The pieces are chosen around the limits of each type, so that joined at random they often
    // fall just inside or just outside. For the year, 2147483647 is the largest int and 2147483648
    // the first beyond it. For an amount, "1", "00" and ".99" give 100.99, while two points in a
    // row give a wrong one. The CIG pieces include characters of one, two and four bytes, to tell
    // a length in characters from one in bytes.
    return {
        {"amount",
            {"0", "1", "9", ".", ",", "-", "+", " ", "&#9;", "\n", "e", "00", "999999999999", "99",
                ".99", "1000000000000", "5", "0000000000000000000"},
            into("importoSommeLiquidate")},
        {"date",
            {"2022", "-", "01", "02", "12", "13", "29", "30", "31", "00", "Z", "+", "14:00",
                "13:59", "15:00", "+01:00", "-05:30", " ", "1900", "2000", "0000", "T", "10:00:00",
                "02022", "2024", "-0001", "99999999999999999999", ":", "/", "1"},
            into("dataInizio")},
        {"int",
            {"0", "1", "-", "+", " ", "2147483647", "2147483648", "000", "9", "\n", ".", "a",
                "99999999999999999999999999"},
            into("annoRiferimento")},
        {"integer types",
            {"0", "1", "-", "+", " ", "255", "256", "-1", "32767", "32768", "000", "9",
                "18446744073709551616", "9223372036854775808", "a", "."},
            typedLicence({"integer", "long", "short", "byte", "unsignedLong", "unsignedInt",
                "unsignedShort", "unsignedByte", "positiveInteger", "negativeInteger",
                "nonPositiveInteger", "nonNegativeInteger"})},
        {"boolean", {"true", "false", "1", "0", " ", "&#9;", "True", "x"},
            typedLicence({"boolean"})},
        {"address",
            {"http", "://", "h", "/", "%", "41", "zz", "#", "?", "[", "]", "::1", ":", "@", "a",
                "1", " ", "\xc3\xa8", "\\", "|", "8080", ".", "//", "mailto:"},
            into("urlFile")},
        {"tax code",
            {"RSSMRA", "80", "A", "01", "H", "501", "U", "L", "M", "V", "W", "0", "1", "a", " ",
                "1234567890", "12345678901", "rssmra", "Q", "LM"},
            into("codiceFiscaleProp")},
        {"CIG length", {"A", "\xc3\xa8", "\xf0\x9d\x84\x9e", " ", "&#9;", "1234567890", "12345"},
            into("cig")},
    };
}

TEST(SchemaAgreement, RandomValuesOfEachType)
{
    if (const std::string reason = test::oracleMissing(); !reason.empty())
        GTEST_SKIP() << reason;
    TempDir dir;
    // The picks start from a constant, and one object serves all kinds in turn. Adding a piece or
    // a kind can therefore change the values drawn for those that come after it.
    test::RandomPicks picks(190);
    std::vector<Case> cases;
    for (const ValueKind& kind : valueKinds()) {
        // With eight kinds this makes 2,400 files, all written before xmllint runs once over the
        // lot.
        for (int i = 0; i < 300; ++i) {
            std::string value;
            // The number of pieces is drawn once, at the start of the loop. A draw of 0 leaves the
            // value empty, which is a case of its own for every type.
            for (int piece = picks.between(0, 7); piece > 0; --piece)
                value += picks.oneOf(kind.pieces);
            // The change is read without a test because it always applies: the small file has each
            // of the elements that valueKinds puts a value in. A kind for another element needs
            // that element added to the small file first.
            const std::string xml = *kind.place(value, picks)(smallFile);
            // The number of cases so far names the file. It grows with each case, across kinds
            // too, so every path is new.
            const std::string file = dir.write(std::to_string(cases.size()) + ".xml", xml);
            // The label holds the raw value between quotes, so that spaces at its ends can be seen
            // when a comparison fails.
            cases.push_back({file, kind.name + " '" + value + "'", checkedValid(xml)});
        }
    }
    // All cases form one group under 1.1, whatever year was put in. The small file must stay one
    // on which the check, left to choose the version itself, gives the verdict of that schema.
    expectAgreement({{"1.1", cases}});
}

} // namespace
} // namespace esiti
