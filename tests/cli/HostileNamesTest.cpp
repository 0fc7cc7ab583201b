// esiti-report --check on names and values made to fool a terminal, a log or a
// JSON reader: every line shows them as text, every JSON line is strict JSON,
// and lines that cannot be written are an error.
#include "Cli.h"

#include "CliRun.h"
#include "StrictJson.h"
#include "TestFiles.h"
#include "Utf16.h"
#include "ValidDataset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace esiti {
namespace {

using test::TempDir;

// Standard output on a full disk.
class FullDisk : public std::streambuf {
protected:
    // Taking 0 of the characters offered makes the ostream set its bad state. That state gives no
    // reason, so errno carries it: the full disk cases expect a message that names the exhausted
    // space.
    std::streamsize xsputn(const char*, std::streamsize) override
    {
        errno = ENOSPC;
        return 0;
    }
    // No buffer is ever set, so a character put alone lands here instead of in xsputn, and eof
    // reports it as not written.
    int_type overflow(int_type) override
    {
        errno = ENOSPC;
        return traits_type::eof();
    }
};

// Both values enter the XML as they are given, so a caller can pass character references:
// `&#13;&#10;` in a label reaches the program as a real carriage return and line feed.
std::string dataset(const std::string& cig, const std::string& label = "01-PROCEDURA APERTA")
{
    return test::ValidDataset().xml(test::ValidLot(cig).label(label).compactLists().xml());
}

std::string index(const std::string& link)
{
    return "<?xml version=\"1.0\"?>\n<indici>\n<metadata><titolo>T</titolo><abstract>A</abstract>"
           "<dataPubblicazioneIndice>2024-01-31</dataPubblicazioneIndice>"
           "<entePubblicatore>E</entePubblicatore>"
           "<dataUltimoAggiornamentoIndice>2024-02-01</dataUltimoAggiornamentoIndice>"
           "<annoRiferimento>2023</annoRiferimento><urlFile>https://e.it/indice.xml</urlFile>"
           "<licenza>IODL</licenza></metadata>\n<indice>\n<dataset id=\"d1\">\n<linkDataset>"
        + link
        + "</linkDataset>\n<dataUltimoAggiornamento>2024-02-01</dataUltimoAggiornamento>\n"
          "</dataset>\n</indice>\n</indici>\n";
}

// Where a line shows a character instead of obeying it: no control character
// but its line feed, no C1 control, no direction override or isolate, UTF-8 only.
void expectOnlyText(const std::string& text, const std::string& what)
{
    // wellFormedUtf8 returns its argument unchanged only when nothing in it had to be mended, so
    // equality is the test for valid UTF-8.
    EXPECT_EQ(wellFormedUtf8(text), text) << what;
    // The ranges sought all lie below U+10000, so looking at single UTF-16 units is enough: halves
    // of a surrogate pair (D800 to DFFF) fall in none of them.
    for (const char16_t c : utf8ToUtf16(text)) {
        // Tab and carriage return count as controls too. The second range starts at DEL (7F) and
        // runs through the C1 controls up to 9F.
        const bool control = (c < 0x20 && c != '\n') || (c >= 0x7F && c <= 0x9F);
        const bool direction = (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
        EXPECT_FALSE(control || direction) << what << ": U+" << std::hex << unsigned(c);
    }
}

// The line feeds are dropped, and an empty text gives no lines at all. A line feed that slipped
// unescaped into a name would cut its line in two, and the whole-line comparisons would then miss
// it.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(HostileNames, ChecksShowNamesAndValuesAsTextOnly)
{
    // "DIR/" in a case stands for its folder. `files` are written there first.
    const struct {
        const char* what;
        // Name within the case's folder, then the bytes to write. A name may hold a subfolder,
        // which is made first.
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> args;
        bool unixNames; // names Windows does not allow
        bool fullDisk;
        // In these cases 1 goes with an error in the data or with input or output that fails. A
        // file with nothing but notes, such as the index whose dataset is not found, still gives
        // 0.
        int status;
        std::vector<std::string> outLines; // each one whole line of the output
        // Compared with the whole of standard error, so an empty string means nothing may be
        // written there.
        std::string err;
        // Left empty by the cases that ask for no page, which then skip the page's checks.
        std::string pageLine = {}; // a line of the page at DIR/pagina.html
    } cases[] = {
        {"a name that sets the terminal's title, clears it and breaks the line",
            {{"a\x1B]0;titolo\x07\x1B[2J\nb.xml", dataset("1234567CE8")}},
            {"--check", "DIR/a\x1B]0;titolo\x07\x1B[2J\nb.xml"}, true, false, 1,
            {"DIR/a\\x1B]0;titolo\\x07\\x1B[2J\\nb.xml:6: errore CIG-CONTROLLO: lotto 1 (CIG "
             "1234567CE8): Il CIG «1234567CE8» non torna: i caratteri di controllo (gli ultimi 3 "
             "caratteri) non corrispondono agli altri, quindi un carattere è stato trascritto "
             "male, non per forza uno di quelli. L'unico CIG valido che ne differisce per un solo "
             "carattere è «1234567CE7»: scrivere «1234567CE7» (verificarlo sul portale ANAC).",
                "DIR/a\\x1B]0;titolo\\x07\\x1B[2J\\nb.xml: riepilogo"},
            ""},
        {"a name that cannot be opened, on standard error", {},
            {"--check", "DIR/mancante\x1B[2J\n.xml"}, true, false, 1, {},
            "esiti-report: Il file «DIR/mancante\\x1B[2J\\n.xml» non si può aprire: file o "
            "cartella inesistente\n"},
        {"a procedure label that would forge the verdict's line",
            {{"a.xml", dataset("1234567CE7", "01-PROCEDURA APERTA&#13;&#10;  esito: nessuno")}},
            {"--check", "DIR/a.xml"}, false, false, 1,
            {"    01-PROCEDURA APERTA\\r\\n  esito: nessuno: 1"}, ""},
        {"a C1 control and a direction override inside a value",
            {{"a.xml", dataset("12345&#133;&#8238;67CE8")}}, {"--check", "DIR/a.xml"}, false, false,
            1,
            {"DIR/a.xml:6: errore SCHEMA-LUNGHEZZA: lotto 1 (CIG 12345\\u0085\\u202E67CE8): Il CIG "
             "«12345\\u0085\\u202E67CE8» ha 12 caratteri: un CIG ne ha 10."},
            ""},
        {"a name that is not UTF-8, in a folder",
            {{"cartella/bad\xFF\xFE.xml", dataset("1234567CE7")}}, {"--check", "DIR/cartella"},
            true, false, 0, {"DIR/cartella/bad\uFFFD\uFFFD.xml: riepilogo"}, ""},
        {"a name that is not UTF-8, on the folder's page",
            {{"cartella/bad\xFF\xFE.xml", dataset("1234567CE7")}},
            {"--check", "DIR/cartella", "--html", "DIR/pagina.html"}, true, false, 0,
            {"DIR/cartella/bad\uFFFD\uFFFD.xml: riepilogo"}, "",
            "<h2>DIR/cartella/bad\uFFFD\uFFFD.xml</h2>"},
        {"a name that is not UTF-8, in a folder, as JSON",
            {{"cartella/bad\xFF\xFE.xml", dataset("1234567CE7")}},
            {"--check", "--format", "json", "DIR/cartella"}, true, false, 0,
            {"{\"file\":\"DIR/cartella/bad\uFFFD\uFFFD.xml\",\"findings\":[],\"version\":\"1.1\","
             "\"schemaValid\":true,\"summary\":{\"lots\":1,\"participants\":0,\"winners\":0,"
             "\"groupings\":0,\"datasets\":0,\"awarded\":\"100.00\",\"paid\":\"100.00\","
             "\"procedures\":{\"01-PROCEDURA "
             "APERTA\":1},\"errors\":0,\"warnings\":0,\"notes\":0}}"},
            ""},
        {"an index's link whose %XX bytes are not UTF-8",
            {{"indice.xml", index("https://e.it/dati/%c0%ae%FF.xml")}},
            {"--check", "DIR/indice.xml"}, false, false, 0,
            {"DIR/indice.xml:6: nota INDICE-DATASET-NON-TROVATO: Il dataset "
             "«\uFFFD\uFFFD\uFFFD.xml» non è tra i file di «DIR/»: non è stato verificato con "
             "l'indice."},
            ""},
        {"an index's link whose %XX bytes are not UTF-8, as JSON",
            {{"indice.xml", index("https://e.it/dati/%c0%ae%FF.xml")}},
            {"--check", "--format", "json", "DIR/indice.xml"}, false, false, 0,
            {"{\"publication\":[\"DIR/indice.xml\"],\"findings\":[{\"file\":\"DIR/indice.xml\","
             "\"severity\":\"nota\",\"code\":\"INDICE-DATASET-NON-TROVATO\",\"line\":6,\"lot\":"
             "null,\"cig\":null,\"element\":\"linkDataset\",\"value\":\"https://e.it/dati/"
             "%c0%ae%FF.xml\",\"message\":\"Il dataset «\uFFFD\uFFFD\uFFFD.xml» non è tra i file "
             "di «DIR/»: non è stato verificato con l'indice.\",\"suggestion\":null,"
             "\"alsoInLots\":[]}],\"schemaValid\":true,\"summary\":{\"files\":1,\"indexes\":1,"
             "\"datasetFiles\":0,\"missing\":1,\"unreadable\":0,\"lots\":0,\"participants\":0,"
             "\"winners\":0,\"groupings\":0,\"datasets\":1,\"awarded\":\"0.00\",\"paid\":"
             "\"0.00\",\"procedures\":{},\"errors\":0,\"warnings\":0,\"notes\":1}}"},
            ""},
        {"lines on a full disk", {{"a.xml", dataset("1234567CE7")}}, {"--check", "DIR/a.xml"},
            false, true, 1, {},
            "esiti-report: Non si può scrivere sull'uscita standard: spazio su disco esaurito\n"},
        {"JSON on a full disk", {{"a.xml", dataset("1234567CE7")}},
            {"--check", "--format", "json", "DIR/a.xml"}, false, true, 1, {},
            "esiti-report: Non si può scrivere sull'uscita standard: spazio su disco esaurito\n"},
    };
    for (const auto& c : cases) {
#ifdef _WIN32
        if (c.unixNames)
            continue;
#endif
        TempDir dir;
        // Stands for "DIR/" with its slash, so the path must end with one for the replaced names
        // to hold.
        const std::string folder = dir.file("");
        // With the folder "/tmp/x/", "DIR/a.xml" becomes "/tmp/x/a.xml". Expected JSON lines need
        // the folder as it is spelled inside a JSON string, hence the flag; arguments and standard
        // error take the plain path.
        auto inDir = [&](std::string text, bool json = false) {
            const std::string shown = json ? test::jsonName(folder) : folder;
            for (std::size_t at = 0; (at = text.find("DIR/", at)) != std::string::npos;) {
                text.replace(at, 4, shown);
                // Searching on from behind the inserted path keeps a folder whose own name holds
                // "DIR/" from being replaced again without end.
                at += shown.size();
            }
            return text;
        };
        for (const auto& [name, bytes] : c.files) {
            std::filesystem::create_directories(test::pathOf(dir.file(name)).parent_path());
            dir.write(name, bytes);
        }
        std::vector<std::string> args;
        for (const std::string& arg : c.args)
            args.push_back(inDir(arg));

        // Declared before the stream that points to it, so it is destroyed after that stream.
        FullDisk fullDisk;
        std::ostringstream out;
        std::ostream failing(&fullDisk);
        std::ostringstream err;
        const int status = runCli(args, c.fullDisk ? failing : out, err);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(err.str(), inDir(c.err)) << c.what;
        // On a full disk `out` is never handed to the program, so there are no lines here and
        // those cases list none.
        const std::vector<std::string> lines = linesOf(out.str());
        const bool json = std::find(args.begin(), args.end(), "json") != args.end();
        // Other lines may surround the expected ones; each listed line must match one line from
        // end to end.
        for (const std::string& line : c.outLines) {
            const std::string expected = inDir(line, json);
            EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
                << c.what << ": " << expected << "\nnot in\n"
                << out.str();
        }
        // Covers the whole output, including lines that the case does not list.
        expectOnlyText(out.str(), c.what);
        expectOnlyText(err.str(), c.what);
        if (json && !c.fullDisk) {
            // Without a line the loop below would pass having parsed nothing. The full disk cases
            // are kept out because their output is empty by design.
            ASSERT_FALSE(lines.empty()) << c.what;
            // Each line has to be a complete JSON document by itself.
            for (const std::string& line : lines) {
                std::string error;
                EXPECT_TRUE(test::parseJson(line, &error)) << c.what << ": " << error;
            }
        }
        if (!c.pageLine.empty()) {
            const std::string page = test::readFile(test::pathOf(dir.file("pagina.html")));
            // The bytes FF FE of the file's name must have become two U+FFFD before they reach the
            // page.
            EXPECT_EQ(wellFormedUtf8(page), page) << c.what;
            const std::vector<std::string> pageLines = linesOf(page);
            EXPECT_NE(
                std::find(pageLines.begin(), pageLines.end(), inDir(c.pageLine)), pageLines.end())
                << c.what << ": " << inDir(c.pageLine) << "\nnot in\n"
                << page;
        }
    }
}

} // namespace
} // namespace esiti
