#include "WindowRuns.h"

#include "AtomicFile.h"
#include "BrowserLauncher.h"
#include "CheckRun.h"
#include "Error.h"
#include "FileSystem.h"
#include "PageOutput.h"
#include "ReportBanner.h"
#include "TemporaryFolder.h"
#include "Verdict.h"
#include "WindowPhrases.h"
#include "WorkbookOutput.h"

#include <climits>
#include <exception>
#include <filesystem>
#include <new>
#include <ostream>

namespace esiti {

namespace {

// Thrown by a run that stops because the program is ending; not an error.
struct RunAborted {};

// Marks a run as under way for as long as it lasts, whichever way it ends.
class RunningFlag {
public:
    explicit RunningFlag(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~RunningFlag() { m_flag = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& m_flag;
};

// The end of a check told in a box: the verdict, once the bar is gone.
class CompletionBox : public CheckOutput {
public:
    explicit CompletionBox(RunWindow& window)
        : m_window(window)
    {
    }
    std::unique_ptr<FileOutput> file(const std::string&, std::ostream&, std::ostream&) override
    {
        return nullptr;
    }
    void finish(const PublicationResult& result, std::ostream&) override
    {
        m_window.hideProgress();
        m_window.inform(checkCompleted(result));
    }

private:
    RunWindow& m_window;
};

} // namespace

// The progress of a run on the window's bar. Between lots the window answers
// (once per lot), and a run stops there when the program is ending.
class RunProgress : public ReportProgress {
public:
    explicit RunProgress(WindowRuns& runs)
        : m_runs(runs)
    {
    }

    void BeginLots(std::size_t count) override { m_runs.m_window.showProgress(count); }

    void LotReached(std::size_t index) override
    {
        m_runs.m_window.advanceProgress(index);
        m_runs.answerUser();
    }

    // The bar stays hidden while the file is read; the window answers all the same.
    void stillReading() override { m_runs.answerUser(); }

private:
    WindowRuns& m_runs;
};

const std::string_view reportCompleted = "Elaborazione del file XML completata.";

std::string errorBoxText(const std::string& message)
{
    const std::string sentence = message.ends_with('.') ? message : message + '.';
    return sentence
        + "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";
}

std::string noBrowserText(const std::string& path)
{
    return say(phrases::NoBrowser, path);
}

WindowRuns::WindowRuns(RunWindow& window, Browser browser)
    : m_window(window)
    , m_browser(browser ? std::move(browser) : Browser(&OpenInBrowser))
{
}

void WindowRuns::handle(const std::function<void()>& command)
{
    std::string message;
    try {
        command();
        return;
    } catch (const RunAborted&) {
        return;
    } catch (const std::bad_alloc&) {
        message = say(phrases::OutOfMemory);
    } catch (const std::exception& error) {
        message = error.what();
    }
    if (!m_window.askGoOn(errorBoxText(message)))
        requestTermination();
}

void WindowRuns::requestTermination()
{
    m_terminating = true;
    m_window.quit();
}

void WindowRuns::clearBuffers()
{
    m_memo1.clear();
    m_memOut.reset();
}

void WindowRuns::answerUser()
{
    m_window.answerUser();
    if (m_terminating)
        throw RunAborted();
}

void WindowRuns::ViewEsitiHtml(const std::string& path)
{
    // A run keeps the window answering; another one must not start inside it.
    if (m_running)
        return;
    const RunningFlag running(m_running);
    clearBuffers();

    RunProgress progress(*this);
    ReportText report = AssembleReport(path, progress);
    m_window.hideProgress();

    m_window.inform(std::string(reportCompleted));

    m_memOut = std::move(report);
    const std::string folder = temporaryFolder();
    const std::string reportPath = folder + "esitiX.html";
    writeFileAtomically(reportPath, reportFilePieces(*m_memOut));
    // The report shows "./esitix.jpg": on a file system that tells cases apart only
    // that name finds the picture, so it is written under both names; "esitiX.jpg"
    // comes last, so that it is the name left where cases are one.
    writeBannerBeside(reportPath, {"esitiX.jpg"});
    showInBrowser(reportPath);
}

void WindowRuns::checkXml(const std::string& path)
{
    if (m_running)
        return;
    const RunningFlag running(m_running);
    m_memo1.clear();

    // One file at a time, each on the bar; the chosen file's workbook comes from
    // the same reading, and the page links it. The page is written once the
    // completion has been confirmed.
    const std::string folder = temporaryFolder();
    const std::string workbookPath = folder + "esitiX.xlsx";
    WorkbookOutput workbook(workbookPath, path);
    CompletionBox completion(m_window);
    PageOutput page(folder + "esitiX-verifica.html", &workbook);
    CheckOutput* const outputs[] = {&workbook, &completion, &page};
    CheckRequest request;
    request.inputs = {path};
    request.threads = 1;
    request.progress = [this] { return std::make_unique<RunProgress>(*this); };
    request.inputErrorsEndTheRun = true;
    std::ostream noLines(nullptr);
    runCheck(request, outputs, noLines, noLines);
    showInBrowser(page.path());
    // A workbook another program holds open stays as it was, and the user is told.
    if (const std::optional<Error>& kept = workbook.notReplaced())
        m_window.inform(say(phrases::WorkbookNotReplaced, workbookPath,
            kept->reason().empty() ? std::string(kept->what()) : kept->reason()));
}

void WindowRuns::ViewXmlWithStylesheet(ViewMode mode, const std::string& path)
{
    DeleteTempFiles();
    showInBrowser(writeStylesheetView(mode, path, temporaryFolder()));
}

void WindowRuns::DeleteTempFiles()
{
    // Whatever the outcome: a file that stays is replaced by the next run.
    std::error_code ignored;
    for (const char* name : {"esiti.xsl", "esiti.xml"})
        std::filesystem::remove(fileSystemPath(temporaryFolder() + name), ignored);
}

// Without a browser the user is told where the file is, to open it by hand.
void WindowRuns::showInBrowser(const std::string& path)
{
    if (!m_browser(path))
        m_window.inform(noBrowserText(path));
}

} // namespace esiti
