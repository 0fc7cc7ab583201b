#include "WindowRuns.h"

#include "AtomicFile.h"
#include "BrowserLauncher.h"
#include "CheckPage.h"
#include "Error.h"
#include "FileCheck.h"
#include "FileSystem.h"
#include "NotWellFormedError.h"
#include "Publication.h"
#include "PublicationPage.h"
#include "ReportBanner.h"
#include "SpreadsheetExport.h"
#include "TemporaryFolder.h"
#include "Verdict.h"

#include <climits>
#include <exception>
#include <filesystem>
#include <new>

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

// "Verifica completata." and the verdict's two lines.
std::string checkCompleted(const CheckSummary& summary)
{
    const auto [schema, faults] = verdictLines(summary);
    return "Verifica completata.\n\n" + schema + "\n" + faults;
}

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
    return "Impossibile avviare il browser.\nIl file è stato salvato in:\n" + path;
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
        message = "Out of memory";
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

    // The same reading writes the file's workbook, which the page links.
    RunProgress progress(*this);
    CheckPageFindings findings;
    CheckSummary summary;
    std::string workbook = "esitiX.xlsx";
    try {
        ReplacingFile file(temporaryFolder() + workbook);
        summary = writeWorkbook(path, file, progress, {}, &findings);
        file.commit();
    } catch (const NotWellFormedError&) {
        // Such a file has no workbook; its page tells the reader's error.
        workbook.clear();
        findings = CheckPageFindings();
        summary = checkFile(path, findings, progress);
    }
    if (summary.version == "indice") {
        checkPublicationOf(path, progress);
        return;
    }
    m_window.hideProgress();

    m_window.inform(checkCompleted(summary));

    const std::string pagePath = temporaryFolder() + "esitiX-verifica.html";
    writeFileAtomically(pagePath, checkPage(path, summary, findings, workbook));
    showInBrowser(pagePath);
}

// An index is checked with the datasets beside it that it lists, one file after
// the other on the bar, and its page is the publication's.
void WindowRuns::checkPublicationOf(const std::string& path, ReportProgress& progress)
{
    std::vector<std::optional<CheckPageFindings>> pages;
    const PublicationResult result
        = checkPublication({path}, {}, [&](const std::vector<std::string>& files) {
              std::vector<FileFacts> facts;
              for (const std::string& file : files) {
                  CheckPageFindings page;
                  try {
                      facts.push_back(checkFileFacts(file, page, progress));
                  } catch (const Error& error) {
                      // A dataset that cannot be read is a finding of the publication.
                      if (error.reason().empty())
                          throw;
                      facts.push_back(unreadableFacts(file));
                      page.add(unreadableFinding(error.reason()));
                  }
                  pages.push_back(std::move(page));
              }
              return facts;
          });
    m_window.hideProgress();

    const auto [schema, faults] = publicationVerdict(result);
    m_window.inform("Verifica completata.\n\n" + schema + "\n" + faults);

    const std::string pagePath = temporaryFolder() + "esitiX-verifica.html";
    writeFileAtomically(pagePath, publicationPage(result, pages));
    showInBrowser(pagePath);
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
