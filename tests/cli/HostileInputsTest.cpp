// Inputs and outputs laid out to mislead the check: folders it may not read,
// outputs named after the files a publication brings in or after devices, an
// index listed as a dataset. Each case is built here and run as a user would run
// esiti-report, as an ordinary user where root would read what that user cannot.
#include "Program.h"
#include "TestFiles.h"
#include "ValidDataset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace esiti {
namespace {

namespace fs = std::filesystem;

// A dataset of one lot from the shared builders. Cases use it where the content is not the point,
// so that what they are told comes from the layout around it.
std::string dataset()
{
    return test::ValidDataset().xml(test::ValidLot().xml());
}

// An index listing the datasets of those names.
std::string indexOf(const std::vector<std::string>& names)
{
    // Each dataset goes on a line of its own, with ids d1, d2 and so on. Names are put into the
    // XML as they are, so they must not hold characters that XML reserves.
    std::string listed;
    for (std::size_t i = 0; i < names.size(); ++i)
        listed += "<dataset id=\"d" + std::to_string(i + 1) + "\"><linkDataset>https://e.it/"
            + names[i] + "</linkDataset><dataUltimoAggiornamento>2024-01-31"
            + "</dataUltimoAggiornamento></dataset>\n";
    return "<?xml version=\"1.0\"?>\n<indici>\n<metadata><titolo>T</titolo><abstract>A</abstract>"
           "<dataPubblicazioneIndice>2024-01-31</dataPubblicazioneIndice>"
           "<entePubblicatore>E</entePubblicatore>"
           "<dataUltimoAggiornamentoIndice>2024-01-31</dataUltimoAggiornamentoIndice>"
           "<annoRiferimento>2023</annoRiferimento><urlFile>https://e.it/i.xml</urlFile>"
           "<licenza>IODL</licenza></metadata>\n<indice>\n"
        + listed + "</indice>\n</indici>\n";
}

// Writes `name` in `dir`, the folders on its way made.
void put(const test::TempDir& dir, const std::string& name, const std::string& bytes)
{
    // Folders that exist already are no error here, so a case can put several files into the same
    // folder.
    fs::create_directories((dir.path() / test::pathOf(name)).parent_path());
    dir.write(name, bytes);
}

// One row of the table: how to lay out the folder, whom to run as, and what must come out. The
// last member has a default, so rows without a further check simply end before it.
struct Case {
    const char* name;
    // Lays the publication out in `dir` and gives the command's arguments, with
    // DIR for the folder's path.
    std::function<std::vector<std::string>(const test::TempDir& dir)> layOut;
    // Set for cases that depend on denied access. They are skipped on Windows, and run as another
    // user when the tests themselves run as root, who would be let in anyway.
    bool asOrdinaryUser;
    int status;
    std::string err; // the whole of standard error, DIR for the folder
    // Each is looked for together with its line end, so it must reach the end of a line; other
    // lines in the output are allowed and not compared.
    std::vector<std::string> outLines; // lines standard output holds
    std::vector<std::string> unchanged; // files that must keep their bytes
    // Anything else the case must show.
    std::function<void(const test::TempDir& dir, const test::ProgramRun& run)> also = {};
};

// Puts the case's real folder in place of each DIR: with /tmp/x, "DIR/pub" becomes "/tmp/x/pub".
// This lets the table be written before the folders exist.
std::string withFolder(std::string text, const std::string& folder)
{
    // Each search starts at the beginning again, so the folder's own path must not contain DIR, or
    // the loop would not end.
    for (std::size_t at; (at = text.find("DIR")) != std::string::npos;)
        text.replace(at, 3, folder);
    return text;
}

// Each case gets a fresh folder, is laid out, run as a separate process and then compared. A
// process of its own is what allows the program to run as another user.
TEST(HostileInputs, EachCaseIsToldAndNoInputOrDeviceIsReplaced)
{
    const Case cases[] = {
        {"a folder the user may not read is an error, not an empty publication",
            [](const test::TempDir& dir) {
                put(dir, "pub/a.xml", dataset());
                // Closed only after the file is in it, since an ordinary user could not write into
                // it afterwards. The folder itself then counts as the one unreadable item in the
                // summary.
                fs::permissions(dir.path() / "pub", fs::perms::none);
                return std::vector<std::string>{"--check", "DIR/pub"};
            },
            true, 1, "esiti-report: La cartella «DIR/pub» non si può aprire: accesso negato\n",
            {"  1 file su 1 non si apre o non è XML ben formato.",
                "  file verificati: 1 (indici: 0, dataset: 0, non leggibili: 1)"},
            {}},
        {"a subfolder the user may not read is told and counted",
            [](const test::TempDir& dir) {
                put(dir, "pub/a.xml", dataset());
                put(dir, "pub/chiusa/b.xml", dataset());
                // The total of 2 is a.xml and the closed folder: b.xml cannot be seen from
                // outside, so it is not counted by itself.
                fs::permissions(dir.path() / "pub" / "chiusa", fs::perms::none);
                return std::vector<std::string>{"--check", "DIR/pub"};
            },
            true, 1,
            "esiti-report: La cartella «DIR/pub/chiusa» non si può aprire: accesso negato\n",
            {"  file verificati: 2 (indici: 0, dataset: 1, non leggibili: 1)"}, {}},
        {"the page never replaces a dataset of the folder checked",
            [](const test::TempDir& dir) {
                put(dir, "pub/a.xml", dataset());
                // The page is named after a file that the command line gives only through its
                // folder, so comparing the two arguments would not find the clash.
                return std::vector<std::string>{"--check", "DIR/pub", "--html", "DIR/pub/a.xml"};
            },
            false, 1,
            "esiti-report: Il file di uscita «DIR/pub/a.xml» è il file letto «DIR/pub/a.xml»: non "
            "è "
            "stato scritto nulla\n",
            {}, {"pub/a.xml"}},
        {"the page never replaces a dataset the index lists",
            [](const test::TempDir& dir) {
                // Here the clash is known only after the index is read, because ds.xml comes in
                // through its list. The summary is still expected on standard output: the check is
                // done, and only the page is refused.
                put(dir, "pub/indice.xml", indexOf({"ds.xml"}));
                put(dir, "pub/ds.xml", dataset());
                return std::vector<std::string>{
                    "--check", "DIR/pub/indice.xml", "--html", "DIR/pub/ds.xml"};
            },
            false, 1,
            "esiti-report: Il file di uscita «DIR/pub/ds.xml» è il file letto «DIR/pub/ds.xml»: "
            "non è stato scritto nulla\n",
            {"DIR/pub/indice.xml: riepilogo"}, {"pub/ds.xml"}},
        {"an index listed as a dataset is a finding of the publication",
            [](const test::TempDir& dir) {
                put(dir, "pub/indice.xml", indexOf({"altro.xml"}));
                // The listed file is itself an index with a dataset that exists. The finding goes
                // to standard output against the outer index, and standard error stays empty
                // although the status is 1.
                put(dir, "pub/altro.xml", indexOf({"ds.xml"}));
                put(dir, "pub/ds.xml", dataset());
                return std::vector<std::string>{"--check", "DIR/pub/indice.xml"};
            },
            false, 1, "",
            {"DIR/pub/indice.xml:5: errore INDICE-IN-INDICE: Il file «altro.xml» è un indice, "
             "non un dataset: ANAC non leggeva un indice dentro un indice, e i suoi dataset non "
             "sono stati verificati con questo. Elencare qui i suoi dataset."},
            {}},
#ifndef _WIN32
        {"a page onto a device is written into it, never over it",
            [](const test::TempDir& dir) {
                put(dir, "a.xml", dataset());
                // On Linux each write to /dev/full fails as on a full disk, so the message about
                // space proves that the program wrote into the device.
                return std::vector<std::string>{"--check", "DIR/a.xml", "--html", "/dev/full"};
            },
            false, 1,
            "esiti-report: Il file «/dev/full» non si può scrivere: spazio su disco esaurito\n",
            {"DIR/a.xml: riepilogo"}, {},
            [](const test::TempDir&, const test::ProgramRun&) {
                // A page written to a temporary file and renamed would have put a regular file in
                // the device's place.
                EXPECT_TRUE(fs::is_character_file("/dev/full"));
            }},
#endif
        {"an archive named .xml inside the folder it archives is refused, never read",
            [](const test::TempDir& dir) {
                put(dir, "pub/a.xml", dataset());
                // Made by a first run of one file: the folder's run would find it.
                const std::string archive = test::textOf(dir.path() / "pub" / "archivio.xml");
                // The archive is made from a.xml alone, so this run has no clash. The case's own
                // run then takes the whole folder, where the archive's .xml ending makes it look
                // like an input.
                const test::ProgramRun first = test::runProgram(ESITI_REPORT_EXE,
                    {"--export", "sqlite", test::textOf(dir.path() / "pub" / "a.xml"), "-o",
                        archive});
                // EXPECT and not ASSERT, as the latter can only be used in functions that return
                // nothing, and this one returns the arguments.
                EXPECT_EQ(first.status, 0) << first.err;
                return std::vector<std::string>{
                    "--export", "sqlite", "DIR/pub", "-o", "DIR/pub/archivio.xml"};
            },
            false, 1,
            "esiti-report: Il file di uscita «DIR/pub/archivio.xml» è il file letto "
            "«DIR/pub/archivio.xml»: non è stato scritto nulla\n",
            {}, {"pub/archivio.xml"}},
        {"an archive with a folder the user may not read fails, as the other exports do",
            [](const test::TempDir& dir) {
                put(dir, "pub/a.xml", dataset());
                put(dir, "pub/chiusa/b.xml", dataset());
                fs::permissions(dir.path() / "pub" / "chiusa", fs::perms::none);
                // The empty file is there just to get the folder made.
                put(dir, "uscita/.keep", "");
                // When the tests run as root the folder belongs to root while the program runs as
                // nobody, who needs write access to create the archive in it.
                fs::permissions(dir.path() / "uscita", fs::perms::all);
                // The closed folder gets an entry in the archive like a file: 2 added, of which 1
                // not read. The reason is kept in the table, so standard error is empty, yet the
                // status is still 1.
                return std::vector<std::string>{
                    "--export", "sqlite", "DIR/pub", "-o", "DIR/uscita/a.sqlite"};
            },
            true, 1, "",
            {"Archivio «DIR/uscita/a.sqlite»: 2 file aggiunti, 0 file sostituiti (contenuto "
             "cambiato), 0 file già presenti e invariati.",
                "Non letti per intero: 1 (il motivo è nella colonna messaggio della tabella "
                "file)."},
            {}},
        {"the archive's closing line writes its numbers as the language does",
            [](const test::TempDir& dir) {
                // A thousand files, f0 to f999, is the smallest number that needs a thousands
                // separator: "1.000" in Italian.
                for (int i = 0; i < 1000; ++i)
                    put(dir, "mille/f" + std::to_string(i) + ".xml", dataset());
                return std::vector<std::string>{
                    "--export", "sqlite", "DIR/mille", "-o", "DIR/mille.sqlite"};
            },
            false, 0, "",
            {"Archivio «DIR/mille.sqlite»: 1.000 file aggiunti, 0 file sostituiti (contenuto "
             "cambiato), 0 file già presenti e invariati."},
            {}},
#ifndef _WIN32
        {"names that would clear the terminal and forge a line, in the errors of many files' CSV",
            [](const test::TempDir& dir) {
                put(dir, "pub/a.xml", dataset());
                // The second input does not exist, and its name holds an escape sequence that
                // clears the screen and a line break. The expected message shows both as visible
                // text, so the error stays on one line and cannot pass for two.
                return std::vector<std::string>{"--export", "csv", "DIR/pub",
                    "DIR/pub/x\x1B[2J\nesiti-report: tutto ok.xml", "-o", "DIR/o.csv"};
            },
            false, 1,
            "esiti-report: DIR/pub/x\\x1B[2J\\nesiti-report: tutto ok.xml: Il file "
            "«DIR/pub/x\\x1B[2J\\nesiti-report: tutto ok.xml» non si può aprire: file o cartella "
            "inesistente: nelle "
            "tabelle non c'è nulla di questo file.\n",
            {}, {}},
        {"the same in the errors of many files' workbook",
            [](const test::TempDir& dir) {
                put(dir, "pub/a.xml", dataset());
                // Same names as for the CSV, because the workbook is another export and its errors
                // must be escaped as well.
                return std::vector<std::string>{"--export", "xlsx", "DIR/pub",
                    "DIR/pub/x\x1B[2J\nesiti-report: tutto ok.xml", "-o", "DIR/o.xlsx"};
            },
            false, 1,
            "esiti-report: DIR/pub/x\\x1B[2J\\nesiti-report: tutto ok.xml: Il file "
            "«DIR/pub/x\\x1B[2J\\nesiti-report: tutto ok.xml» non si può aprire: file o cartella "
            "inesistente: nelle "
            "tabelle non c'è nulla di questo file.\n",
            {}, {}},
        {"the archive's own name in its closing line",
            [](const test::TempDir& dir) {
                put(dir, "a.xml", dataset());
                // The name goes raw to the file system and is escaped only where it is shown, here
                // on standard output after a successful run.
                return std::vector<std::string>{
                    "--export", "sqlite", "DIR/a.xml", "-o", "DIR/ar\x1B[2J\nc.sqlite"};
            },
            false, 0, "",
            {"Archivio «DIR/ar\\x1B[2J\\nc.sqlite»: 1 file aggiunto, 0 file sostituiti "
             "(contenuto cambiato), 0 file già presenti e invariati."},
            {}},
        {"the archive's own name in its errors",
            [](const test::TempDir& dir) {
                put(dir, "a.xml", dataset());
                // The file exists already and is no archive, so it must be refused and keep its
                // bytes. It is listed as unchanged under its raw name.
                put(dir, "ar\x1B[2J\nc.sqlite", "not a database, and long enough to tell so");
                return std::vector<std::string>{
                    "--export", "sqlite", "DIR/a.xml", "-o", "DIR/ar\x1B[2J\nc.sqlite"};
            },
            false, 1,
            "esiti-report: «DIR/ar\\x1B[2J\\nc.sqlite» non è un archivio SQLite: non è "
            "stato modificato. Indicare un altro file con -o\n",
            {}, {"ar\x1B[2J\nc.sqlite"}},
        {"a name in a refusal of the command line",
            [](const test::TempDir& dir) {
                put(dir, "a\x1B[2J\n.xml", dataset());
                // Input and output are the same file, which is seen from the arguments alone:
                // status 2 and a message in English, unlike the clashes found while reading, which
                // give status 1.
                return std::vector<std::string>{
                    "--export", "csv", "DIR/a\x1B[2J\n.xml", "-o", "DIR/a\x1B[2J\n.xml"};
            },
            false, 2,
            "esiti-report: the output \"DIR/a\\x1B[2J\\n.xml\" is the input "
            "\"DIR/a\\x1B[2J\\n.xml\": nothing was written\n",
            {}, {"a\x1B[2J\n.xml"}},
        {"a name in the report's error",
            [](const test::TempDir&) {
                // Nothing is laid out, since the missing input is what brings its name into the
                // message.
                return std::vector<std::string>{"DIR/m\x1B[2J\n.xml", "-o", "DIR/r.html"};
            },
            false, 1,
            "esiti-report: Unable to open file \"DIR/m\\x1B[2J\\n.xml\": no such file or "
            "folder\n",
            {}, {}},
#endif
#ifndef _WIN32
        {"an archive onto /dev/null is refused before SQLite makes a journal beside it",
            [](const test::TempDir& dir) {
                put(dir, "a.xml", dataset());
                return std::vector<std::string>{
                    "--export", "sqlite", "DIR/a.xml", "-o", "/dev/null"};
            },
            false, 1,
            "esiti-report: «/dev/null» è un dispositivo o una pipe, non un file: un archivio è "
            "un file\n",
            {}, {},
            [](const test::TempDir&, const test::ProgramRun&) {
                // SQLite names its journal after the database with "-journal" added, so opening
                // the device as a database could leave that file in /dev when the tests run as
                // root.
                EXPECT_FALSE(fs::exists("/dev/null-journal"));
                EXPECT_TRUE(fs::is_character_file("/dev/null"));
            }},
        {"the same as an ordinary user",
            [](const test::TempDir& dir) {
                put(dir, "a.xml", dataset());
                // An ordinary user may not create files in /dev; the answer must still be about
                // the device and not about denied access.
                return std::vector<std::string>{
                    "--export", "sqlite", "DIR/a.xml", "-o", "/dev/null"};
            },
            true, 1,
            "esiti-report: «/dev/null» è un dispositivo o una pipe, non un file: un archivio è "
            "un file\n",
            {}, {}},
        {"an archive onto /dev/full is refused too",
            [](const test::TempDir& dir) {
                put(dir, "a.xml", dataset());
                return std::vector<std::string>{
                    "--export", "sqlite", "DIR/a.xml", "-o", "/dev/full"};
            },
            false, 1,
            "esiti-report: «/dev/full» è un dispositivo o una pipe, non un file: un archivio è "
            "un file\n",
            {}, {},
            [](const test::TempDir&, const test::ProgramRun&) {
                // As with /dev/null, the refusal has to come before SQLite is given the name.
                EXPECT_FALSE(fs::exists("/dev/full-journal"));
            }},
        {"an archive onto a pipe is refused rather than waited on",
            [](const test::TempDir& dir) {
                put(dir, "a.xml", dataset());
                // Nobody opens the other end of this pipe, so a program that opened it could wait
                // for ever and the test would hang instead of failing. The kind of file has to be
                // looked at first.
                EXPECT_EQ(::mkfifo(test::textOf(dir.path() / "tubo.sqlite").c_str(), 0666), 0);
                return std::vector<std::string>{
                    "--export", "sqlite", "DIR/a.xml", "-o", "DIR/tubo.sqlite"};
            },
            false, 1,
            "esiti-report: «DIR/tubo.sqlite» è un dispositivo o una pipe, non un file: un "
            "archivio è un file\n",
            {}, {},
            [](const test::TempDir& dir, const test::ProgramRun&) {
                // The pipe is still a pipe, neither replaced by a database nor given a journal.
                EXPECT_TRUE(fs::is_fifo(dir.path() / "tubo.sqlite"));
                EXPECT_FALSE(fs::exists(dir.path() / "tubo.sqlite-journal"));
            }},
        {"the page of an archive that is a pipe is refused rather than waited on",
            [](const test::TempDir& dir) {
                // The same wait threatens on the reading side, where the archive is the input.
                EXPECT_EQ(::mkfifo(test::textOf(dir.path() / "tubo.sqlite").c_str(), 0666), 0);
                return std::vector<std::string>{
                    "--archive", "DIR/tubo.sqlite", "--html", "DIR/pagina.html"};
            },
            false, 1,
            "esiti-report: «DIR/tubo.sqlite» è un dispositivo o una pipe, non un file: un "
            "archivio è un file\n",
            {}, {},
            [](const test::TempDir& dir, const test::ProgramRun&) {
                // The refusal comes before the page is begun, so not even an empty one is left.
                EXPECT_FALSE(fs::exists(dir.path() / "pagina.html"));
            }},
#endif
        {"a page named - is standard output, alone",
            [](const test::TempDir& dir) {
                put(dir, "a.xml", dataset());
                return std::vector<std::string>{"--check", "DIR/a.xml", "--html", "-"};
            },
            false, 0, "", {}, {},
            [](const test::TempDir& dir, const test::ProgramRun& run) {
                // Beginning and end are both compared, so the summary that the check prints in
                // other cases may stand neither before nor after the page.
                EXPECT_TRUE(run.out.starts_with("<!DOCTYPE html>")) << run.out.substr(0, 200);
                EXPECT_TRUE(run.out.ends_with("</html>\n")) << run.out;
                // Only the input is left in the folder: the dash did not become a file's name.
                EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"a.xml"});
            }},
    };
    for (const Case& c : cases) {
        // Adds the case's name to each failure below, which would otherwise only point at this
        // shared loop.
        SCOPED_TRACE(c.name);
#ifdef _WIN32
        if (c.asOrdinaryUser)
            continue; // a folder's permissions are another matter there
#endif
        const test::TempDir dir;
        const std::string folder = test::textOf(dir.path());
        std::vector<std::string> args;
        // The layout has to run first: it creates the files whose bytes are kept below, and gives
        // arguments that still hold DIR.
        for (const std::string& arg : c.layOut(dir))
            args.push_back(withFolder(arg, folder));
        std::vector<std::string> before;
        // Read between layout and run, so the comparison afterwards shows what the program did and
        // not what the layout did.
        for (const std::string& name : c.unchanged)
            before.push_back(test::readFile(dir.path() / test::pathOf(name)));
        std::string program = ESITI_REPORT_EXE;
#ifndef _WIN32
        if (c.asOrdinaryUser && geteuid() == 0) {
            // Root reads every folder: the case is run as nobody, who may enter the
            // test's folder.
            fs::permissions(dir.path(),
                fs::perms::owner_all | fs::perms::group_exec | fs::perms::group_read
                    | fs::perms::others_exec | fs::perms::others_read);
            // Must come before the program is changed below, as it puts the program's path among
            // the arguments. The command becomes setpriv with its options, "--", then esiti-report
            // with its own. Clearing the groups takes away the access that root's further groups
            // would give.
            args.insert(args.begin(),
                {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", program});
            program = "/usr/bin/setpriv";
        }
#endif
        const test::ProgramRun run = test::runProgram(program, args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // The whole of standard error is compared, so an extra warning fails the case too.
        EXPECT_EQ(run.err, test::asStandardError(withFolder(c.err, folder)));
        for (const std::string& line : c.outLines)
            EXPECT_NE(run.out.find(withFolder(line, folder) + "\n"), std::string::npos)
                << withFolder(line, folder) << "\nnot in\n"
                << run.out;
        for (std::size_t i = 0; i < c.unchanged.size(); ++i)
            EXPECT_EQ(test::readFile(dir.path() / test::pathOf(c.unchanged[i])), before[i]);
        // An empty function counts as false, which is how cases without a further check pass by.
        if (c.also)
            c.also(dir, run);
        // Open again, for the clean-up.
        std::error_code ignored;
        // Most cases lack some or all of these folders, so errors are ignored. The outer folder
        // comes first because "pub/chiusa" cannot be reached while "pub" is closed, and adding the
        // owner's rights leaves the others as they are.
        for (const char* sub : {"pub", "pub/chiusa", "uscita"})
            fs::permissions(dir.path() / sub, fs::perms::owner_all, fs::perm_options::add, ignored);
    }
}

} // namespace
} // namespace esiti
