#pragma once

#include "ReportAssembly.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QFileDialog;

namespace Ui {
class TForm1;
}

namespace esiti {

// The program's only window. Its controls come from the form uMain.ui; the
// handlers keep the names of the original event handlers.
class TForm1 : public QWidget {
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The report command: reads the file at `path`, shows the progress of its lots,
    // announces completion, writes "esitiX.html" and the banner picture it shows
    // ("esitix.jpg", and "esitiX.jpg") into the temporary folder and shows the
    // report in the browser. Throws on failure.
    void ViewEsitiHtml(const QString& path);

    // The check command: checks the file at `path` against the format's rules,
    // shows the progress of its lots, announces "Verifica completata: N errori, M
    // avvisi.", writes the check page "esitiX-verifica.html" into the temporary
    // folder, with the file's workbook "esitiX.xlsx" beside it and linked from
    // it, and shows the page in the browser. Throws on failure.
    void checkXml(const QString& path);

    // The last report's text (the file's bytes); emptied at the start of every run.
    std::string memOut() const { return m_memOut ? reportFileBytes(*m_memOut) : std::string(); }

    // The older view: copies the chosen file into the temporary folder with a
    // processing instruction naming a built-in stylesheet, writes the stylesheet
    // beside it and opens the copy in the browser. Throws on failure.
    void ViewXmlWithStylesheet();
    // Deletes the older view's esiti files from the temporary folder.
    void DeleteTempFiles();

    QFileDialog* OpenDialogXML() const { return m_openDialogXML; }
    QAction* actViewXML() const { return m_actViewXML; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void Button3Click();
    void Button5Click();
    void Button6Click();
    void Button2Click();
    void Image1Click();
    void Button1Click();
    void Button4Click();
    void actViewXMLExecute();
    void actViewXMLUpdate();
    // As the button of an action does: update first, then run only when enabled.
    void executeActViewXML();
    void writeBanner(const std::string& folder) const;
    void showInBrowser(const std::string& path);

    std::unique_ptr<Ui::TForm1> ui;
    QFileDialog* m_openDialogXML;
    QAction* m_actViewXML;
    // The buffer memOut: the last report's three texts, kept as they are and
    // written one after the other, never joined into one more copy.
    std::optional<ReportText> m_memOut;
    // The window's hidden buffer Memo1, which every run clears and nothing else
    // uses: an inert stand-in kept so the window keeps the make-up it has always had.
    std::vector<std::string> m_memo1;
    bool m_running = false;
};

} // namespace esiti
