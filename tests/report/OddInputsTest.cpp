// The catalogue of bad and odd inputs: each file is made here, run through the
// report assembly and through the esiti-report program, and must give either
// the report or the reader's exact message, within seconds and bounded memory.
#include "ReportAssembly.h"

#include "Error.h"
#include "FileUri.h"
#include "OneLine.h"
#include "Program.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <optional>

#include <chrono>
#include <filesystem>
#include <functional>

#ifdef _WIN32
#include "Utf16.h"

#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace esiti {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The bounds catch a reader that runs away (entity loops, quadratic steps), not
// a slow machine: they leave room for the sanitizers and for Wine.
#ifdef ESITI_SANITIZED
constexpr double slowdown = 6; // sanitizers make every step slower
#elif defined(_WIN32)
constexpr double slowdown = 4; // Wine starts every program slowly, and shares the machine
#else
// The plain build is the yardstick. The same factor scales the memory limits as well as the times,
// so a limit of 10 seconds stays 10 here, becomes 40 on Windows and 60 under the sanitizers.
constexpr double slowdown = 1;
#endif

// Reserves the whole length first, so that documents with hundreds of thousands of repeated tags
// are built without regrowing the string.
std::string repeat(const std::string& text, std::size_t times)
{
    std::string result;
    result.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

// UTF-16 little-endian with its byte-order mark, from Latin-1 text.
std::string utf16WithMark(const std::string& latin1)
{
    // FF FE is the mark of little-endian order, so the low byte of every character must come first
    // below.
    std::string bytes = "\xff\xfe";
    for (char c : latin1) {
        bytes += c;
        // Latin-1 codes equal the first 256 Unicode code points, so a zero high byte completes the
        // unit: E0 becomes E0 00. It is added as a character because the string literal "\0" would
        // append nothing.
        bytes += '\0';
    }
    return bytes;
}

// Builds nested entities that grow tenfold at each level. The entity a holds 10 letters, e1 refers
// to it ten times (100 letters), and so on to e11, which would expand to 10^12 letters from a file
// of less than a kilobyte. The title refers to e11, so a reader that expands it blindly runs out
// of time or memory.
std::string lolDocument()
{
    std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    std::string previous = "a";
    for (int i = 1; i < 12; ++i) {
        const std::string name = 'e' + std::to_string(i);
        doc += "<!ENTITY " + name + " \"" + repeat("&" + previous + ";", 10) + "\">\n";
        // The next level refers to this one; after the loop it names the outermost entity, e11.
        previous = name;
    }
    return doc + "]>\n<r><metadata><titolo>&" + previous + ";</titolo></metadata></r>\n";
}

// One case of the catalogue, filled by position, so the order of the fields matters. An empty
// error means that a report is expected and check must be set; otherwise check stays empty and is
// not called.
struct OddInput {
    std::string name;
    std::string content; // written to NAME in a fresh folder
    // Either the reader's message (%URI% and %PATH% stand for the file's URI and
    // path), or a check of the report.
    std::string error;
    std::function<void(const ReportText&)> check;
    // Peak memory allowed to the esiti-report run, before slowdown is applied. Cases whose input
    // or report is itself large set their own.
    long memoryLimitMb = 200;
};

// Gives the header's text between two markers. A missing first marker gives "none", which keeps a
// lost label apart from an empty value and avoids a substr beyond the end, which would throw.
std::string header(const ReportText& report, const std::string& from, const std::string& to)
{
    const std::size_t start = report.header.find(from);
    const std::size_t end = report.header.find(to, start);
    return start == std::string::npos
        ? "none"
        : report.header.substr(start + from.size(), end - start - from.size());
}

std::string title(const ReportText& report)
{
    return header(report, "<i>Titolo: ", "</i>");
}

// The expected positions count characters from 1. In nulchar.xml the tags before the value take 21
// characters and A is the 22nd, so the zero byte is at 23. In deep.xml the root and 256 nested
// tags of three characters end at 771, so the reader stops at 772.
std::vector<OddInput> catalogue()
{
    const std::string secret = "/etc/hostname";
    // Contents with zero bytes are given an explicit length, since a plain literal would end at
    // the first zero. Some literals are split after a hex escape because a following hex digit
    // would be read as part of it: \x81 followed by B must not become \x81B. In surrogate.xml,
    // substr(2) drops the second byte-order mark so that the lone surrogate is followed directly
    // by B.
    return {
        {"empty.xml", "", "In '%URI%' (line 1 pos 1): Document is empty", {}},
        {"cut.xml", "<r>\n<data>\n<lotto><cig>1</cig>\n<partecipanti><partecipante>",
            "In '%URI%' (line 4 pos 29): Premature end of data in tag partecipante line 4", {}},
        {"garbage.xml", repeat(std::string("\x01\xff\xfe\x80<&\0>\x7f", 9), 100),
            "In '%URI%' (line 1 pos 1): Start tag expected, '<' not found", {}},
        {"nulchar.xml", std::string("<r><data><lotto><cig>A\0B</cig></lotto></data></r>", 48),
            "In '%URI%' (line 1 pos 23): Char 0x0 out of allowed range", {}},
        {"utf16.xml", utf16WithMark("<r><metadata><titolo>Citt\xe0</titolo></metadata></r>"), "",
            [](const ReportText& r) { EXPECT_EQ(title(r), "Citt\xc3\xa0"); }},
        {"latin1.xml",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><metadata><titolo>Citt\xe0 "
            "\xe8</titolo></metadata></r>",
            "", [](const ReportText& r) { EXPECT_EQ(title(r), "Citt\xc3\xa0 \xc3\xa8"); }},
        {"badutf8.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><metadata><titolo>Citt\xe0 "
            "</titolo></metadata></r>",
            "In '%URI%' (line 1 pos 64): Input is not proper UTF-8, indicate encoding !\nBytes: "
            "0xE0 0x20 0x3C 0x2F",
            {}},
        {"xxe.xml",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret
                + "\">]>\n<r><metadata><titolo>&x;</titolo></metadata><data><lotto><cig>&x;</cig></"
                  "lotto></data></r>",
            "",
            [secret](const ReportText& r) {
                // The label must still be there with nothing after it: the external entity adds no
                // text, and a lost label would give "none".
                EXPECT_EQ(title(r), "");
                const std::string content = test::readFile(secret);
                const std::string firstLine = content.substr(0, content.find('\n'));
                // An empty string is found at position 0 of every text, so without this test an
                // empty first line would make both checks fail.
                if (!firstLine.empty()) {
                    EXPECT_EQ(r.header.find(firstLine), std::string::npos);
                    EXPECT_EQ(r.body.find(firstLine), std::string::npos);
                }
            }},
        {"dtd.xml",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"file://" + secret
                + "\">\n<r><metadata><titolo>t</titolo></metadata></r>",
            "", [](const ReportText& r) { EXPECT_EQ(title(r), "t"); }},
        {"lol.xml", lolDocument(), "In '%URI%' (line 1 pos 5): Detected an entity reference loop",
            {}},
        {"deep.xml", "<r>" + repeat("<a>", 100000) + repeat("</a>", 100000) + "</r>",
            "In '%URI%' (line 1 pos 772): Excessive depth in document: 256 use XML_PARSE_HUGE "
            "option",
            {}},
        {"bigtext.xml",
            "<r><metadata><titolo>" + std::string(50 * 1024 * 1024, 'x')
                + "</titolo></metadata></r>",
            "In '%URI%' (line 1 pos 10001473): Text longer than 10000000 bytes", {}, 300},
        {"manylots.xml", "<r><data>" + repeat("<lotto/>", 500000) + "</data></r>", "",
            [](const ReportText& r) {
                // The marker is 12 characters long, so this is the length of the first lot's
                // block, including its line end.
                const std::size_t block = r.body.find("    </tr> \r\n") + 12;
                // Empty lots all give the same block, so the total size shows that none was
                // dropped or cut short. Comparing the last block with the first then checks the
                // content without searching the whole body.
                EXPECT_EQ(r.body.size(), 500000 * block);
                EXPECT_EQ(r.body.substr(r.body.size() - block), r.body.substr(0, block));
            },
            1500},
        {"attributes.xml",
            "<r a=\"1\"><metadata b=\"2\"><titolo c=\"3\" d=\"&amp;\">T</titolo></metadata><data "
            "e=\"4\"><lotto f=\"5\">"
            "<cig g=\"6\">C</cig></lotto></data></r>",
            "",
            [](const ReportText& r) {
                // Attributes on the elements leave both the title and the cell's value unchanged.
                EXPECT_EQ(title(r), "T");
                EXPECT_NE(r.body.find(">C</td>"), std::string::npos);
            }},
        {"prefix.xml",
            "<ns2:pubblicazione><metadata><ns3:titolo>x</ns3:titolo><titolo>T</titolo></"
            "metadata><data><lotto>"
            "<cig>C</cig></lotto></data></ns2:pubblicazione>",
            "",
            [](const ReportText& r) {
                // The prefixed title comes first in the file yet is passed over, while the prefix
                // on the root does no harm. Neither prefix is declared.
                EXPECT_EQ(title(r), "T");
                EXPECT_NE(r.body.find(">C</td>"), std::string::npos);
            }},
        {"lineends.xml", "<r>\r\n<metadata>\r<titolo>a\r\nb\rc\nd</titolo>\n</metadata>\r\n</r>",
            "", [](const ReportText& r) { EXPECT_EQ(title(r), "a\nb\nc\nd"); }},
        // Bytes that the declared encoding cannot convert: one message naming them,
        // nothing of libxml2's own on standard error.
        {"cp1252.xml",
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r><cig>A\x81"
            "B</cig></r>",
            "In '%URI%' (line 2 pos 10): Bytes 0x81 0x42 0x3C 0x2F are not valid in the file's "
            "encoding windows-1252",
            {}},
        {"shiftjis.xml",
            "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<r><cig>A\x81 B</cig></r>",
#ifdef _WIN32
            // Windows reads the 8-bit code pages of Windows and DOS, not the East Asian ones.
            "In '%URI%' (line 1 pos 41): Unsupported encoding Shift_JIS",
#else
            "In '%URI%' (line 2 pos 10): Bytes 0x81 0x20 0x42 0x3C are not valid in the file's "
            "encoding Shift_JIS",
#endif
            {}},
        {"surrogate.xml",
            utf16WithMark("<r><cig>A") + std::string("\x00\xd8", 2)
                + utf16WithMark("B</cig></r>").substr(2),
            "In '%URI%' (line 1 pos 10): Bytes 0x00 0xD8 0x42 0x00 are not valid in the file's "
            "encoding UTF-16LE",
            {}},
        // XML 1.0 refuses both; libxml2 alone would accept them.
        {"oddutf16.xml", utf16WithMark("<r>x</r>") + "\n",
            "In '%URI%' (line 1 pos 9): UTF-16 text ends with half a character", {}},
        {"utf16as8.xml", utf16WithMark("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>x</r>"),
            "In '%URI%' (line 1 pos 39): Document is written in UTF-16 but declares the encoding "
            "UTF-8",
            {}},
    };
}

// Fills in the file's URI, which is known only once the case has been written to its folder. An
// empty message stays empty.
std::string withFile(std::string message, const std::string& path)
{
    const std::string uri = fileUri(path);
    // The search starts again from the beginning after each replacement, so the loop ends only if
    // the URI does not itself contain %URI%.
    for (std::size_t pos; (pos = message.find("%URI%")) != std::string::npos;)
        message.replace(pos, 5, uri);
    return message;
}

// Runs every case twice, first in this process and then through the program, and holds both to the
// same expected result.
TEST(OddInputs, EachGivesTheReportOrTheReadersMessageQuicklyAndInBoundedMemory)
{
    for (const OddInput& c : catalogue()) {
        SCOPED_TRACE(c.name);
        // A new folder for each case means that out.html cannot be left over from an earlier one,
        // which the check that a failed run writes no file depends on.
        TempDir dir;
        const std::string path = dir.write(c.name, c.content);
        const std::string expectedError = withFile(c.error, path);

        NoProgress progress;
        // Stays empty when the assembly throws, so the later steps can tell a missing report from
        // an empty one.
        std::optional<ReportText> report;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        try {
            report = AssembleReport(path, progress);
        } catch (const Error& e) {
            error = e.what();
        }
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            10 * slowdown);
        if (c.error.empty()) {
            EXPECT_TRUE(report.has_value()) << error;
            // The expectation above lets the test go on after a failure, so the report must be
            // tested before it is used.
            if (report)
                c.check(*report);
        } else {
            // A run that wrongly succeeds leaves error empty and fails here too.
            EXPECT_EQ(error, expectedError);
        }

        const std::string out = dir.file("out.html");
        const test::ProgramRun run = test::runProgram(ESITI_REPORT_EXE, {path, "-o", out});
        // The bound is wider than the one above because this run also starts a program and writes
        // the file.
        EXPECT_LT(run.seconds, 15 * slowdown);
        // Memory is judged on the separate program, as this process already holds the whole
        // catalogue, including the 50 MiB text.
        EXPECT_LT(run.peakMemoryMb, c.memoryLimitMb * slowdown);
        if (c.error.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
            if (report) {
                // The program must write exactly the bytes that the report assembled in this
                // process would give.
                EXPECT_EQ(test::readFile(out), reportFileBytes(*report));
            }
        } else {
            EXPECT_EQ(run.status, 1);
            // On one line, as the check tells it: the reader's line break as \n.
            EXPECT_EQ(
                run.err, test::asStandardError("esiti-report: " + onOneLine(expectedError) + "\n"));
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

// Gives the message of a failed assembly, or "no error" when the file can be read; the report
// itself is dropped.
std::string openError(const std::string& path)
{
    NoProgress progress;
    try {
        AssembleReport(path, progress);
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

// Files that cannot be read at all give the path unchanged.
TEST(OddInputs, UnreadablePaths)
{
    TempDir dir;
    // A file that does not exist, an empty path and a folder all give the same message; for the
    // empty path the quotes enclose nothing.
    for (const std::string& path : {dir.file("missing.xml"), std::string(), dir.path().string()})
        EXPECT_EQ(openError(path), "Unable to open file \"" + path + "\"") << path;
}

#ifdef _WIN32

// Windows refuses a file that another program holds open for itself alone.
TEST(OddInputs, AFileHeldByAnotherProgram)
{
    TempDir dir;
    const std::string path = dir.write("held.xml", "<r/>");
    // The share mode of 0 refuses every other opening of the file until this handle is closed.
    const HANDLE held
        = CreateFileW(widen(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(openError(path), "Unable to open file \"" + path + "\"");
    CloseHandle(held);
    // The same path can be read once the handle is closed, so the refusal above came from the hold
    // and not from the file.
    EXPECT_EQ(openError(path), "no error");
}

#else

TEST(OddInputs, AFileWithoutReadRightsAndAPathThroughADevice)
{
    TempDir dir;
    const std::string unreadable = dir.write("unreadable.xml", "<r/>");
    fs::permissions(unreadable, fs::perms::none);
    // The second path goes through something that is not a folder, so opening it fails whatever
    // the user's rights.
    for (const std::string& path : {unreadable, std::string("/dev/null/x.xml")}) {
        SCOPED_TRACE(path);
        // Root reads any file: the unreadable one is tried by a user without rights.
        const bool dropRights = path == unreadable && geteuid() == 0;
        // Rights given up with setuid by root cannot be regained, so the attempt runs in a child
        // process and the test keeps its own.
        const pid_t child = fork();
        if (child == 0) {
            if (dropRights && setuid(65534) != 0)
                _exit(3);
            // _exit ends the child at once, without running destructors: otherwise the child's
            // copy of TempDir would clean up the folder the parent still uses. Exit code 3 means
            // that the rights could not be dropped, 1 that the message was wrong.
            _exit(openError(path) == "Unable to open file \"" + path + "\"" ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

#endif

} // namespace
} // namespace esiti
