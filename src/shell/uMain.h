#pragma once

#include "RunWindow.h"
#include "WindowRuns.h"

#include <QWidget>

#include <memory>
#include <string>

class QAction;
class QFileDialog;

namespace Ui {
class TForm1;
}

namespace esiti {

// The program's only window. Its controls come from the form uMain.ui; the
// handlers keep the names of the original event handlers. What its commands do
// besides widgets is the run layer's (WindowRuns).
class TForm1 : public QWidget, private RunWindow {
public:
    // `path`, when not empty, stands in the path field at start.
    explicit TForm1(const QString& path = QString(), QWidget* parent = nullptr);
    ~TForm1() override;

    // The report command (see WindowRuns::ViewEsitiHtml). Throws on failure.
    void ViewEsitiHtml(const QString& path);
    // The check command (see WindowRuns::checkXml). Throws on failure.
    void checkXml(const QString& path);

    // The last report's text (the file's bytes); emptied at the start of every run.
    std::string memOut() const { return m_runs.memOut(); }

    // The older view, on the path field's file (see WindowRuns). Throws on failure.
    void ViewXmlWithStylesheet();
    // Deletes the older view's esiti files from the temporary folder.
    void DeleteTempFiles();

    bool terminationRequested() const { return m_runs.terminationRequested(); }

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

    void showProgress(std::size_t lots) override;
    void advanceProgress(std::size_t lot) override;
    void hideProgress() override;
    void answerUser() override;
    void inform(const std::string& text) override;
    bool askGoOn(const std::string& text) override;
    void quit() override;

    std::unique_ptr<Ui::TForm1> ui;
    QFileDialog* m_openDialogXML;
    QAction* m_actViewXML;
    WindowRuns m_runs;
    // The folder of the file last chosen in this run of the program.
    QString m_lastChosenFolder;
};

} // namespace esiti
