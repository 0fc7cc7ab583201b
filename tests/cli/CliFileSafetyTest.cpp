// What esiti-report does with files it must not or cannot use: an output that
// is an input, files the system refuses (with its reason), folders to be made.
#include "Cli.h"

#include "CliRun.h"
#include "Language.h"
#include "SystemReason.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace esiti {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Tests that aim an output at the input work on copies in a TempDir; the others only read from
// here.
const auto goldenCase = test::testData() / "cases" / "complete";

// Takes the output first, as the message does, while the command lines mostly name the input
// first. Both paths are expected as they were typed, not resolved: "./2024.xml" stays so.
std::string refusal(const std::string& output, const std::string& input)
{
    return "esiti-report: the output \"" + output + "\" is the input \"" + input
        + "\": nothing was written\n";
}

// Every output onto the input, under its own name, another spelling, a link
// and a hard link: refused before anything is read or written.
TEST(CliFileSafety, AnOutputThatIsAnInputIsRefused)
{
    TempDir dir;
    const std::string bytes = test::readFile(goldenCase / "input.xml");
    const std::string input = dir.write("2024.xml", bytes);
    // Has to exist before the runs, since "vista/../2024.xml" leads to the input only if "vista"
    // is a real folder.
    fs::create_directory(test::pathOf(dir.file("vista")));
    // Bears the name that the stylesheet view gives its own XML file, so a view made in this
    // folder would land on its input.
    const std::string inView = dir.write("vista/esiti.xml", bytes);
    // Only the name matters here: it is the one the banner gets beside a report, and the content
    // is plain XML.
    const std::string picture = dir.write("esitix.jpg", bytes);
    // Three spellings of one file. Comparing the paths as text would catch the first and miss the
    // other two.
    std::vector<std::string> names = {input, dir.file("vista/../2024.xml"), dir.file("./2024.xml")};
    // With an error_code the calls below do not throw, so a file system or an account that cannot
    // make links only shortens the list.
    std::error_code error;
    fs::create_hard_link(test::pathOf(input), test::pathOf(dir.file("hard.xml")), error);
    if (!error)
        names.push_back(dir.file("hard.xml"));
    fs::create_symlink(test::pathOf(input), test::pathOf(dir.file("link.xml")), error);
    if (!error)
        names.push_back(dir.file("link.xml"));
    // Three spellings and at least one kind of link make four; with fewer, the refusal of links
    // would go untested without notice.
    EXPECT_GE(names.size(), 4u) << "neither a hard link nor a link could be made";
    // Taken once the links are made and before the first run, so anything that a run adds or
    // removes shows up in the comparison at the end.
    const std::vector<std::string> before = test::filesIn(dir.path());

    for (const std::string& name : names) {
        // The second row swaps the roles, reading through the other name and writing to the plain
        // one. The --archive row names an XML file as archive: opening it would give another
        // fault, so the refusal shows that the paths are compared first.
        const struct {
            std::vector<std::string> args;
            std::string output, input;
        } cases[] = {
            {{input, "-o", name}, name, input},
            {{name, "-o", input}, input, name},
            {{"--export", "csv", input, "-o", name}, name, input},
            {{"--export", "xlsx", input, "-o", name}, name, input},
            {{"--check", input, "--html", name}, name, input},
            {{"--archive", input, "--html", name}, name, input},
        };
        for (const auto& c : cases) {
            const test::CliRun run = test::runInProcess(c.args);
            // Status 2, as for a wrong command line, and not the 1 of a file that fails while in
            // use.
            EXPECT_EQ(run.status, 2) << name;
            EXPECT_EQ(run.err, refusal(c.output, c.input));
            EXPECT_EQ(run.out, "");
        }
    }
    // The banner picture that comes with a report is an output too.
    const test::CliRun banner = test::runInProcess({picture, "-o", dir.file("rapporto.html")});
    // The report's own path differs from the input here. The clash is with the picture, whose path
    // the program derives from the report's folder, so the message names a file that was not on
    // the command line.
    EXPECT_EQ(banner.status, 2);
    EXPECT_EQ(banner.err, refusal(dir.file("esitix.jpg"), picture));

    const std::string folder = dir.file("vista");
    const test::CliRun view
        = test::runInProcess({"--stylesheet-view", "esiti", inView, "-d", folder});
    EXPECT_EQ(view.status, 2);
    // Likewise only the folder was given; the program adds "/esiti.xml", and this joined path is
    // what it tells.
    EXPECT_EQ(view.err, refusal(folder + "/esiti.xml", inView));

    EXPECT_EQ(test::readFile(input), bytes);
    EXPECT_EQ(test::readFile(inView), bytes);
    EXPECT_EQ(test::readFile(picture), bytes);
    // Also shows that rapporto.html was not begun before the picture's clash was found.
    EXPECT_EQ(test::filesIn(dir.path()), before);
    // The view writes two files, and only one of them clashes. The other, esiti.xsl, must not have
    // been written either.
    EXPECT_EQ(test::filesIn(test::pathOf(folder)), std::vector<std::string>{"esiti.xml"});
}

// The command line adds why the system refused a file; the message itself stays
// the window's.
TEST(CliFileSafety, AFileTheSystemRefusesIsToldWithTheReason)
{
    TempDir dir;
    const std::string input = (goldenCase / "input.xml").string();
    const std::string missing = dir.file("mancante.xml");
    // The temporary folder itself. The csv row needs it free of .xml files, so no earlier row may
    // leave one there; that row is told there is nothing to export, with no system reason.
    const std::string folder = dir.path().string();
    const std::string longName = dir.file(std::string(300, 'a') + ".xml");
    const std::string intoMissing = dir.file("nessuna cartella/rapporto.html");
    // The message is kept without the program's name and the line break, which the comparison
    // adds. posixOnly marks the rows that rest on the name limit or on /dev/full.
    const struct {
        std::vector<std::string> args;
        std::string message;
        bool posixOnly;
    } cases[] = {
        {{missing}, "Unable to open file \"" + missing + "\": no such file or folder", false},
        {{folder}, "Unable to open file \"" + folder + "\": a folder", false},
        {{"--check", missing},
            "Il file «" + missing + "» non si può aprire: file o cartella inesistente", false},
        {{"--export", "csv", folder}, "Non c'è nessun file .xml da esportare.", false},
        {{input, "-o", intoMissing},
            "Unable to create file \"" + intoMissing + "\": no such file or folder", false},
        {{input, "-o", folder}, "Unable to create file \"" + folder + "\": a folder", false},
        {{"--export", "csv", input, "-o", intoMissing},
            "Il file «" + intoMissing + "» non si può scrivere: file o cartella inesistente",
            false},
        {{longName}, "Unable to open file \"" + longName + "\": name too long", true},
        {{input, "-o", longName}, "Unable to create file \"" + longName + "\": name too long",
            true},
        {{input, "-o", "/dev/full"}, "Unable to create file \"/dev/full\": no space left", true},
    };
    for (const auto& c : cases) {
#ifdef _WIN32
        if (c.posixOnly)
            continue;
#endif
        const test::CliRun run = test::runInProcess(c.args);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_EQ(run.err, "esiti-report: " + c.message + "\n");
    }
    // No half-written output, no temporary file, and no "nessuna cartella" made on the way.
    EXPECT_TRUE(test::filesIn(dir.path()).empty());
}

TEST(CliFileSafety, AFileTheUserMayNotReadIsToldSo)
{
#ifdef _WIN32
    GTEST_SKIP() << "Takes the rights away with chmod, which Windows lacks";
#else
    // Root passes the permission check whatever the mode, so the run would succeed and the test
    // fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may read every file";
    TempDir dir;
    const std::string secret = dir.write("segreto.xml", "<a/>");
    // Takes every right from the owner too. The file can still be deleted afterwards, as that
    // depends on the folder's rights.
    fs::permissions(secret, fs::perms::none);
    const test::CliRun run = test::runInProcess({secret});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "esiti-report: Unable to open file \"" + secret + "\": permission denied\n");
#endif
}

TEST(CliFileSafety, EachReasonInPlainWords)
{
    // EACCES and EPERM share one wording. EXDEV stands for errors without words of their own: told
    // gives only the number, so 18 on Linux reads "errore di sistema 18", and the number comes
    // from the macro because platforms may differ.
    const struct {
        int error;
        std::string reason;
        std::string italian;
        std::string german;
    } cases[] = {
        {ENOENT, "no such file or folder", "file o cartella inesistente",
            "Datei oder Ordner nicht vorhanden"},
        {EISDIR, "a folder", "è una cartella", "ist ein Ordner"},
        {EACCES, "permission denied", "accesso negato", "Zugriff verweigert"},
        {EPERM, "permission denied", "accesso negato", "Zugriff verweigert"},
        {ENOSPC, "no space left", "spazio su disco esaurito", "kein Speicherplatz mehr frei"},
        {EROFS, "read-only file system", "disco di sola lettura", "schreibgeschützter Datenträger"},
        {ENAMETOOLONG, "name too long", "nome troppo lungo", "Name zu lang"},
        {ENOTDIR, "a part of the path is not a folder", "una parte del percorso non è una cartella",
            "ein Teil des Pfads ist kein Ordner"},
        {EBADF, "bad file descriptor", "è chiusa", "ist geschlossen"},
        {EXDEV, "invalid cross-device link", "errore di sistema " + std::to_string(EXDEV),
            "Systemfehler " + std::to_string(EXDEV)},
    };
    for (const auto& c : cases) {
        // The specified text is the fixed English one; told follows the language set at the moment
        // of the call.
        EXPECT_EQ(reasonOfErrno(c.error).specified, c.reason) << c.error;
        EXPECT_EQ(reasonOfErrno(c.error).told, c.italian) << c.error;
        setLanguage(Language::German);
        EXPECT_EQ(reasonOfErrno(c.error).told, c.german) << c.error;
        // Put back within the loop, since the next row checks its Italian first and the tests
        // after this one expect it too.
        setLanguage(Language::Italian);
    }
}

// The stylesheet view's folder is made with its parents; a report's is not.
TEST(CliFileSafety, TheStylesheetViewMakesItsFolder)
{
    TempDir dir;
    // Neither "vista" nor "nuova" exists yet, so making only the last folder would fail.
    const std::string folder = dir.file("vista/nuova");
    const test::CliRun run = test::runInProcess(
        {"--stylesheet-view", "esiti", (goldenCase / "input.xml").string(), "-d", folder});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        test::filesIn(test::pathOf(folder)), (std::vector<std::string>{"esiti.xml", "esiti.xsl"}));

    // A regular file where a folder is needed: "file/x" cannot be made, since "file" can hold
    // nothing.
    const std::string file = dir.write("file", "");
    const test::CliRun blocked = test::runInProcess(
        {"--stylesheet-view", "esiti", (goldenCase / "input.xml").string(), "-d", file + "/x"});
    EXPECT_EQ(blocked.status, 1);
    // The message names the part that is in the way, not the whole path that was asked for.
    EXPECT_EQ(blocked.err, "esiti-report: Unable to create file \"" + file + "\": not a folder\n");
}

} // namespace
} // namespace esiti
