/*
 * Calls the command line's entry, runCli, with lists of arguments and compares exit status,
 * standard output, standard error and written files with what a user should get. Statuses form
 * three groups: 0 for a run that did its work, 1 for an input or output that fails, 2 for
 * arguments that do not go together. Tests go through run(), which collects both streams in
 * strings; those on progress call runCli themselves, as they need its fourth argument. The tests
 * share one process, so one that changes the current folder or the language has to put it back
 * before it ends.
 */
#include "Cli.h"

#include "CliRun.h"
#include "FileUri.h"
#include "Language.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace esiti {
namespace {

using test::TempDir;

// Set before main runs, as a namespace-scope constant; the tests take input.xml from this folder
// and hold the report against expected.html, byte for byte.
const auto goldenCase = test::testData() / "cases" / "complete";

using Result = test::CliRun;

// Leaves out runCli's fourth argument, so tests that want the progress display cannot go through
// here.
Result run(const std::vector<std::string>& args)
{
    return test::runInProcess(args);
}

// Standard error must be empty too: a plain run shows no progress and no remark beside the report.
TEST(Cli, WritesTheReportToStandardOutput)
{
    const Result result = run({(goldenCase / "input.xml").string()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, test::readFile(goldenCase / "expected.html"));
}

// Runs the same export twice onto one name, with the two spellings of the option: "-o" and its
// value after the input, then "--output=" joined to its value and before the input.
TEST(Cli, WritesTheReportToAFileReplacingItWhole)
{
    TempDir dir;
    // The file exists beforehand, so the first round replaces foreign text and the second replaces
    // the report of the first.
    const std::string out = dir.write("report.html", "previous");
    for (const auto& args :
        {std::vector<std::string>{(goldenCase / "input.xml").string(), "-o", out},
            std::vector<std::string>{"--output=" + out, (goldenCase / "input.xml").string()}}) {
        const Result result = run(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "");
        // Equality of the whole file shows that nothing of the earlier content is left at its end
        // and nothing was appended.
        EXPECT_EQ(test::readFile(out), test::readFile(goldenCase / "expected.html"));
    }
    // With the banner picture that the report shows as "./esitix.jpg".
    EXPECT_EQ(test::filesIn(dir.path()), (std::vector<std::string>{"esitix.jpg", "report.html"}));
    // The picture is copied unchanged. The folder's list above also proves that no temporary file
    // stays behind after a successful run.
    EXPECT_EQ(test::readFile(dir.file("esitix.jpg")), test::readFile(test::banner()));
}

// Runs inside an empty folder, so that a file named "-" or a picture written by mistake would turn
// up in that folder's list.
TEST(Cli, ADashIsStandardOutputAndTakesNoPicture)
{
    TempDir dir;
    // The current folder belongs to the whole process: it is kept here and put back right after
    // the run, before anything is compared, so later tests start from where they expect.
    const std::filesystem::path before = std::filesystem::current_path();
    // The input is opened from inside this folder, so the path of the golden case has to hold from
    // any current folder.
    std::filesystem::current_path(dir.path());
    const Result result = run({(goldenCase / "input.xml").string(), "-o", "-"});
    std::filesystem::current_path(before);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, test::readFile(goldenCase / "expected.html"));
    EXPECT_TRUE(test::filesIn(dir.path()).empty());
}

// The report must take the place of the link itself; writing through the link would overwrite the
// file it points to.
TEST(Cli, ALinkUnderTheOutputNameIsReplacedNotFollowed)
{
    TempDir dir;
    const std::string victim = dir.write("victim.txt", "keep me");
    const std::string out = dir.file("report.html");
    // With an error code create_symlink reports a refusal instead of throwing, so a system or
    // account that may not make links skips the test rather than failing it.
    std::error_code noLink;
    std::filesystem::create_symlink(victim, out, noLink);
    if (noLink)
        GTEST_SKIP() << "No symbolic link can be made here: " << noLink.message();
    EXPECT_EQ(run({(goldenCase / "input.xml").string(), "-o", out}).status, 0);
    // is_symlink looks at the name itself without following it, so it tells a new regular file
    // from a link that is still there.
    EXPECT_FALSE(std::filesystem::is_symlink(out));
    EXPECT_EQ(test::readFile(victim), "keep me");
}

// Each failing run must end with status 1, one message, and the earlier report untouched, whether
// the input is absent, cut short or has an empty name.
TEST(Cli, ErrorsLeaveThePreviousOutputAndNoTemporaryFile)
{
    TempDir dir;
    const std::string out = dir.write("report.html", "previous");
    const std::string missing = dir.file("missing.xml");
    const std::string cut = dir.write("cut.xml", "<r><data>");
    // Errors inside the XML name the file by its URI, while errors on opening it give the path as
    // typed, so the cases below need both forms.
    const std::string uri = fileUri(cut);
    const struct {
        std::vector<std::string> args;
        // The whole of standard error, line end included. In the last case the empty name counts
        // as an input that was given: it fails on opening with status 1, not as a usage error with
        // status 2.
        std::string message;
    } cases[] = {
        {{missing, "-o", out},
            "esiti-report: Unable to open file \"" + missing + "\": no such file or folder\n"},
        {{cut, "-o", out},
            "esiti-report: In '" + uri
                + "' (line 1 pos 10): Premature end of data in tag data line 1\n"},
        {{"", "-o", out}, "esiti-report: Unable to open file \"\": no such file or folder\n"},
    };
    // The cases share one folder and one output, so the report must survive all the failures in a
    // row, not just one.
    for (const auto& c : cases) {
        const Result result = run(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(test::readFile(out), "previous");
    }
    // Only the two files the test wrote: a failed run leaves no temporary file, and no banner
    // picture either, which a successful run would have put beside the report.
    EXPECT_EQ(test::filesIn(dir.path()), (std::vector<std::string>{"cut.xml", "report.html"}));
}

// Two outputs that cannot be created, with an input that is fine: the message has to name the
// output, or the user would look for the fault in the input.
TEST(Cli, AFolderThatCannotBeWrittenNamesTheOutput)
{
    TempDir dir;
    // The parent folder does not exist and the program is not expected to make it.
    const std::string out = dir.file("no such folder/report.html");
    const Result result = run({(goldenCase / "input.xml").string(), "-o", out});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
        "esiti-report: Unable to create file \"" + out + "\": no such file or folder\n");
    // The output is an existing folder, which gets its own reason in the message instead of a
    // system error about writing.
    const Result toFolder = run({(goldenCase / "input.xml").string(), "-o", dir.path().string()});
    EXPECT_EQ(toFolder.status, 1);
    EXPECT_EQ(toFolder.err,
        "esiti-report: Unable to create file \"" + dir.path().string() + "\": a folder\n");
    EXPECT_TRUE(test::filesIn(dir.path()).empty());
}

// Covers what is decided from the arguments alone: refusals with status 2, then help and version
// with status 0.
TEST(Cli, UsageErrorsHelpAndVersion)
{
    // Repeated here in full, because each refusal must end with exactly this text and the help
    // must begin with it; a new option in the usage needs the same change here.
    const std::string usage
        = "Usage: esiti-report FILE.xml [-o OUT.html]\n"
          "       esiti-report --check [--format text|json] [--schema 1.0|1.1] [--datasets DIR]\n"
          "                    FILE.xml|DIR...\n"
          "       esiti-report --check [--schema 1.0|1.1] FILE.xml|DIR --html OUT.html\n"
          "       esiti-report --export xlsx FILE.xml|DIR... -o OUT.xlsx\n"
          "       esiti-report --export csv|csv-lotti|csv-dati|csv-lotti-dati FILE.xml|DIR...\n"
          "                    [-o OUT.csv]\n"
          "       esiti-report --export sqlite FILE.xml|DIR... -o ARCHIVE.sqlite\n"
          "       esiti-report --stylesheet-view esiti|indice FILE.xml -d DIR\n"
          "       esiti-report --archive ARCHIVE.sqlite --html OUT.html\n"
          "       esiti-report --serve ARCHIVE.sqlite [--port N | --listen ADDR:PORT] [--open]\n"
          "       esiti-report --harvest LIST... -o ARCHIVE.sqlite [--files DIR]\n";
    // Several cases break more than one rule and so fix which message wins. With "--check -o x"
    // the missing input is told before the bad combination; with "--format xml --check" the
    // unknown format is told before the missing input. An unknown option or value also wins over
    // --help and --version.
    const struct {
        // The test creates none of the files named here: the arguments must be refused before a
        // file is opened, or the message would be about the file instead.
        std::vector<std::string> args;
        std::string err;
    } usageErrors[] = {
        {{}, "esiti-report: no input file given\n" + usage},
        {{"a.xml", "b.xml"}, "esiti-report: only one input file can be given\n" + usage},
        {{"a.xml", "-o"}, "esiti-report: option '-o' needs a value\n" + usage},
        {{"-x", "a.xml"}, "esiti-report: unknown option '-x'\n" + usage},
        {{"--stylesheet-view", "altro", "a.xml", "-d", "."},
            "esiti-report: unknown stylesheet view 'altro' (esiti or indice)\n" + usage},
        {{"--stylesheet-view", "esiti", "a.xml"},
            "esiti-report: --stylesheet-view needs -d DIR\n" + usage},
        {{"--stylesheet-view=indice", "a.xml", "-d", ".", "-o", "x"},
            "esiti-report: -o does not go with --stylesheet-view\n" + usage},
        {{"a.xml", "-d", "."}, "esiti-report: -d goes with --stylesheet-view\n" + usage},
        {{"--check"}, "esiti-report: no input file given\n" + usage},
        {{"--check", "a.xml", "-o", "x"},
            "esiti-report: --check goes with none of -o, --stylesheet-view, -d and --export\n"
                + usage},
        {{"--check", "a.xml", "--export", "csv"},
            "esiti-report: --check goes with none of -o, --stylesheet-view, -d and --export\n"
                + usage},
        {{"--export", "ods", "a.xml"},
            "esiti-report: unknown export format 'ods' (xlsx, csv, csv-lotti, csv-dati, "
            "csv-lotti-dati or sqlite)\n"
                + usage},
        {{"--export", "xlsx", "a.xml"}, "esiti-report: --export xlsx needs -o OUT.xlsx\n" + usage},
        {{"--export", "sqlite", "a.xml", "dati"},
            "esiti-report: --export sqlite needs -o ARCHIVE.sqlite\n" + usage},
        {{"--export", "sqlite", "a.xml", "-o", "-"},
            "esiti-report: --export sqlite needs -o ARCHIVE.sqlite\n" + usage},
        {{"--export", "sqlite", "a.xml", "-o", "a.sqlite", "-d", "."},
            "esiti-report: -d goes with --stylesheet-view\n" + usage},
        {{"--export", "sqlite", "a.xml", "-o", "a.sqlite", "--format", "json"},
            "esiti-report: --format and --html go with --check\n" + usage},
        {{"--export=csv", "a.xml", "--stylesheet-view", "esiti", "-d", "."},
            "esiti-report: --export does not go with --stylesheet-view\n" + usage},
        {{"--export", "csv", "a.xml", "b.xml", "--format", "json"},
            "esiti-report: --format and --html go with --check\n" + usage},
        {{"--export", "xlsx", "a.xml", "b.xml"},
            "esiti-report: --export xlsx needs -o OUT.xlsx\n" + usage},
        {{"--export", "csv-dati", "a.xml", "-d", "."},
            "esiti-report: -d goes with --stylesheet-view\n" + usage},
        {{"--check", "a.xml", "b.xml", "--html", "x.html"},
            "esiti-report: --html takes the check of one file\n" + usage},
        {{"--check", "a.xml", "--html", "x.html", "--format", "json"},
            "esiti-report: --format does not go with --html\n" + usage},
        {{"--check", "--format", "xml", "a.xml"},
            "esiti-report: unknown format 'xml' (text or json)\n" + usage},
        {{"--check", "--schema=1.2", "a.xml"},
            "esiti-report: unknown schema version '1.2' (1.0 or 1.1)\n" + usage},
        {{"--schema", "1.0", "a.xml"},
            "esiti-report: --format, --html, --schema and --datasets go with --check\n" + usage},
        {{"--datasets", "dati", "a.xml"},
            "esiti-report: --format, --html, --schema and --datasets go with --check\n" + usage},
        {{"--check", "--html"}, "esiti-report: option '--html' needs a value\n" + usage},
        {{"--check", "a.xml", "--stylesheet-view", "esiti"},
            "esiti-report: --check goes with none of -o, --stylesheet-view, -d and --export\n"
                + usage},
        {{"--check", "a.xml", "-d", "."},
            "esiti-report: --check goes with none of -o, --stylesheet-view, -d and --export\n"
                + usage},
        {{"--check", "-o", "x"}, "esiti-report: no input file given\n" + usage},
        {{"--format", "json", "a.xml"},
            "esiti-report: --format, --html, --schema and --datasets go with --check\n" + usage},
        {{"--html", "x.html", "a.xml"},
            "esiti-report: --format, --html, --schema and --datasets go with --check\n" + usage},
        {{"--export", "csv", "a.xml", "--schema", "1.1"},
            "esiti-report: --format, --html, --schema and --datasets go with --check\n" + usage},
        {{"--export", "csv", "a.xml", "-d", "."},
            "esiti-report: -d goes with --stylesheet-view\n" + usage},
        {{"--export", "xlsx", "a.xml", "-d", "."},
            "esiti-report: -d goes with --stylesheet-view\n" + usage},
        {{"--stylesheet-view", "esiti", "a.xml", "b.xml"},
            "esiti-report: only one input file can be given\n" + usage},
        {{"--stylesheet-view", "esiti", "a.xml", "-o", "x"},
            "esiti-report: --stylesheet-view needs -d DIR\n" + usage},
        {{"--export", "xlsx", "a.xml", "--stylesheet-view", "esiti", "-d", "."},
            "esiti-report: --export does not go with --stylesheet-view\n" + usage},
        {{"--format", "xml", "--check"},
            "esiti-report: unknown format 'xml' (text or json)\n" + usage},
        {{"--archive", "a.sqlite"}, "esiti-report: --archive needs --html OUT.html\n" + usage},
        {{"--archive"}, "esiti-report: option '--archive' needs a value\n" + usage},
        {{"--archive", "a.sqlite", "--html", "x.html", "a.xml"},
            "esiti-report: --archive takes no input file: the archive is its value\n" + usage},
        {{"--check", "--archive", "a.sqlite", "--html", "x.html"},
            "esiti-report: --archive goes with none of --check, --export and --stylesheet-view\n"
                + usage},
        {{"--export", "sqlite", "--archive", "a.sqlite", "-o", "b.sqlite"},
            "esiti-report: --archive goes with none of --check, --export and --stylesheet-view\n"
                + usage},
        {{"--archive", "a.sqlite", "--html", "x.html", "-o", "y.html"},
            "esiti-report: --archive takes only --html\n" + usage},
        {{"--archive", "a.sqlite", "--html", "x.html", "--schema", "1.0"},
            "esiti-report: --archive takes only --html\n" + usage},
        {{"--help", "-x"}, "esiti-report: unknown option '-x'\n" + usage},
        {{"--version", "--export", "ods"},
            "esiti-report: unknown export format 'ods' (xlsx, csv, csv-lotti, csv-dati, "
            "csv-lotti-dati or sqlite)\n"
                + usage},
    };
    for (const auto& c : usageErrors) {
        const Result result = run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.err);
        // The usage goes to standard error, so a caller who redirects the output does not find it
        // in the report.
        EXPECT_EQ(result.out, "");
    }
    // Asked for, the usage is an answer: it goes to standard output with status 0, followed by a
    // description of the options.
    const Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with(usage));
    EXPECT_NE(help.out.find("-o, --output OUT.html"), std::string::npos);
    EXPECT_NE(help.out.find("--export FORMAT"), std::string::npos);
    const Result version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // Only the beginning is compared, so that a new version number does not break the test.
    EXPECT_TRUE(version.out.starts_with("esiti-report ")) << version.out;
    EXPECT_EQ(version.err, "");

    // Help, then the version, whatever else is asked for, without any input.
    const struct {
        std::vector<std::string> args;
        // A reference to one of the two results above, which live until the end of the test; the
        // answers must match them whole, not just look like help or version.
        const Result& shown;
    } answers[] = {
        {{"-h"}, help},
        {{"--version", "--help"}, help},
        {{"--check", "a.xml", "-o", "x", "--help"}, help},
        {{"--stylesheet-view", "esiti", "--version"}, version},
        {{"a.xml", "b.xml", "-d", ".", "--version"}, version},
    };
    // Here --help and --version win over missing inputs, too many inputs and options that do not
    // go together, and --help wins over --version even when it comes second.
    for (const auto& c : answers) {
        const Result result = run(c.args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.shown.out);
        EXPECT_EQ(result.err, "");
    }
}

// Shown every so many lots, and always on the last one.
TEST(Cli, ProgressEndsOnTheLastLot)
{
    TempDir dir;
    std::string lots;
    // One more than a round number: a step of several lots that lands on 1000 passes over 1001, so
    // only the rule for the last lot can show it.
    for (int i = 0; i < 1001; ++i)
        lots += "<lotto/>";
    const std::string input = dir.write("many.xml", "<r><data>" + lots + "</data></r>");
    std::ostringstream out;
    std::ostringstream err;
    // The last argument turns the progress display on, which goes to the error stream given here.
    EXPECT_EQ(runCli({input}, out, err, true), 0);
    const std::string shown = err.str();
    // Searching from the end finds the last count shown, whatever number of counts came before it.
    const std::size_t last = shown.rfind("\rlotto ");
    // "\rlotto " takes 7 characters, so the number starts at last + 7, and a search from last + 8
    // finds the blank after it. For "\rlotto 1001 di 1001" that blank is at offset 11, which cuts
    // out "\rlotto 1001".
    EXPECT_EQ(shown.substr(last, shown.find(' ', last + 8) - last), "\rlotto 1001") << shown;
    EXPECT_NE(shown.find("\rlotto 1000 di 1001"), std::string::npos);
}

// Progress and report are collected apart: the counts may appear only in the first, and the second
// must equal the golden report as if no progress had been asked for.
TEST(Cli, ProgressGoesToStandardErrorAndIsCleared)
{
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runCli({(goldenCase / "input.xml").string()}, out, err, true), 0);
    const std::string shown = err.str();
    EXPECT_TRUE(shown.starts_with("\rlotto 1 di 3")) << shown;
    EXPECT_NE(shown.find("\rlotto 3 di 3"), std::string::npos) << shown;
    // The last count, "lotto 3 di 3", is 12 characters long: going back to the line's start,
    // writing 12 blanks and going back again leaves the terminal's line empty for what follows.
    EXPECT_TRUE(shown.ends_with("\r            \r")) << shown;
    EXPECT_EQ(out.str(), test::readFile(goldenCase / "expected.html"));
    // In German too; the report is the same.
    std::ostringstream germanOut;
    std::ostringstream germanErr;
    EXPECT_EQ(
        runCli({"--lang", "de", (goldenCase / "input.xml").string()}, germanOut, germanErr, true),
        0);
    // The --lang option changes the language of the whole process, so Italian is set again here,
    // or later tests would get German messages.
    setLanguage(Language::Italian);
    EXPECT_TRUE(germanErr.str().starts_with("\rLos 1 von 3")) << germanErr.str();
    EXPECT_NE(germanErr.str().find("\rLos 3 von 3"), std::string::npos) << germanErr.str();
    // Only the progress text is translated; the same input gives the same bytes of report.
    EXPECT_EQ(germanOut.str(), out.str());
}

// One reading serves the tables and the check: the lots are shown once.
TEST(Cli, ExportsShowTheLotsOnceAndReplaceTheirOutputWhole)
{
    TempDir dir;
    const std::string input = (test::testData() / "export" / "tables.xml").string();
    for (const std::string format : {"xlsx", "csv", "csv-lotti"}) {
        // The format serves as the file's ending, so the three rounds write three files into one
        // folder, each with earlier content to replace.
        const std::string output = dir.write("uscita." + format, "previous");
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(runCli({"--export", format, input, "-o", output}, out, err, true), 0);
        const std::string shown = err.str();
        EXPECT_TRUE(shown.starts_with("\rlotto 1 di 3")) << shown;
        // The first "lotto 1 di 3" starts at index 1, after the carriage return. A search from
        // index 2 passes over it and finds only a second showing, which would mean that the input
        // was read twice.
        EXPECT_EQ(shown.find("lotto 1 di 3", 2), std::string::npos) << shown;
        EXPECT_NE(shown.find("\rlotto 3 di 3"), std::string::npos) << shown;
        EXPECT_EQ(out.str(), "");
        // A workbook is a ZIP file and starts with "PK"; the CSV files start with the UTF-8 byte
        // order mark and then the heading, with semicolons between the columns.
        const std::string written = test::readFile(output);
        EXPECT_TRUE(written.starts_with(format == "xlsx" ? "PK" : "\xEF\xBB\xBFLotto;CIG;"))
            << format;
    }
    // No temporary files are left, and unlike the HTML report these outputs bring no picture with
    // them.
    EXPECT_EQ(test::filesIn(dir.path()),
        (std::vector<std::string>{"uscita.csv", "uscita.csv-lotti", "uscita.xlsx"}));

    // Standard output takes the same CSV.
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runCli({"--export", "csv", input}, out, err), 0);
    // Compared with the file of the loop above, so standard output must carry the byte order mark
    // and the same line ends.
    EXPECT_EQ(out.str(), test::readFile(dir.file("uscita.csv")));
    EXPECT_EQ(err.str(), "");
}

} // namespace
} // namespace esiti
