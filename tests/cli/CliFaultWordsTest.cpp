// The faults a reader meets told in the run's language, whole: a missing file, a
// folder where a file is wanted, a file cut short, a full disk, a missing folder,
// a file that is not an archive. The report command keeps its fixed English.
#include "CliRun.h"
#include "Language.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace esiti {
namespace {

using test::TempDir;

// Runs happen inside the test process, so the language a run picks with --lang is still set when
// it returns. The fixture keeps that from reaching tests that pass no --lang and expect Italian.
class CliFaultWords : public ::testing::Test {
protected:
    // GoogleTest calls this even when an ASSERT has ended the test early, so a failed set-up
    // cannot leave German behind.
    void TearDown() override { setLanguage(Language::Italian); }
};

// The bad files are made once, then each row of the table runs twice, in Italian and in German.
// Standard error is compared whole, from the program's name to the last line break, so an extra or
// missing line fails too.
TEST_F(CliFaultWords, EveryFaultIsToldInTheRunsLanguage)
{
    TempDir dir;
    const std::string input = (test::testData() / "cases" / "complete" / "input.xml").string();
    const std::string whole = test::readFile(input);
    // Cut inside the second company name, as an interrupted copy leaves a file.
    const std::size_t second = whole.find("<ragioneSociale>", whole.find("<ragioneSociale>") + 1);
    // Must hold before the cut: npos + 20 wraps round to 19, which would keep only the first 19
    // bytes and test quite another fault.
    ASSERT_NE(second, std::string::npos);
    // The tag is 16 characters long, so second + 20 keeps it and four characters of the name. The
    // element is thus open, with its end tag gone.
    const std::string cut = dir.write("tagliato.xml", whole.substr(0, second + 20));
    const std::string missing = dir.file("manca.xml");
    // Named like an XML file but made a directory on the next line, so the answer has to come from
    // what is on disk and not from the ending.
    const std::string folder = dir.file("cartella.xml");
    std::filesystem::create_directory(folder);
    // The opposite trick: the ending promises an archive and the content is plain text.
    const std::string notArchive = dir.write("non-archivio.sqlite", "non sono un archivio\n");
    // The folder "nessuna" is not made anywhere in this test, so it is the output's parent that is
    // missing, not just the file.
    const std::string noFolder = dir.file("nessuna/tabelle.xlsx");
    const std::string archiveNoFolder = dir.file("nessuna/archivio.sqlite");
    // 300 characters and ".sqlite" make 307, past the 255 that a single name may have on common
    // file systems. The system refuses it whatever the folder holds.
    const std::string longName = dir.file(std::string(300, 'x') + ".sqlite");
    // An archive whose pages past the first are overwritten, as a failing disk leaves it.
    const std::string damaged = dir.file("danneggiato.sqlite");
    // A real export makes the archive, so its first page is one that SQLite accepts. Without a
    // good archive to spoil, the damaged row would mean nothing, hence the ASSERT.
    ASSERT_EQ(test::runInProcess({"--export", "sqlite", input, "-o", damaged}).status, 0);
    {
        std::string bytes = test::readFile(damaged);
        // Guards the fill below: begin() + 4096 must lie inside the string, and there must be a
        // good stretch of content after it to spoil.
        ASSERT_GT(bytes.size(), 8192u);
        // The first 4096 bytes stay as they were, SQLite's file header among them. The file is
        // therefore still taken for an archive and fails as damaged, unlike the text file above,
        // which is told as no archive at all.
        std::fill(bytes.begin() + 4096, bytes.end(), '\xa5');
        dir.write("danneggiato.sqlite", bytes);
    }
    const int cutLine
        = 1 + static_cast<int>(std::count(whole.begin(), whole.begin() + second, '\n'));
    // Used twice in the expected text, for where the file ends and for where the element was
    // opened. Both are the same line because the cut falls only four characters after the tag.
    const std::string line = std::to_string(cutLine);

    // The arguments leave out --lang, which the loop adds. A new row needs both texts, even where
    // they are equal, as for the report command.
    const struct {
        std::vector<std::string> args;
        std::string italian;
        std::string german;
    } faults[] = {
        {{"--check", missing},
            "esiti-report: Il file «" + missing
                + "» non si può aprire: file o cartella inesistente\n",
            "esiti-report: Die Datei „" + missing
                + "“ kann nicht geöffnet werden: Datei oder Ordner nicht vorhanden\n"},
        {{"--export", "xlsx", missing, "-o", dir.file("a.xlsx")},
            "esiti-report: Il file «" + missing
                + "» non si può aprire: file o cartella inesistente\n",
            "esiti-report: Die Datei „" + missing
                + "“ kann nicht geöffnet werden: Datei oder Ordner nicht vorhanden\n"},
#ifndef _WIN32
        // What cannot be read as a file (root may read every file: no permission case).
        {{"--check", "/dev/null"},
            "esiti-report: Il file «/dev/null» non si può aprire: non è un file né una pipe\n",
            "esiti-report: Die Datei „/dev/null“ kann nicht geöffnet werden: weder eine Datei noch "
            "eine Pipe\n"},
#endif
        {{"--archive", folder, "--html", dir.file("c.html")},
            "esiti-report: L'archivio «" + folder + "» non si può aprire: è una cartella\n",
            "esiti-report: Das Archiv „" + folder
                + "“ kann nicht geöffnet werden: ist ein Ordner\n"},
        {{"--export", "csv", cut, "-o", dir.file("b.csv")},
            "esiti-report: Il file finisce alla riga " + line
                + " prima che l'elemento "
                  "<ragioneSociale> aperto alla riga "
                + line
                + " sia chiuso: il file è stato "
                  "troncato (una copia o un invio interrotto). Rigenerarlo o ricopiarlo per "
                  "intero.\n",
            "esiti-report: Die Datei endet in Zeile " + line + ", bevor das in Zeile " + line
                + " geöffnete Element <ragioneSociale> geschlossen ist: die Datei wurde "
                  "abgeschnitten (ein abgebrochenes Kopieren oder Senden). Sie neu erzeugen "
                  "oder vollständig neu kopieren.\n"},
#ifndef _WIN32
        {{"--export", "xlsx", input, "-o", "/dev/full"},
            "esiti-report: Il file «/dev/full» non si può scrivere: spazio su disco esaurito\n",
            "esiti-report: Die Datei „/dev/full“ kann nicht geschrieben werden: kein "
            "Speicherplatz mehr frei\n"},
#endif
        {{"--export", "xlsx", input, "-o", noFolder},
            "esiti-report: Il file «" + noFolder
                + "» non si può scrivere: file o cartella inesistente\n",
            "esiti-report: Die Datei „" + noFolder
                + "“ kann nicht geschrieben werden: Datei oder Ordner nicht vorhanden\n"},
        {{"--archive", dir.file("manca.sqlite"), "--html", dir.file("a.html")},
            "esiti-report: L'archivio «" + dir.file("manca.sqlite")
                + "» non si può aprire: file o cartella inesistente\n",
            "esiti-report: Das Archiv „" + dir.file("manca.sqlite")
                + "“ kann nicht geöffnet werden: Datei oder Ordner nicht vorhanden\n"},
        {{"--archive", notArchive, "--html", dir.file("b.html")},
            "esiti-report: «" + notArchive
                + "» non è un archivio SQLite: nessuna pagina è stata scritta\n",
            "esiti-report: „" + notArchive
                + "“ ist kein SQLite-Archiv: es wurde keine Seite geschrieben\n"},
        {{"--export", "sqlite", input, "-o", archiveNoFolder},
            "esiti-report: L'archivio «" + archiveNoFolder
                + "» non si può aprire: file o cartella inesistente\n",
            "esiti-report: Das Archiv „" + archiveNoFolder
                + "“ kann nicht geöffnet werden: Datei oder Ordner nicht vorhanden\n"},
#ifndef _WIN32
        {{"--export", "sqlite", input, "-o", longName},
            "esiti-report: L'archivio «" + longName + "» non si può aprire: nome troppo lungo\n",
            "esiti-report: Das Archiv „" + longName
                + "“ kann nicht geöffnet werden: Name zu lang\n"},
#endif
        {{"--archive", damaged, "--html", dir.file("d.html")},
            "esiti-report: L'archivio «" + damaged
                + "» non si può leggere: il file è danneggiato\n",
            "esiti-report: Das Archiv „" + damaged
                + "“ kann nicht gelesen werden: die Datei ist beschädigt\n"},
        // The report command's texts are fixed, in English, whatever the language.
        {{missing},
            "esiti-report: Unable to open file \"" + missing + "\": no such file or folder\n",
            "esiti-report: Unable to open file \"" + missing + "\": no such file or folder\n"},
    };
    // EXPECT and not ASSERT inside the loop, so one wrong text does not hide the rows after it.
    for (const auto& fault : faults) {
        // Both languages use the same paths, so a failed run must leave nothing behind: if the
        // Italian run created manca.sqlite, the German one would no longer find it missing.
        for (const char* language : {"it", "de"}) {
            std::vector<std::string> args{"--lang", language};
            args.insert(args.end(), fault.args.begin(), fault.args.end());
            const test::CliRun run = test::runInProcess(args);
            // Status 1 is a fault met while working; 2 is kept for a wrong command line, which
            // these are not.
            EXPECT_EQ(run.status, 1) << fault.args[0] << " " << language;
            // The std::string makes this a comparison of text, not of pointers. In the label, 1 %
            // size falls back to argument 0 for the row with a single argument, where args[1]
            // would be out of range.
            EXPECT_EQ(run.err, std::string(language) == "it" ? fault.italian : fault.german)
                << fault.args[0] << " " << fault.args[1 % fault.args.size()];
        }
    }
}

} // namespace
} // namespace esiti
