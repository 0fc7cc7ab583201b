// Output files are only ever replaced whole: whatever fails while writing, the
// previous file stays as it was and no temporary file is left behind.
#include "AtomicFile.h"

#include "Cli.h"
#include "StylesheetView.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace esiti {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// 0 when `write` fails with exactly `message`.
int failsWith(const std::function<void()>& write, const std::string& message)
{
    // The results differ so that they can also serve as a child's exit status: 0 for the expected
    // message, 1 when nothing was thrown, 2 for an Error with another text.
    try {
        write();
    } catch (const Error& error) {
        return error.what() == message ? 0 : 2;
    }
    return 1;
}

TEST(WriteFileAtomically, ReplacesTheFileWholeAndLeavesNothingBeside)
{
    TempDir dir;
    // Accented letters and spaces in both folder and file name. The names are UTF-8 bytes, so they
    // go through test::pathOf before std::filesystem uses them.
    const std::string folder = dir.file("Citt\xc3\xa0 con spazi");
    fs::create_directory(test::pathOf(folder));
    const std::string target = dir.write("Citt\xc3\xa0 con spazi/esiti \xc3\xa8.html", "previous");
    writeFileAtomically(target, "new");
    EXPECT_EQ(test::readFile(test::pathOf(target)), "new");
    // The pieces are joined in order and an empty one adds nothing: "one ", "" and "two" give "one
    // two".
    const std::string_view pieces[] = {"one ", "", "two"};
    writeFileAtomically(target, pieces);
    EXPECT_EQ(test::readFile(test::pathOf(target)), "one two");
    // The listing holds the target alone, so neither write left its temporary file.
    EXPECT_EQ(test::filesIn(test::pathOf(folder)), std::vector<std::string>{"esiti \xc3\xa8.html"});
}

// As rename does on Linux, whatever the file's own rights, which the new file
// keeps.
TEST(WriteFileAtomically, AReadOnlyFileIsReplacedToo)
{
    TempDir dir;
    const std::string target = dir.write("esitiX.html", "previous");
    // Takes the write permission from everyone, the owner included.
    fs::permissions(target,
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
        fs::perm_options::remove);
    writeFileAtomically(target, "new");
    EXPECT_EQ(test::readFile(target), "new");
#ifndef _WIN32
    // The replacement is a new file, so the missing write permission has to be carried over to it
    // from the old one.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_write, fs::perms::none);
#endif
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"esitiX.html"});
}

// A missing folder, a file in the place of the folder, a folder in the place of
// the file: nothing is created, nothing changed.
TEST(WriteFileAtomically, WhatCannotBeCreatedLeavesEverythingAsItWas)
{
    TempDir dir;
    dir.write("file.txt", "keep me");
    fs::create_directory(dir.path() / "folder");
    // The message names the target as the caller gave it in all three cases, whichever step
    // failed.
    for (const std::string& target :
        {dir.file("missing/esitiX.html"), dir.file("file.txt/esitiX.html"), dir.file("folder")}) {
        EXPECT_EQ(failsWith([&] { writeFileAtomically(target, "new"); },
                      "Unable to create file \"" + target + "\""),
            0)
            << target;
    }
    EXPECT_EQ(test::filesIn(dir.path()), (std::vector<std::string>{"file.txt", "folder"}));
    EXPECT_EQ(test::readFile(dir.file("file.txt")), "keep me");
    // A target that is a folder must not receive the new file inside it either.
    EXPECT_TRUE(test::filesIn(dir.path() / "folder").empty());
}

#ifndef _WIN32

// Runs `body` in a child process (so limits and rights stay there) and returns
// its exit status.
int inChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    // _exit skips destructors and exit handlers: the child holds copies of the parent's TempDir
    // and test state, and must neither delete that folder nor print the parent's buffered output
    // again.
    if (child == 0)
        _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal gives 100 plus the signal's number, which cannot be mistaken for
    // the small codes the bodies return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Must be longer than the 1000 bytes allowed below, or the write would succeed.
const std::string bigReport(5000, 'x');

// The disk fills up after 1000 bytes: every write beyond fails as on a full disk.
void fillDiskAfter1000Bytes()
{
    // By default this signal kills the process that passes the limit. Once it is ignored, the
    // write fails with an error that the code can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both lowered, and an ordinary process cannot raise the hard one
    // again, so this may be called only in a child.
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
}

#endif

TEST(WriteFileAtomically, AFullDiskLeavesThePreviousFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "Fills the disk with a file size limit (setrlimit), which Windows lacks";
#else
    TempDir dir;
    const std::string target = dir.write("esitiX.html", "previous");
    // Only the exit status comes back from the child. What is left on the disk is checked by the
    // parent, which has no size limit.
    EXPECT_EQ(inChild([&] {
        fillDiskAfter1000Bytes();
        return failsWith([&] { writeFileAtomically(target, bigReport); },
            "Unable to create file \"" + target + "\"");
    }),
        0);
    EXPECT_EQ(test::readFile(target), "previous");
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"esitiX.html"});

    // The same through esiti-report -o and through the stylesheet view.
    const std::string input = dir.write("in.xml", "<r><data><lotto/><lotto/><lotto/></data></r>");
    EXPECT_EQ(inChild([&] {
        fillDiskAfter1000Bytes();
        std::ostringstream out;
        std::ostringstream err;
        const int status = runCli({input, "-o", target}, out, err);
        // Here the program adds the system's reason to the message. It is "file too large" rather
        // than a full disk because the failure comes from the size limit.
        return status == 1
                && err.str()
                    == "esiti-report: Unable to create file \"" + target + "\": file too large\n"
            ? 0
            : 1;
    }),
        0);
    // The view writes indice.xsl into the folder it is given, so a previous file of that name has
    // to be there to be kept.
    dir.write("indice.xsl", "previous");
    EXPECT_EQ(inChild([&] {
        fillDiskAfter1000Bytes();
        return failsWith(
            [&] { writeStylesheetView(ViewMode::Indice, input, dir.path().string() + "/"); },
            "Unable to create file \"" + dir.file("indice.xsl") + "\"");
    }),
        0);
    EXPECT_EQ(test::readFile(target), "previous");
    EXPECT_EQ(test::readFile(dir.file("indice.xsl")), "previous");
    EXPECT_EQ(test::filesIn(dir.path()),
        (std::vector<std::string>{"esitiX.html", "in.xml", "indice.xsl"}));
#endif
}

TEST(WriteFileAtomically, AFolderThatCannotBeWrittenLeavesThePreviousFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "Takes a folder's rights away from the test (setuid when run as root); "
                    "Wine keeps no rights on folders";
#else
    TempDir dir;
    const std::string target = dir.write("esitiX.html", "previous");
    // Replacing a file means creating another beside it and renaming it, and both need write
    // permission on the folder, not on the file. Reading and entering stay allowed to others, so
    // the user without rights can still reach it.
    fs::permissions(dir.path(),
        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
            | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(inChild([&] {
        // Root may write anywhere: the write is tried by a user without rights.
        if (geteuid() == 0 && setuid(65534) != 0)
            return 3;
        // Results 0 to 2 come from here; 3 above means that root could not give up its rights and
        // nothing was tried.
        return failsWith([&] { writeFileAtomically(target, "new"); },
            "Unable to create file \"" + target + "\"");
    }),
        0);
    EXPECT_EQ(test::readFile(target), "previous");
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"esitiX.html"});
#endif
}

TEST(WriteFileAtomically, ALinkUnderTheNameIsReplacedAndItsTargetKept)
{
    TempDir dir;
    const std::string victim = dir.write("victim.txt", "keep me");
    const std::string target = dir.file("esitiX.html");
    // With an error code a system that refuses links makes the test skip instead of throwing.
    std::error_code noLink;
    fs::create_symlink(victim, target, noLink);
    if (noLink)
        GTEST_SKIP() << "No symbolic link can be made here: " << noLink.message();
    writeFileAtomically(target, "report");
    // The rename acts on the link itself. Writing through it would have left the link in place and
    // overwritten victim.txt.
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(test::readFile(target), "report");
    EXPECT_EQ(test::readFile(victim), "keep me");
    EXPECT_EQ(test::filesIn(dir.path()), (std::vector<std::string>{"esitiX.html", "victim.txt"}));
}

TEST(WriteFileAtomically, TheNewFileHasTheUsualRights)
{
#ifdef _WIN32
    GTEST_SKIP() << "Sets the rights mask (umask), which Windows lacks; a new file there "
                    "takes the folder's rights";
#else
    TempDir dir;
    const std::string target = dir.file("esitiX.html");
    // The mask belongs to the whole process, so it is put back after the write. With 022 a new
    // file's usual 0666 becomes 0644, the rights expected below.
    const mode_t previous = umask(022);
    writeFileAtomically(target, "report");
    umask(previous);
    EXPECT_EQ(fs::status(target).permissions(),
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
            | fs::perms::others_read);
#endif
}

// A page kept private (it holds tax codes) stays private when written again;
// the longest names the system allows are outputs like any other.
TEST(WriteFileAtomically, AReplacedFileKeepsItsRightsAndAnyNameWorks)
{
#ifdef _WIN32
    GTEST_SKIP() << "Rights there are the folder's";
#else
    TempDir dir;
    const std::string target = dir.file("pagina.html");
    writeFileAtomically(target, "first");
    // Leaves 0600, narrower than a new file would normally get, so the second write shows whether
    // the old rights are carried over.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    writeFileAtomically(target, "second");
    EXPECT_EQ(test::readFile(target), "second");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // The temporary name starts with a dot, the output's name and another dot, as the interrupted
    // export below shows. Built whole it would take at least 250 characters for a name of 248, and
    // 257 for one of 255, more than the 255 a file name may usually have.
    for (const std::size_t length : {248, 255}) {
        const std::string name = std::string(length - 5, 'p') + ".html";
        writeFileAtomically(dir.file(name), "page");
        EXPECT_EQ(test::readFile(dir.path() / name), "page") << length;
    }
    EXPECT_EQ(test::filesIn(dir.path()).size(), 3u); // nothing beside them
#endif
}

// Bytes go into the new file by write() or, as a library writes, by its name;
// the target changes only on commit(), and nothing is left beside it.
TEST(ReplacingFile, ReplacesTheTargetOnlyOnCommit)
{
    for (const bool byName : {false, true}) {
        SCOPED_TRACE(byName ? "written by name" : "written through write()");
        for (const bool commit : {false, true}) {
            TempDir dir;
            const std::string target = dir.write("esitiX.xlsx", "previous");
            {
                // The inner block ends the object's life before the last checks: without a commit,
                // it is then that the new file must disappear.
                ReplacingFile file(target);
                // The same folder means the same file system, where a rename can replace the
                // target in one step.
                EXPECT_EQ(fs::path(file.newPath()).parent_path(), dir.path());
                EXPECT_TRUE(fs::exists(file.newPath()));
                if (byName) {
                    // Each stream closes at the end of its statement, so its bytes are in the file
                    // before the commit. The second one appends, since opening plainly would cut
                    // off "new ".
                    std::ofstream(file.newPath(), std::ios::binary) << "new ";
                    std::ofstream(file.newPath(), std::ios::binary | std::ios::app) << "bytes";
                } else {
                    file.write("new ");
                    file.write("bytes");
                }
                EXPECT_EQ(test::readFile(target), "previous");
                if (commit)
                    file.commit();
            }
            EXPECT_EQ(test::readFile(target), commit ? "new bytes" : "previous");
            EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"esitiX.xlsx"});
        }
    }
}

// libxlsxwriter opens its file with the C library's fopen(), which on Windows
// takes names in the ANSI code page.
TEST(ReplacingFile, TheCLibraryOpensTheNewFileUnderAnyName)
{
    TempDir dir;
    // The letter ș is not in the Western ANSI code page, so the plain path could not be handed to
    // fopen() on every Windows system.
    const std::string folder = dir.file("Città ș");
    fs::create_directory(test::pathOf(folder));
    const std::string target = folder + "/foglio è ș.xlsx";
    ReplacingFile file(target);
    std::FILE* written = std::fopen(file.newPathForCLibrary().c_str(), "wb");
    ASSERT_NE(written, nullptr);
    std::fputs("bytes", written);
    // Closing comes before the commit: it flushes the buffered bytes, and Windows does not
    // normally rename a file that is still open.
    std::fclose(written);
    file.commit();
    EXPECT_EQ(test::readFile(test::pathOf(target)), "bytes");
    // The object is still alive here, so it was the commit that moved the new file away, not the
    // destructor.
    EXPECT_EQ(test::filesIn(test::pathOf(folder)).size(), 1u);
}

TEST(ReplacingFile, AFolderThatCannotBeWrittenGivesTheTargetsName)
{
    TempDir dir;
    const std::string target = dir.file("missing/esitiX.xlsx");
    // The constructor alone must fail, before any write, and name the target rather than the
    // temporary file.
    EXPECT_EQ(
        failsWith([&] { ReplacingFile file(target); }, "Unable to create file \"" + target + "\""),
        0);
}

#ifndef _WIN32
// An export interrupted (Ctrl+C) or terminated while its workbook is being made
// leaves no temporary file beside the output.
TEST(ReplacingFile, AnInterruptedExportLeavesNoNewFile)
{
    std::string lots;
    // Many lots keep the export busy long enough for the signal to arrive while the workbook is
    // unfinished.
    for (int i = 0; i < 20000; ++i)
        lots += "<lotto><cig>1234567CE7</cig><strutturaProponente><codiceFiscaleProp>00435970587"
                "</codiceFiscaleProp><denominazione>E</denominazione></strutturaProponente>"
                "<oggetto>Lavori</oggetto><sceltaContraente>01-PROCEDURA APERTA"
                "</sceltaContraente><partecipanti/><aggiudicatari/><importoAggiudicazione>1.00"
                "</importoAggiudicazione><tempiCompletamento/><importoSommeLiquidate>1.00"
                "</importoSommeLiquidate></lotto>\n";
    for (const int signal : {SIGINT, SIGTERM}) {
        TempDir dir;
        const std::string input = dir.write("esiti.xml",
            "<?xml version=\"1.0\"?>\n<legge190:pubblicazione xmlns:legge190=\"legge190_1_0\">"
            "<metadata/><data>\n"
                + lots + "</data></legge190:pubblicazione>\n");
        const std::string output = dir.file("esiti.xlsx");
        const pid_t child = fork();
        if (child == 0) {
            // The real program runs in a process of its own, since the signal has to end it. The
            // cast gives the variable argument list the null pointer of the right type that must
            // close it.
            execl(ESITI_REPORT_EXE, "esiti-report", "--export", "xlsx", input.c_str(), "-o",
                output.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Interrupted once its new file is there.
        bool begun = false;
        // Waits at most 2000 times 5 ms, about 10 seconds, for the new file to appear.
        for (int wait = 0; wait < 2000 && !begun; ++wait) {
            for (const std::string& name : test::filesIn(dir.path()))
                begun = begun || name.starts_with(".esiti.xlsx.");
            if (!begun)
                usleep(5000);
        }
        // Does not stop the test when it fails, so the child is still signalled and waited for.
        EXPECT_TRUE(begun);
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        // The program must die of the signal itself, as a shell expects. Cleaning up and then
        // leaving with an exit code would not pass, nor would the 127 of a program that could not
        // be started.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        // Only the input remains: no temporary file and no half-made workbook under the output's
        // name.
        EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"esiti.xml"}) << signal;
    }
}
#endif

} // namespace
} // namespace esiti
