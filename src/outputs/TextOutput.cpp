#include "TextOutput.h"

#include "Verdict.h"
#include "Wording.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>

namespace esiti {

namespace {

// Whether any of the eight bytes of `word` is a control character (below 0x20,
// or 0x7F): bytes with their high bit set are never one.
constexpr bool anyControl(std::uint64_t word)
{
    constexpr std::uint64_t Ones = 0x0101'0101'0101'0101;
    constexpr std::uint64_t Highs = 0x8080'8080'8080'8080;
    const std::uint64_t below = (word - Ones * 0x20) & ~word & Highs;
    const std::uint64_t del = word ^ (Ones * 0x7F);
    return ((below | ((del - Ones) & ~del)) & Highs) != 0;
}

// Line breaks and other control characters written escaped (\n, \r, \t, \xHH).
void appendOnOneLine(std::string& line, std::string_view text)
{
    constexpr char hex[] = "0123456789ABCDEF";
    auto plain = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte != 0x7F;
    };
    for (std::size_t at = 0; at < text.size();) {
        // The plain bytes in one go, eight at a time: most texts are nothing else.
        const std::size_t start = at;
        for (std::uint64_t word; at + sizeof word <= text.size(); at += sizeof word) {
            std::memcpy(&word, text.data() + at, sizeof word);
            if (anyControl(word))
                break;
        }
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

// A count in decimal digits, without a string of its own.
void appendNumber(std::string& text, std::size_t number)
{
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    text.append(digits, end);
}

void appendFindingLine(std::string& line, const std::string& file, const Finding& finding)
{
    line = file;
    line += ':';
    if (finding.line) {
        appendNumber(line, finding.line);
        line += ':';
    }
    line += ' ';
    line += severityName(finding.severity());
    line += ' ';
    line += finding.code();
    line += ": ";
    if (finding.lot) {
        line += "lotto ";
        appendNumber(line, finding.lot);
        if (finding.cig) {
            line += " (CIG ";
            appendOnOneLine(line, *finding.cig);
            line += ')';
        }
        line += ": ";
    }
    appendOnOneLine(line, finding.message);
    line += '\n';
}

// The figures of a dataset (or of all of them), one a line.
std::string datasetFigureLines(const CheckSummary& summary)
{
    std::string text = "  lotti: " + italianNumber(summary.lots) + "\n";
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
    return text;
}

std::string summaryLines(const std::string& file, const CheckSummary& summary)
{
    std::string text = file + ": riepilogo\n";
    for (const std::string& line : verdictLines(summary))
        text += "  " + line + "\n";
    if (!summary.version) {
        text += "  il file non è XML ben formato\n";
    } else {
        const bool index = summary.isIndex();
        text += std::string("  ")
            + (index ? "file indice" : "versione " + std::string(versionName(*summary.version)))
            + ", " + (summary.schemaValid ? "valido" : "NON valido") + " secondo lo schema ANAC"
            + (index ? " degli indici\n" : "\n");
        if (index)
            text += "  dataset elencati: " + italianNumber(summary.datasets) + "\n";
        else
            text += datasetFigureLines(summary);
    }
    text += "  esito: " + faultCounts(summary) + "\n";
    return text;
}

class FileLines : public FileOutput {
public:
    FileLines(std::ostream& out, const std::string& file, bool findingLines)
        : m_out(out)
        , m_file(file)
        , m_findingLines(findingLines)
    {
    }

    void add(const Finding& finding) override
    {
        if (!m_findingLines)
            return;
        appendFindingLine(m_line, m_file, finding);
        m_out << m_line;
    }

    void checked(const FileFacts& facts) override { m_out << summaryLines(m_file, facts.summary); }

private:
    std::ostream& m_out;
    std::string m_file;
    bool m_findingLines;
    std::string m_line;
};

} // namespace

std::unique_ptr<FileOutput> TextOutput::file(
    const std::string& path, std::ostream& out, std::ostream&)
{
    return std::make_unique<FileLines>(out, path, m_findingLines);
}

void TextOutput::finish(const PublicationResult& result, std::ostream& out)
{
    if (!result.whole)
        return;
    std::string line;
    CheckSummary across;
    for (const PublicationFinding& told : result.findings) {
        across.count(told.finding.severity());
        if (!m_findingLines)
            continue;
        appendFindingLine(line, told.file, told.finding);
        out << line;
    }
    std::string text = "pubblicazione: riepilogo\n";
    for (const std::string& verdict : publicationVerdict(result))
        text += "  " + verdict + "\n";
    text += "  file verificati: " + italianNumber(result.files.size()) + " (indici: "
        + italianNumber(result.indexes) + ", dataset: " + italianNumber(result.datasets)
        + ", non leggibili: " + italianNumber(result.unreadable) + ")\n";
    if (result.indexes > 0)
        text += "  dataset elencati negli indici: " + italianNumber(result.totals.datasets)
            + ", non trovati: " + italianNumber(result.missing) + "\n";
    text += datasetFigureLines(result.totals);
    text += "  controlli tra i file: " + faultCounts(across) + "\n";
    text += "  esito: " + faultCounts(result.totals) + "\n";
    out << text;
}

} // namespace esiti
