/*
 * Writes the check as lines of text. For each file a FileLines sends the findings to the stream as
 * they come, then the summary once the file is checked. TextOutput::finish adds the part about the
 * publication, when the run covered a whole one. Both share the helpers that format a finding, so
 * lines look alike wherever they come from, and names, CIGs and messages go through the one-line
 * helpers so that a value can't break a line in two.
 */
#include "TextOutput.h"

#include "OneLine.h"
#include "OutputPhrases.h"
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
    // The largest 64-bit count, 18446744073709551615, has 20 digits, so the conversion fits and
    // its error code needs no look.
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
    line += severityWord(finding.severity());
    line += ' ';
    line += finding.code();
    line += ": ";
    // Lot 0 means no lot: the message then follows the code at once, and a CIG is not shown even
    // if there is one.
    if (finding.lot) {
        line += say(phrases::LotNumber, std::to_string(finding.lot));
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
    std::string text = "  " + say(phrases::LineLots, italianNumber(summary.lots)) + "\n";
    text += "  " + say(phrases::LineParticipants, italianNumber(summary.participants)) + "\n";
    text += "  " + say(phrases::LineWinners, italianNumber(summary.winners)) + "\n";
    text += "  " + say(phrases::LineGroupings, italianNumber(summary.groupings)) + "\n";
    text += "  " + say(phrases::LineAwarded, summary.awarded.italianText())
        + leftOutNote(summary.awarded) + "\n";
    text += "  " + say(phrases::LinePaid, summary.paid.italianText()) + leftOutNote(summary.paid)
        + "\n";
    // The heading is written just when lines follow it. A procedure with an empty label gets a
    // phrase in its place, so its count doesn't stand alone after the indent.
    if (!summary.procedures.empty())
        text += "  " + say(phrases::LineLotsByProcedure) + "\n";
    for (const auto& [label, lots] : summary.procedures)
        text += "    " + (label.empty() ? say(phrases::EmptyProcedure) : onOneLine(label)) + ": "
            + italianNumber(lots) + "\n";
    return text;
}

std::string summaryLines(const std::string& file, const CheckSummary& summary)
{
    std::string text = say(phrases::FileSummary, onOneLine(file)) + "\n";
    for (const std::string& line : verdictLines(summary))
        text += "  " + line + "\n";
    // Must come first: the last branch dereferences the version. A file without one gets no
    // figures, as there is no dataset to count, but still its verdict and its outcome line.
    if (!summary.version) {
        text += "  " + say(phrases::LineNotWellFormed) + "\n";
    } else if (summary.isIndex()) {
        text += "  "
            + say(summary.schemaValid ? phrases::LineIndexValid : phrases::LineIndexInvalid) + "\n";
        text += "  " + say(phrases::LineDatasetsListed, italianNumber(summary.datasets)) + "\n";
    } else {
        text += "  "
            + say(summary.schemaValid ? phrases::LineVersionValid : phrases::LineVersionInvalid,
                versionName(*summary.version))
            + "\n";
        text += datasetFigureLines(summary);
    }
    text += "  " + say(phrases::LineOutcome, faultCounts(summary)) + "\n";
    return text;
}

// The lines of one file. It keeps a reference to the stream, which must outlive it, and its own
// copy of the name, written at the head of each finding.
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
    // Kept between findings so that its buffer can be used again.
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
    // For a run that is not a whole publication the files' own summaries, already written, are all
    // there is to tell.
    if (!result.whole)
        return;
    std::string line;
    CheckSummary across;
    for (const PublicationFinding& told : result.findings) {
        // Counted before the test on m_findingLines: with the lines turned off, two errors across
        // the files still show as two in the summary. `across` serves for these counts alone, and
        // its other fields stay unused.
        across.count(told.finding.severity());
        if (!m_findingLines)
            continue;
        appendFindingLine(line, told.file, told.finding);
        out << line;
    }
    std::string text = say(phrases::PublicationSummary) + "\n";
    for (const std::string& verdict : publicationVerdict(result))
        text += "  " + verdict + "\n";
    text += "  "
        + say(phrases::LineFilesChecked, italianNumber(result.files.size()),
            italianNumber(result.indexes), italianNumber(result.datasets),
            italianNumber(result.unreadable))
        + "\n";
    if (result.indexes > 0)
        text += "  "
            + say(phrases::LineDatasetsInIndexes, italianNumber(result.totals.datasets),
                italianNumber(result.missing))
            + "\n";
    if (result.copies > 0)
        text += "  "
            + (result.copies == 1 ? say(phrases::LineCopiesOne)
                                  : say(phrases::LineCopiesMany, italianNumber(result.copies)))
            + "\n";
    text += datasetFigureLines(result.totals);
    // Two different counts: this line has just the findings across the files, the next has the
    // totals of the whole result.
    text += "  " + say(phrases::LineAcrossFiles, faultCounts(across)) + "\n";
    text += "  " + say(phrases::LineOutcome, faultCounts(result.totals)) + "\n";
    out << text;
}

} // namespace esiti
