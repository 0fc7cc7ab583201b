/*
 * Writes check results as JSON, one object to a line, into the stream it is handed. For a single
 * file, findings go out one at a time as they arrive, and the version, schema verdict and summary
 * close the object, so the opening text, the findings and the tail must come in that order. For a
 * publication one object is built whole in memory and written at the end. Both share the helpers
 * that append strings, findings and summary figures to a growing string.
 */
#include "JsonOutput.h"

#include "Utf16.h"

#include <cstdio>
#include <ostream>
#include <string_view>

namespace esiti {

namespace {

// The text as a JSON string, always UTF-8 as strict readers require: a byte
// that is not (in a file name from another system, a link's %XX) becomes U+FFFD.
void appendJsonString(std::string& json, std::string_view text)
{
    json += '"';
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                json += escaped;
            } else if (static_cast<unsigned char>(c) < 0x80) {
                json += c;
            } else {
                // A character is bytes with the high bit set: their run as a whole.
                std::size_t end = at + 1;
                // Bytes below 0x80 end the run, so quotes, backslashes and control characters
                // still reach their own cases above.
                while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80)
                    ++end;
                appendWellFormedUtf8(json, text.substr(at, end - at));
                // The loop's own increment then lands on the first byte after the run: one from 1
                // up to 3 leaves 2 here, and the next turn reads 3.
                at = end - 1;
            }
        }
    }
    json += '"';
}

// A finding as a JSON object; `file` first when it is told apart from its file's.
void appendJsonFinding(std::string& json, const Finding& finding, const std::string* file = nullptr)
{
    json += '{';
    if (file) {
        json += "\"file\":";
        appendJsonString(json, *file);
        json += ',';
    }
    // Severity and code go in unescaped, unlike the texts below, so neither may hold a quote, a
    // backslash or a control character.
    json += "\"severity\":\"";
    json += severityName(finding.severity());
    json += "\",\"code\":\"";
    json += finding.code();
    json += "\",\"line\":";
    // Zero stands for no line, and below for no lot, and is told as null.
    json += finding.line ? std::to_string(finding.line) : "null";
    json += ",\"lot\":";
    json += finding.lot ? std::to_string(finding.lot) : "null";
    json += ",\"cig\":";
    if (finding.cig)
        appendJsonString(json, *finding.cig);
    else
        json += "null";
    json += ",\"element\":";
    appendJsonString(json, finding.element);
    json += ",\"value\":";
    appendJsonString(json, finding.value);
    json += ",\"message\":";
    appendJsonString(json, finding.message);
    json += ",\"suggestion\":";
    if (finding.suggestion)
        appendJsonString(json, *finding.suggestion);
    else
        json += "null";
    json += ",\"alsoInLots\":[";
    for (std::size_t i = 0; i < finding.alsoInLots.size(); ++i) {
        if (i > 0)
            json += ',';
        json += std::to_string(finding.alsoInLots[i]);
    }
    json += "]}";
}

// The figures of a summary as JSON members, from "lots" to "notes".
std::string summaryJson(const CheckSummary& summary)
{
    // The members come without braces and without a comma at the end; the caller adds both.
    // Amounts are quoted strings, so their decimal text reaches the reader digit for digit.
    std::string json = "\"lots\":" + std::to_string(summary.lots) + ",\"participants\":"
        + std::to_string(summary.participants) + ",\"winners\":" + std::to_string(summary.winners)
        + ",\"groupings\":" + std::to_string(summary.groupings)
        + ",\"datasets\":" + std::to_string(summary.datasets) + ",\"awarded\":\""
        + summary.awarded.decimalText() + "\",\"paid\":\"" + summary.paid.decimalText() + "\",";
    // How many amounts the sums left out, when they left some out.
    for (const auto& [name, total] :
        {std::pair{"awardedLeftOut", &summary.awarded}, std::pair{"paidLeftOut", &summary.paid}}) {
        // Each of these members brings its own trailing comma, since the text before it already
        // ends in one; none, one or both may therefore appear and the JSON stays well formed.
        if (total->leftOut() > 0)
            json += "\"" + std::string(name) + "\":" + std::to_string(total->leftOut()) + ",";
    }
    json += "\"procedures\":{";
    bool first = true;
    for (const auto& [label, lots] : summary.procedures) {
        if (!first)
            json += ',';
        first = false;
        appendJsonString(json, label);
        json += ':' + std::to_string(lots);
    }
    json += "},\"errors\":" + std::to_string(summary.errors) + ",\"warnings\":"
        + std::to_string(summary.warnings) + ",\"notes\":" + std::to_string(summary.notes);
    return json;
}

// The file's JSON object, written as the check goes: a file full of faults has
// more findings than memory should hold.
class FileJson : public FileOutput {
public:
    FileJson(std::ostream& out, const std::string& file)
        : m_out(out)
        , m_file(file)
    {
    }

    void add(const Finding& finding) override
    {
        // Cleared before begin(), which appends the object's opening to this same buffer: the
        // first finding then goes out together with it, in one write.
        m_item.clear();
        begin();
        if (m_count++ > 0)
            m_item += ',';
        appendJsonFinding(m_item, finding);
        m_out << m_item;
    }

    void checked(const FileFacts& facts) override { finish(facts.summary); }

    // A check that failed half-way still leaves one whole object on its line.
    void failed(const FileFacts& facts, const Error&, const Finding* finding) override
    {
        // Nothing is written yet, so the finding that tells of the failure makes a complete
        // object, with version and summary. With neither a finding nor earlier output, the file
        // gets no JSON at all.
        if (finding && !m_begun) {
            add(*finding);
            finish(facts.summary);
        }
        // Findings already sent cannot be taken back, so their array and object are just closed,
        // with no version, schemaValid or summary. A reader can tell a broken-off check by their
        // absence.
        if (m_begun && !m_finished)
            m_out << "]}\n";
    }

private:
    // Puts the opening into m_item once, and does not write it; the caller sends the buffer on.
    void begin()
    {
        if (m_begun)
            return;
        m_begun = true;
        m_item += "{\"file\":";
        appendJsonString(m_item, m_file);
        m_item += ",\"findings\":[";
    }

    void finish(const CheckSummary& summary)
    {
        m_item.clear();
        // A file without findings gets its opening only here, and its array stays empty.
        begin();
        m_item += "],\"version\":";
        if (summary.version)
            appendJsonString(m_item, versionName(*summary.version));
        else
            m_item += "null";
        // One operand must be a std::string, as two plain literals cannot be joined with +.
        m_item += std::string(",\"schemaValid\":") + (summary.schemaValid ? "true" : "false");
        m_item += ",\"summary\":{" + summaryJson(summary) + "}}\n";
        m_out << m_item;
        m_finished = true;
    }

    // Held by reference, so the stream must outlive this object; the file name is copied.
    std::ostream& m_out;
    std::string m_file;
    // Text of the piece being written, kept as a member so that its storage is reused from one
    // finding to the next.
    std::string m_item;
    bool m_begun = false;
    bool m_finished = false;
    std::size_t m_count = 0;
};

} // namespace

std::unique_ptr<FileOutput> JsonOutput::file(
    const std::string& path, std::ostream& out, std::ostream&)
{
    return std::make_unique<FileJson>(out, path);
}

void JsonOutput::finish(const PublicationResult& result, std::ostream& out)
{
    // Only a whole publication gets the closing object; otherwise nothing is written here.
    if (!result.whole)
        return;
    std::string json = "{\"publication\":[";
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        if (i > 0)
            json += ',';
        appendJsonString(json, m_inputs[i]);
    }
    json += "],\"findings\":[";
    for (std::size_t i = 0; i < result.findings.size(); ++i) {
        if (i > 0)
            json += ',';
        // Findings of several files share this array, so each names its own file.
        appendJsonFinding(json, result.findings[i].finding, &result.findings[i].file);
    }
    // The member "copies" appears only when there are some, and like the left-out amounts it
    // carries its own comma.
    json += std::string("],\"schemaValid\":") + (result.totals.schemaValid ? "true" : "false")
        + ",\"summary\":{\"files\":" + std::to_string(result.files.size()) + ",\"indexes\":"
        + std::to_string(result.indexes) + ",\"datasetFiles\":" + std::to_string(result.datasets)
        + ",\"missing\":" + std::to_string(result.missing)
        + ",\"unreadable\":" + std::to_string(result.unreadable) + ","
        + (result.copies > 0 ? "\"copies\":" + std::to_string(result.copies) + "," : "")
        + summaryJson(result.totals) + "}}\n";
    out << json;
}

} // namespace esiti
