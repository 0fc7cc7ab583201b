#include "TextOutput.h"

#include "OneLine.h"
#include "Verdict.h"
#include "Wording.h"

#include <charconv>
#include <ostream>
#include <string_view>

namespace esiti {

namespace {

// A count in decimal digits, without a string of its own.
void appendNumber(std::string& text, std::size_t number)
{
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    text.append(digits, end);
}

void appendFindingLine(std::string& line, const std::string& file, const Finding& finding)
{
    line.clear();
    appendOnOneLine(line, file);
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
        text += "    " + (label.empty() ? std::string("(vuota)") : onOneLine(label)) + ": "
            + italianNumber(lots) + "\n";
    return text;
}

std::string summaryLines(const std::string& file, const CheckSummary& summary)
{
    std::string text = onOneLine(file) + ": riepilogo\n";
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
