// libFuzzer target: the check, on any bytes, and on hostile file names and
// dataset addresses. An input is either the bytes of one file alone, checked as
// "check.xml", or, when it starts with the line "#names" (no XML document starts
// with '#'), a framed one:
//   #names LF, the file's name (any bytes but '/' and NUL), NUL, the value of
//   an index's linkDataset (any bytes but NUL), NUL, then the file's bytes.
// A framed input is written under its name into a new folder beside an index,
// indice.xml, whose one dataset's linkDataset is the value: written as XML text
// (markup and blanks as character references), with what XML 1.0 cannot hold
// (other controls, bytes that are not UTF-8, U+FFFE, U+FFFF) as the %XX of its
// bytes, as an address would carry them. The folder is checked, as text and as
// JSON. A name that is empty, "." or "..", too long for the system, or
// indice.xml, or a frame without its two NULs, is no input.
//
// A finding is a crash, a sanitizer report, a hang, or any of these failing.
// For the bytes alone:
// - The schema verdict is libxml2's own: its XML Schema validator, loaded with
//   ANAC's schema of the version the check chose ("1.0", "1.1" or "indice"; a
//   file whose metadata name no version is held to 1.1, as the check says),
//   takes the document libxml2 reads from the bytes exactly when the check calls
//   the file valid. libxml2 reads it as the reader does: no entity replaced,
//   nothing loaded from outside the file; where its validator meets what it
//   cannot handle (an entity reference left in the tree) it fails the file, as
//   xmllint reports it, and so does the check.
// - Where the check cannot read the file (no version: not well-formed XML, or an
//   encoding it cannot convert), libxml2 cannot either, and where the check reads
//   it libxml2 can: the verdict is then never compared with nothing.
// - The JSON output (--format json) is one line, strict JSON, with the check's
//   findings, version and verdict.
// - The text output has one line per finding, in order, before the summary: no
//   line break inside a finding.
// For a framed input:
// - Every line of the text output and of standard error is fit for a terminal:
//   no raw control character but its closing line feed, no C1 control nor
//   direction override or isolate, nothing that is not UTF-8. Each line of the
//   text output is a file's (starting with the folder), the publication's or
//   an indented one, each file has its summary line, and every line of standard
//   error is esiti-report's: a name's line break never starts a line of its own.
// - Every line of the JSON output is UTF-8 and strict JSON, one object per file
//   naming it (with U+FFFD for bytes that are not UTF-8), then the publication's.
#include "CheckCommand.h"
#include "FileCheck.h"
#include "FuzzChecks.h"
#include "OneLine.h"
#include "SchemaOracle.h"
#include "StrictJson.h"
#include "TestFiles.h"
#include "Utf16.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace esiti::fuzz {

std::string targetMissing()
{
    for (const char* version : {"1.0", "1.1", "indice"})
        if (!std::filesystem::exists(test::anacSchema(version))
            || !schemaLoads(test::anacSchema(version)))
            return "libxml2 cannot load ANAC's schemas from "
                + (test::sharedFolder() / "anac-schemas").string();
    return "";
}

namespace {

std::string output(const std::string& file, bool json)
{
    CheckCommand command;
    command.files = {file};
    command.json = json;
    std::ostringstream out;
    std::ostringstream err;
    runCheck(command, out, err, false);
    if (!err.str().empty())
        finding("The check of bytes in a file failed: " + err.str());
    return out.str();
}

// The file's line; for an index, then the line of its publication (the index
// with the datasets it lists, none of which is beside it here).
void checkJson(const std::string& output, const std::vector<Finding>& findings,
    const CheckSummary& summary, std::string_view input)
{
    const std::size_t end = output.find('\n');
    if (end == std::string::npos)
        finding("The JSON output is not one line:\n" + output, input);
    const std::string json = output.substr(0, end + 1);
    const std::string rest = output.substr(end + 1);
    if (summary.isIndex()) {
        const auto publication = test::parseJson(rest);
        if (rest.find('\n') != rest.size() - 1 || !publication
            || !publication->member("publication"))
            finding(
                "The index's publication is not one line of JSON after its own:\n" + output, input);
    } else if (!rest.empty()) {
        finding("The JSON output is not one line:\n" + output, input);
    }
    std::string error;
    const auto object = test::parseJson(json, &error);
    if (!object)
        finding("The JSON output is not JSON (" + error + "):\n" + json, input);
    const test::JsonValue* items = object->member("findings");
    if (!items || items->items.size() != findings.size())
        finding("The JSON output does not hold the findings:\n" + json, input);
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const test::JsonValue* message = items->items[i].member("message");
        const test::JsonValue* value = items->items[i].member("value");
        if (!message || message->text != findings[i].message || !value
            || value->text != findings[i].value)
            finding("The JSON output changes finding " + std::to_string(i) + ":\n" + json, input);
    }
    const test::JsonValue* version = object->member("version");
    const test::JsonValue* valid = object->member("schemaValid");
    if (!version || version->text != versionName(summary) || !valid
        || valid->boolean != summary.schemaValid)
        finding("The JSON output's version or verdict is not the check's:\n" + json, input);
}

void checkLines(const std::string& text, const std::string& file,
    const std::vector<Finding>& findings, std::string_view input)
{
    std::istringstream lines(text);
    std::string line;
    for (std::size_t i = 0; i < findings.size(); ++i) {
        if (!std::getline(lines, line) || !line.starts_with(file + ":")
            || line.find(std::string(findings[i].code()) + ": ") == std::string::npos
            || line.find('\r') != std::string::npos)
            finding(
                "Finding " + std::to_string(i) + " is not on a line of its own:\n" + text, input);
    }
    if (!std::getline(lines, line) || line != file + ": riepilogo")
        finding("The summary does not follow the findings' lines:\n" + text, input);
}

// A framed input: a file's name and an index's link value beside its bytes.
struct Framed {
    std::string name;
    std::string link;
    std::string_view bytes;
};

constexpr std::string_view NamesMarker = "#names\n";

// The frame of an input that starts with the marker; nullopt when it has no
// whole frame or a name no file can have here.
std::optional<Framed> framedInput(std::string_view input)
{
    input.remove_prefix(NamesMarker.size());
    const std::size_t nameEnd = input.find('\0');
    if (nameEnd == std::string_view::npos)
        return std::nullopt;
    const std::size_t linkEnd = input.find('\0', nameEnd + 1);
    if (linkEnd == std::string_view::npos)
        return std::nullopt;
    Framed framed{std::string(input.substr(0, nameEnd)),
        std::string(input.substr(nameEnd + 1, linkEnd - nameEnd - 1)), input.substr(linkEnd + 1)};
    // The index has its own name; 255 bytes is the file systems' limit for a name.
    if (framed.name.empty() || framed.name == "." || framed.name == ".."
        || framed.name == "indice.xml" || framed.name.size() > 255
        || framed.name.find('/') != std::string::npos)
        return std::nullopt;
    return framed;
}

constexpr char hexDigits[] = "0123456789ABCDEF";

// The link as the text of an element of a well-formed index (see the header).
std::string linkAsXml(std::string_view link)
{
    std::string text;
    for (std::size_t at = 0; at < link.size();) {
        const auto [code, length] = decodeUtf8At(link, at);
        const bool notUtf8 = length == 1 && static_cast<unsigned char>(link[at]) >= 0x80;
        const bool forbidden = (code < 0x20 && code != '\t' && code != '\n' && code != '\r')
            || code == 0xFFFE || code == 0xFFFF;
        if (notUtf8 || forbidden) {
            for (std::size_t i = at; i < at + length; ++i) {
                const auto byte = static_cast<unsigned char>(link[i]);
                text += '%';
                text += hexDigits[byte >> 4];
                text += hexDigits[byte & 0xF];
            }
        } else if (code == '&') {
            text += "&amp;";
        } else if (code == '<') {
            text += "&lt;";
        } else if (code == '>') {
            text += "&gt;";
        } else if (code == '\t' || code == '\n' || code == '\r') {
            // As references, so that the reader's normalisation keeps them.
            text += "&#" + std::to_string(static_cast<unsigned>(code)) + ';';
        } else {
            text.append(link, at, length);
        }
        at += length;
    }
    return text;
}

std::string indexListing(std::string_view link)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<indici>\n<metadata><titolo>T</titolo>"
           "<abstract>A</abstract><dataPubblicazioneIndice>2024-01-31</dataPubblicazioneIndice>"
           "<entePubblicatore>E</entePubblicatore>"
           "<dataUltimoAggiornamentoIndice>2024-01-31</dataUltimoAggiornamentoIndice>"
           "<annoRiferimento>2023</annoRiferimento><urlFile>https://e.it/indice.xml</urlFile>"
           "<licenza>IODL</licenza></metadata>\n<indice>\n<dataset id=\"d1\"><linkDataset>"
        + linkAsXml(link)
        + "</linkDataset><dataUltimoAggiornamento>2024-01-31</dataUltimoAggiornamento>"
          "</dataset>\n</indice>\n</indici>\n";
}

// Where a line would not show as it is on a terminal: a raw control character,
// a C1 control, a direction override or isolate, or a byte that is not UTF-8;
// npos when there is none.
std::size_t notShowable(std::string_view line)
{
    for (std::size_t at = 0; at < line.size();) {
        const auto [code, length] = decodeUtf8At(line, at);
        if ((length == 1 && static_cast<unsigned char>(line[at]) >= 0x80) || code < 0x20
            || (code >= 0x7F && code <= 0x9F) || (code >= 0x202A && code <= 0x202E)
            || (code >= 0x2066 && code <= 0x2069))
            return at;
        at += length;
    }
    return std::string_view::npos;
}

// The lines of an output, each without its line feed; the last must have one.
std::vector<std::string> linesOf(
    const std::string& output, const std::string& what, std::string_view input)
{
    if (!output.empty() && output.back() != '\n')
        finding(what + " does not end with a line feed:\n" + output, input);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = output.find('\n', at);
        lines.push_back(output.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

void checkShowable(
    const std::vector<std::string>& lines, const std::string& what, std::string_view input)
{
    for (const std::string& line : lines)
        if (const std::size_t at = notShowable(line); at != std::string::npos)
            finding(what + " holds a line a terminal would not show as it is (at byte "
                    + std::to_string(at) + "):\n" + line,
                input);
}

void checkErrorLines(const std::string& err, std::string_view input)
{
    const std::vector<std::string> lines = linesOf(err, "Standard error", input);
    checkShowable(lines, "Standard error", input);
    for (const std::string& line : lines)
        if (!line.starts_with("esiti-report: "))
            finding("A line of standard error is not esiti-report's:\n" + err, input);
}

// The check of the folder with the index and the named file.
void checkFramed(const Framed& framed, std::string_view input)
{
    const test::TempDir folder;
    const std::string index = folder.write("indice.xml", indexListing(framed.link));
    const std::string file = folder.write(framed.name, framed.bytes);
    const std::string folderName = test::textOf(folder.path());

    CheckCommand command;
    command.files = {folderName};
    std::set<std::string> named; // the files the JSON output names, as it names them
    for (const bool json : {true, false}) {
        command.json = json;
        std::ostringstream out;
        std::ostringstream err;
        runCheck(command, out, err, false);
        checkErrorLines(err.str(), input);
        const std::vector<std::string> lines
            = linesOf(out.str(), json ? "The JSON output" : "The text output", input);
        if (json) {
            // One object per file checked, then the publication's.
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (wellFormedUtf8(lines[i]) != lines[i])
                    finding("A line of the JSON output is not UTF-8:\n" + lines[i], input);
                std::string error;
                const auto object = test::parseJson(lines[i], &error);
                if (!object)
                    finding("A line of the JSON output is not JSON (" + error + "):\n" + lines[i],
                        input);
                const bool last = i + 1 == lines.size();
                const test::JsonValue* told = object->member(last ? "publication" : "file");
                if (!told)
                    finding("A line of the JSON output is not in its place:\n" + out.str(), input);
                if (!last)
                    named.insert(told->text);
            }
            const std::set<std::string> files{wellFormedUtf8(index), wellFormedUtf8(file)};
            if (!named.contains(wellFormedUtf8(index))
                || !std::includes(files.begin(), files.end(), named.begin(), named.end()))
                finding("The JSON output does not name the files checked:\n" + out.str(), input);
        } else {
            checkShowable(lines, "The text output", input);
            for (const std::string& line : lines)
                if (!line.starts_with(folderName + "/") && !line.starts_with("  ")
                    && line != "pubblicazione: riepilogo")
                    finding("A line of the text output is no file's nor the publication's:\n"
                            + out.str(),
                        input);
            for (const std::string& path : {index, file})
                if (named.contains(wellFormedUtf8(path))
                    && std::find(lines.begin(), lines.end(), onOneLine(path) + ": riepilogo")
                        == lines.end())
                    finding(
                        "The text output has no summary of " + onOneLine(path) + ":\n" + out.str(),
                        input);
        }
    }
}
} // namespace
} // namespace esiti::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace esiti;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.starts_with(fuzz::NamesMarker)) {
        if (const auto framed = fuzz::framedInput(bytes))
            fuzz::checkFramed(*framed, bytes);
        return 0;
    }
    FindingList findings;
    NoProgress progress;
    const CheckSummary summary = checkBytes(bytes, "file:///fuzz.xml", findings, progress);

    std::string error;
    if (!summary.version) {
        if (fuzz::wellFormed(bytes))
            fuzz::finding("The check cannot read a file libxml2 reads", bytes);
    } else {
        const std::optional<bool> verdict
            = fuzz::schemaVerdict(test::anacSchema(std::string(versionName(summary))), bytes);
        if (!verdict)
            fuzz::finding("The check reads a file libxml2 cannot", bytes);
        if (*verdict != summary.schemaValid)
            fuzz::finding(std::string("ANAC's schema ") + std::string(versionName(summary))
                    + " by libxml2 " + (*verdict ? "takes" : "refuses") + " a file the check "
                    + (summary.schemaValid ? "takes" : "refuses"),
                bytes);
    }

    const std::string file = fuzz::asFile("check.xml", bytes);
    fuzz::checkJson(fuzz::output(file, true), findings.findings, summary, bytes);
    fuzz::checkLines(fuzz::output(file, false), file, findings.findings, bytes);
    return 0;
}
