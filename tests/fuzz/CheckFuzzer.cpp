// libFuzzer target: the check, on any bytes. A finding is a crash, a sanitizer
// report, a hang, or any of these failing:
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
#include "CheckCommand.h"
#include "FileCheck.h"
#include "FuzzChecks.h"
#include "SchemaOracle.h"
#include "StrictJson.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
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

} // namespace
} // namespace esiti::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace esiti;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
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
