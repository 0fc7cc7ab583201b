#include "CheckCommand.h"

#include "Amount.h"
#include "AtomicFile.h"
#include "CheckPage.h"
#include "Error.h"
#include "FindingKinds.h"
#include "TerminalProgress.h"
#include "Verdict.h"

#include <cstdio>
#include <new>
#include <ostream>
#include <string_view>
#include <utility>

namespace esiti {

namespace {

// "FILE:LINE: SEVERITY CODE: lotto N (CIG X): message", one line each, as found.
// A finding stays one line: line breaks and other control characters inside its
// values are written escaped (\n, \r, \t, \xHH).
void appendOnOneLine(std::string& line, std::string_view text)
{
    constexpr char hex[] = "0123456789ABCDEF";
    auto plain = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte != 0x7F;
    };
    for (std::size_t at = 0; at < text.size();) {
        // The plain bytes in one go: most texts are nothing else.
        const std::size_t start = at;
        while (at < text.size() && plain(text[at]))
            ++at;
        line.append(text, start, at - start);
        if (at == text.size())
            break;
        const char c = text[at++];
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else {
            const auto byte = static_cast<unsigned char>(c);
            line += "\\x";
            line += hex[byte >> 4];
            line += hex[byte & 0xF];
        }
    }
}

class FindingLines : public FindingSink {
public:
    FindingLines(std::ostream& out, const std::string& file)
        : m_out(out)
        , m_file(file)
    {
    }

    void add(const Finding& finding) override
    {
        m_line = m_file;
        m_line += ':';
        if (finding.line) {
            m_line += std::to_string(finding.line);
            m_line += ':';
        }
        m_line += ' ';
        m_line += severityName(finding.severity());
        m_line += ' ';
        m_line += finding.code();
        m_line += ": ";
        if (finding.lot) {
            m_line += "lotto " + std::to_string(finding.lot);
            if (finding.cig) {
                m_line += " (CIG ";
                appendOnOneLine(m_line, *finding.cig);
                m_line += ')';
            }
            m_line += ": ";
        }
        appendOnOneLine(m_line, finding.message);
        m_line += '\n';
        m_out << m_line;
    }

private:
    std::ostream& m_out;
    const std::string& m_file;
    std::string m_line;
};

void appendJsonString(std::string& json, std::string_view text)
{
    json += '"';
    for (char c : text) {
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
            } else {
                json += c;
            }
        }
    }
    json += '"';
}

// The file's JSON object, written as the check goes: its findings as they are
// found (a file full of faults has more of them than memory should hold), then
// its version, verdict and summary.
class JsonFindings : public FindingSink {
public:
    JsonFindings(std::ostream& out, const std::string& file)
        : m_out(out)
        , m_file(file)
    {
    }

    void add(const Finding& finding) override
    {
        m_item.clear();
        begin();
        if (m_count++ > 0)
            m_item += ',';
        m_item += "{\"severity\":\"";
        m_item += severityName(finding.severity());
        m_item += "\",\"code\":\"";
        m_item += finding.code();
        m_item += "\",\"line\":";
        m_item += finding.line ? std::to_string(finding.line) : "null";
        m_item += ",\"lot\":";
        m_item += finding.lot ? std::to_string(finding.lot) : "null";
        m_item += ",\"cig\":";
        if (finding.cig)
            appendJsonString(m_item, *finding.cig);
        else
            m_item += "null";
        m_item += ",\"element\":";
        appendJsonString(m_item, finding.element);
        m_item += ",\"value\":";
        appendJsonString(m_item, finding.value);
        m_item += ",\"message\":";
        appendJsonString(m_item, finding.message);
        m_item += ",\"suggestion\":";
        if (finding.suggestion)
            appendJsonString(m_item, *finding.suggestion);
        else
            m_item += "null";
        m_item += ",\"alsoInLots\":[";
        for (std::size_t i = 0; i < finding.alsoInLots.size(); ++i) {
            if (i > 0)
                m_item += ',';
            m_item += std::to_string(finding.alsoInLots[i]);
        }
        m_item += "]}";
        m_out << m_item;
    }

    void finish(const CheckSummary& summary)
    {
        m_item.clear();
        begin();
        m_out << m_item << closing(summary);
        m_finished = true;
    }

    // A check that failed half-way still leaves one whole object on its line.
    void abandon()
    {
        if (m_begun && !m_finished)
            m_out << "]}\n";
    }
    bool begun() const { return m_begun; }

private:
    void begin()
    {
        if (m_begun)
            return;
        m_begun = true;
        m_item += "{\"file\":";
        appendJsonString(m_item, m_file);
        m_item += ",\"findings\":[";
    }

    static std::string closing(const CheckSummary& summary)
    {
        std::string json = "],\"version\":";
        if (summary.version.empty())
            json += "null";
        else
            appendJsonString(json, summary.version);
        json += std::string(",\"schemaValid\":") + (summary.schemaValid ? "true" : "false");
        json += ",\"summary\":{\"lots\":" + std::to_string(summary.lots)
            + ",\"participants\":" + std::to_string(summary.participants)
            + ",\"winners\":" + std::to_string(summary.winners)
            + ",\"groupings\":" + std::to_string(summary.groupings) + ",\"datasets\":"
            + std::to_string(summary.datasets) + ",\"awarded\":\"" + summary.awarded.decimalText()
            + "\",\"paid\":\"" + summary.paid.decimalText() + "\",\"procedures\":{";
        bool first = true;
        for (const auto& [label, lots] : summary.procedures) {
            if (!first)
                json += ',';
            first = false;
            appendJsonString(json, label);
            json += ':' + std::to_string(lots);
        }
        json += "},\"errors\":" + std::to_string(summary.errors)
            + ",\"warnings\":" + std::to_string(summary.warnings)
            + ",\"notes\":" + std::to_string(summary.notes) + "}}\n";
        return json;
    }

    std::ostream& m_out;
    const std::string& m_file;
    std::string m_item;
    bool m_begun = false;
    bool m_finished = false;
    std::size_t m_count = 0;
};

std::string summaryLines(const std::string& file, const CheckSummary& summary)
{
    std::string text = file + ": riepilogo\n";
    for (const std::string& line : verdictLines(summary))
        text += "  " + line + "\n";
    if (summary.version.empty()) {
        text += "  il file non è XML ben formato\n";
    } else {
        const bool index = summary.version == "indice";
        text += std::string("  ") + (index ? "file indice" : "versione " + summary.version) + ", "
            + (summary.schemaValid ? "valido" : "NON valido") + " secondo lo schema ANAC"
            + (index ? " degli indici\n" : "\n");
        if (index) {
            text += "  dataset elencati: " + italianNumber(summary.datasets) + "\n";
        } else {
            text += "  lotti: " + italianNumber(summary.lots) + "\n";
            text += "  partecipanti: " + italianNumber(summary.participants) + "\n";
            text += "  aggiudicatari: " + italianNumber(summary.winners) + "\n";
            text += "  raggruppamenti: " + italianNumber(summary.groupings) + "\n";
            text += "  importo aggiudicato: " + summary.awarded.italianText() + " \u20ac\n";
            text += "  somme liquidate: " + summary.paid.italianText() + " \u20ac\n";
            if (!summary.procedures.empty())
                text += "  lotti per procedura:\n";
            for (const auto& [label, lots] : summary.procedures)
                text += "    " + (label.empty() ? std::string("(vuota)") : label) + ": "
                    + italianNumber(lots) + "\n";
        }
    }
    text += "  esito: " + italianNumber(summary.errors)
        + (summary.errors == 1 ? " errore, " : " errori, ") + italianNumber(summary.warnings)
        + (summary.warnings == 1 ? " avviso, " : " avvisi, ") + italianNumber(summary.notes)
        + (summary.notes == 1 ? " nota\n" : " note\n");
    return text;
}

CheckSummary checkWithProgress(const std::string& file, FindingSink& sink, std::ostream& err,
    bool showProgress, const CheckOptions& options)
{
    if (showProgress) {
        TerminalProgress progress(err);
        return checkFile(file, sink, progress, options);
    }
    NoProgress progress;
    return checkFile(file, sink, progress, options);
}

} // namespace

int runCheck(const CheckCommand& command, std::ostream& out, std::ostream& err, bool showProgress)
{
    int status = 0;
    for (const std::string& file : command.files) {
        JsonFindings json(out, file);
        try {
            FindingLines lines(out, file);
            CheckPageFindings page;
            FindingSink& sink = command.html ? static_cast<FindingSink&>(page)
                : command.json               ? static_cast<FindingSink&>(json)
                                             : lines;
            const CheckSummary summary
                = checkWithProgress(file, sink, err, showProgress, command.options);
            if (command.html)
                writeFileAtomically(*command.html, checkPage(file, summary, page));
            if (command.json) {
                json.finish(summary);
            } else {
                out << summaryLines(file, summary);
            }
            if (summary.errors > 0)
                status = 1;
        } catch (const Error& error) {
            // A file the system would not open is a finding too, with the reason.
            if (!error.reason().empty() && !json.begun() && (command.json || command.html)) {
                Finding unreadable;
                unreadable.kind = &kinds::Unreadable;
                unreadable.message = "Il file non si può leggere (" + error.reason()
                    + "): controllare il nome, la cartella e i permessi.";
                CheckSummary summary;
                summary.readable = false;
                summary.errors = 1;
                if (command.json) {
                    json.add(unreadable);
                    json.finish(summary);
                }
                if (command.html) {
                    CheckPageFindings page;
                    page.add(unreadable);
                    writeFileAtomically(*command.html, checkPage(file, summary, page));
                }
            }
            json.abandon();
            // The files before it are told before it, where both go to one console.
            out.flush();
            err << "esiti-report: " << withReason(error) << '\n';
            status = 1;
        } catch (const std::bad_alloc&) {
            json.abandon();
            out.flush();
            err << "esiti-report: Not enough memory to check " << file << '\n';
            status = 1;
        }
    }
    out.flush();
    return status;
}

} // namespace esiti
