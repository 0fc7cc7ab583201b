#pragma once

#include "ReportAssembly.h"
#include "RunWindow.h"
#include "StylesheetView.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace esiti {

// Everything a window's commands do that is not a widget: the report and check
// runs, the older stylesheet view, the boxes they show, the error-box rule and
// the end of the program. A window owns one and hands it its commands.
class WindowRuns {
public:
    // Starts the program that opens HTML files with the file; false when none can.
    using Browser = std::function<bool(const std::string& path)>;

    // `browser` defaults to the platform's launcher (OpenInBrowser).
    explicit WindowRuns(RunWindow& window, Browser browser = {});

    // Runs a command of the window. This is the one place where failures are
    // caught: the error box shows errorBoxText(message); OK goes back to the
    // window, Cancel ends the program. A run that stops because the program is
    // ending is no failure.
    void handle(const std::function<void()>& command);

    // The report command (View XML): reads the file at `path` with the progress
    // of its lots on the window's bar, announces completion, then writes
    // "esitiX.html" and the banner picture ("esitix.jpg", the name the report
    // shows, and "esitiX.jpg") into the temporary folder and shows the report in
    // the browser. Throws on failure. Does nothing while a run is under way.
    void ViewEsitiHtml(const std::string& path);

    // The check command (Check XML): checks the file as the command line's
    // check does, with the same progress, writes the check page
    // "esitiX-verifica.html" with a dataset's workbook "esitiX.xlsx" beside it and
    // linked from it, announces "Verifica completata." with the verdict, and
    // shows the page. An index is checked with the datasets it lists that lie
    // beside it, each read once, and the page is that of the whole publication.
    // Throws on failure. Does nothing while a run is under way.
    void checkXml(const std::string& path);

    // The older view: deletes its esiti files, writes the mode's stylesheet and a
    // copy of the file naming it into the temporary folder, and opens the copy in
    // the browser. Throws on failure.
    void ViewXmlWithStylesheet(ViewMode mode, const std::string& path);
    // Deletes the older view's "esiti.xsl" and "esiti.xml" from the temporary
    // folder, whatever the outcome.
    void DeleteTempFiles();

    // Asks the program to end: a run under way stops at its next lot, and the
    // window's message loop ends once the current command returns.
    void requestTermination();
    bool terminationRequested() const { return m_terminating; }
    bool running() const { return m_running; }

    // The buffers of the window: the last report's text (the file's bytes),
    // emptied at the start of every report run, and Memo1, which every run clears.
    std::string memOut() const { return m_memOut ? reportFileBytes(*m_memOut) : std::string(); }
    void clearBuffers();

private:
    friend class RunProgress;
    void answerUser();
    void showInBrowser(const std::string& path);

    RunWindow& m_window;
    Browser m_browser;
    // memOut: the last report's three texts, kept as they are and written one after
    // the other, never joined into one more copy.
    std::optional<ReportText> m_memOut;
    // Memo1, which every run clears and nothing else uses: an inert stand-in kept so
    // the window keeps the make-up it has always had.
    std::vector<std::string> m_memo1;
    bool m_running = false;
    bool m_terminating = false;
};

// "MESSAGE.\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill
// the program.", with the full stop only where the message lacks one.
std::string errorBoxText(const std::string& message);

// "Elaborazione del file XML completata."
extern const std::string_view reportCompleted;

// "Impossibile avviare il browser.\nIl file è stato salvato in:\nPATH"
std::string noBrowserText(const std::string& path);

} // namespace esiti
