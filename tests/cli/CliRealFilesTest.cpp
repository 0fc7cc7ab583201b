// What the outputs say of the shared real files and of the samples: words for
// people who read published files, and each figure counted one way everywhere.
#include "AtomicFile.h"
#include "CheckRun.h"
#include "CliRun.h"
#include "SchemaOracle.h"
#include "TestFiles.h"
#include "Verdict.h"
#include "WorkbookOutput.h"
#include "ZipArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace esiti {
namespace {

namespace fs = std::filesystem;

// The folder may be absent, and the tests that need it then skip instead of failing.
fs::path realFolder()
{
    return test::sharedFolder() / "realdata";
}

std::vector<std::string> realFiles()
{
    std::vector<std::string> files;
    // With the error code a missing folder gives an iterator already at its end instead of an
    // exception. The list is then empty, which is what the callers test before they skip.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(realFolder(), error)) {
        if (entry.path().extension() == ".xml")
            files.push_back(test::textOf(entry.path()));
    }
    // Directory order is unspecified; sorting makes every run take the files in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

// Since 2024 no file is made or sent: the words of a step before publishing, or
// of ANAC loading the file, would speak to nobody.
TEST(RealFiles, NoOutputSpeaksOfPublishingTheFileOrOfAnacLoadingIt)
{
    std::vector<std::string> inputs = realFiles();
    if (inputs.empty())
        GTEST_SKIP() << "the real files are not in " << realFolder().string();
    // The folder itself is an input too, so that the words about a whole publication are searched
    // as well as those about one file.
    inputs.push_back(test::textOf(realFolder()));
    for (const char* sample : {"esiti-sample.xml", "esiti-con-errori.xml"})
        inputs.push_back(test::textOf(fs::path(ESITI_SAMPLES) / sample));
    const test::TempDir dir;
    const std::string page = dir.file("verifica.html");
    for (const std::string& input : inputs) {
        const std::string text = test::runInProcess({"--check", input}).out;
        (void)test::runInProcess({"--check", input, "--html", page});
        CheckRequest request;
        request.inputs = {input};
        std::ostringstream out;
        std::ostringstream err;
        // The third wording comes from calling runCheck() directly and passing its result to
        // checkCompleted(), which gives a text of its own and not what was written to the two
        // streams.
        const std::string box = checkCompleted(runCheck(request, {}, out, err));
        const std::map<std::string, std::string> outputs{
            {"text", text}, {"page", test::readFile(test::pathOf(page))}, {"box", box}};
        for (const auto& [what, said] : outputs) {
            // Some are cut short to catch several endings: "caricarl" finds both "caricarlo" and
            // "caricarla".
            for (const char* words : {"prima di pubblicar", "caricherà", "caricarl",
                     "si può pubblicare", "si possono pubblicare"})
                EXPECT_EQ(said.find(words), std::string::npos)
                    << input << ", " << what << ": " << words;
            // Without this an empty output would pass, since it holds none of the words above.
            EXPECT_NE(said.find("Nei dati"), std::string::npos) << input << ", " << what;
        }
    }
}

// The samples a newcomer tries first: one clean, one with a typical fault in
// each lot, each told by the check.
TEST(Samples, TheCleanOneHasNoFindingTheOtherOneFaultALot)
{
    const std::string folder = test::textOf(fs::path(ESITI_SAMPLES));
    const test::CliRun clean = test::runInProcess({"--check", folder + "/esiti-sample.xml"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_NE(clean.out.find("  Lo schema ANAC (versione 1.1) accetta il file.\n"
                             "  Nei dati nessun errore né avviso.\n"),
        std::string::npos)
        << clean.out;
    EXPECT_NE(clean.out.find("  lotti: 20\n"), std::string::npos);
    EXPECT_NE(clean.out.find("  esito: 0 errori, 0 avvisi, 0 note\n"), std::string::npos);

    const test::CliRun faults = test::runInProcess({"--check", folder + "/esiti-con-errori.xml"});
    EXPECT_EQ(faults.status, 1);
    // Each finding's lot and code, from its line "FILE:LINE: SEVERITY CODE: lotto N ...".
    std::vector<std::string> found;
    std::istringstream lines(faults.out);
    for (std::string line; std::getline(lines, line);) {
        // Lines without a lot, such as those of the summary, are passed over.
        const std::size_t lot = line.find(": lotto ");
        if (lot == std::string::npos)
            continue;
        // The code is the word just before ": lotto ", so it starts after the last blank preceding
        // it. The 8 used below is the length of ": lotto ". From "f.xml:9: errore SCHEMA-DATA:
        // lotto 4 (CIG" comes "4 SCHEMA-DATA".
        const std::size_t code = line.rfind(' ', lot) + 1;
        found.push_back(line.substr(lot + 8, line.find(' ', lot + 8) - lot - 8) + " "
            + line.substr(code, lot - code));
    }
    // The order counts, as the findings are told in the order of the lots. Lot 2 has the same code
    // twice, so comparing sets would lose one.
    EXPECT_EQ(found,
        (std::vector<std::string>{"1 CIG-CONTROLLO", "2 PIVA-CONTROLLO", "2 PIVA-CONTROLLO",
            "3 SCHEMA-IMPORTO", "4 SCHEMA-DATA", "5 SCHEMA-PROCEDURA",
            "6 IMPORTO-LIQUIDATO-DOPPIO"}))
        << faults.out;
}

// The figure after "  NAME: " in the text summary, its thousands' dots left out.
std::string figure(const std::string& text, const std::string& name)
{
    // The line end and the two blanks tie the name to the start of a summary line, and the colon
    // keeps "lotti" from matching "lotti per procedura".
    const std::string label = "\n  " + name + ": ";
    const std::size_t at = text.find(label);
    if (at == std::string::npos)
        return "(none)";
    std::string digits;
    for (std::size_t i = at + label.size(); i < text.size() && text[i] != '\n'; ++i) {
        if (text[i] != '.')
            digits += text[i];
    }
    return digits;
}

// The Riepilogo sheet's rows: each row's cells as text, shared strings looked up.
std::vector<std::vector<std::string>> summaryRows(const std::map<std::string, std::string>& files)
{
    std::vector<std::string> shared;
    if (const auto strings = files.find("xl/sharedStrings.xml"); strings != files.end()) {
        const std::string& xml = strings->second;
        for (std::size_t at = xml.find("<si>"); at != std::string::npos;
             at = xml.find("<si>", at + 1)) {
            // Searches for "<t" and then for ">", so that a text element with attributes is read
            // too. Each <si> adds exactly one entry, because cells refer to these strings by
            // position.
            const std::size_t start = xml.find('>', xml.find("<t", at)) + 1;
            shared.push_back(xml.substr(start, xml.find("</t>", start) - start));
        }
    }
    // Lotti, Soggetti, then Riepilogo.
    const std::string& sheet = files.at("xl/worksheets/sheet3.xml");
    std::vector<std::vector<std::string>> rows;
    for (std::size_t row = sheet.find("<row "); row != std::string::npos;
         row = sheet.find("<row ", row + 1)) {
        const std::size_t end = sheet.find("</row>", row);
        std::vector<std::string> cells;
        // The bound keeps the search within this row: the next cell found may belong to a later
        // row, and when there is none npos is also past the end.
        for (std::size_t cell = sheet.find("<c ", row); cell < end;
             cell = sheet.find("<c ", cell + 1)) {
            const std::size_t close = sheet.find("</c>", cell);
            const std::string text = sheet.substr(cell, close - cell);
            const std::size_t value = text.find("<v>");
            const std::size_t inlineText = text.find("<t");
            if (value != std::string::npos) {
                std::string v = text.substr(value + 3, text.find("</v>") - value - 3);
                // With t="s" the value is a position in the shared strings, so 3 stands for the
                // fourth of them; otherwise it is the number itself.
                cells.push_back(
                    text.find("t=\"s\"") != std::string::npos ? shared.at(std::stoul(v)) : v);
            } else if (inlineText != std::string::npos) {
                const std::size_t start = text.find('>', inlineText) + 1;
                cells.push_back(text.substr(start, text.find("</t>") - start));
            } else {
                // An empty cell keeps its place, since the caller tells label and value apart by
                // their column.
                cells.emplace_back();
            }
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

// The summary of --check and the workbook's Riepilogo count lots, parties and
// sums alike on every real dataset: one count, one definition.
TEST(RealFiles, TheSummaryAndTheWorkbookGiveTheSameFigures)
{
    const std::vector<std::string> files = realFiles();
    if (files.empty())
        GTEST_SKIP() << "the real files are not in " << realFolder().string();
    const test::TempDir dir;
    std::size_t datasets = 0;
    for (const std::string& file : files) {
        const std::string text = test::runInProcess({"--check", file}).out;
        // Only a dataset's summary has a line for its lots, so an index is left out of the
        // comparison and of the count.
        if (text.find("\n  lotti: ") == std::string::npos)
            continue; // an index
        ++datasets;
        ReplacingFile output(dir.file("esiti.xlsx"));
        NoProgress progress;
        (void)writeWorkbook(file, output, progress);
        // The commit comes before the file is read back from its final path below.
        output.commit();
        const auto zipped = test::unzip(test::readFile(dir.path() / "esiti.xlsx"));
        ASSERT_TRUE(zipped) << file;
        std::map<std::string, std::string> totals;
        std::string verdict;
        for (const auto& row : summaryRows(*zipped)) {
            // A total is a row of three cells: the group, the label and the value. The labels
            // looked up below must match the sheet's letter by letter, since an unknown one gives
            // an empty string.
            if (row.size() == 3 && row[0] == "Totali")
                totals[row[1]] = row[2];
            if (row.size() == 3 && row[0] == "Verifica" && row[1] == "Verdetto")
                verdict = row[2];
        }
        // The verdict's two lines, as the summary starts with them.
        const std::size_t lines = text.find(": riepilogo\n  ") + 14;
        const std::size_t second = text.find("\n  ", lines) + 3;
        EXPECT_EQ(verdict,
            text.substr(lines, second - 3 - lines) + " "
                + text.substr(second, text.find('\n', second) - second))
            << file;
        // Amounts in the sheet are numbers, in the summary Italian figures.
        const auto amount = [](std::string value) {
            std::replace(value.begin(), value.end(), ',', '.');
            return value.substr(0, value.find(" "));
        };
        // Both sides go through a double and back, so "1234.5" and "1234.50" both become
        // "1234.500000" and compare equal whatever zeros were written.
        const auto number
            = [](const std::string& value) { return std::to_string(std::stod(value)); };
        EXPECT_EQ(totals["Lotti"], figure(text, "lotti")) << file;
        EXPECT_EQ(totals["Partecipanti (singoli e raggruppamenti)"], figure(text, "partecipanti"))
            << file;
        EXPECT_EQ(totals["Aggiudicatari (singoli e raggruppamenti)"], figure(text, "aggiudicatari"))
            << file;
        EXPECT_EQ(number(totals["Importo di aggiudicazione (somma degli importi validi)"]),
            number(amount(figure(text, "importo aggiudicato"))))
            << file;
        EXPECT_EQ(number(totals["Importo delle somme liquidate (somma degli importi validi)"]),
            number(amount(figure(text, "somme liquidate"))))
            << file;
    }
    // Guards against a loop that passed over nearly every file and compared next to nothing.
    EXPECT_GE(datasets, 5u);
}

} // namespace
} // namespace esiti
