/*
 * Drives the main window by clicks, keys and dialogs and checks what it shows, writes to the
 * temporary folder and asks of the desktop. The fixture swaps the shared desktop functions for
 * ones that record their calls, and points TEMP at a folder of its own, so message boxes and
 * browser starts become lists a test can compare. A click that opens a dialog or starts a run
 * returns only when that is over; whatever must happen in the meantime is therefore queued before
 * the click, through whenModal or atFirstEvents.
 */
#include "uMain.h"

#include "Desktop.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace esiti {
namespace {

namespace fs = std::filesystem;

const fs::path threeLots = test::testData() / "cases" / "complete" / "input.xml";

// Calls `action` once with the first modal widget that shows up.
void whenModal(std::function<void(QWidget*)> action)
{
    // A modal dialog runs its own event loop inside the click that opens it, so only a timer armed
    // before the click can reach it. The application owns the timer in case no modal appears.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before the action, which may handle events itself and would otherwise be
            // called again for the same dialog. The deletion is deferred because the timer is
            // still delivering this call.
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start(5);
}

// Chooses `path` in the open dialog as a user would, by its name, and confirms.
void acceptFile(QFileDialog* dialog, const std::string& path)
{
    // The dialog leaves a focused name field as it is; a user picks from outside it.
    if (QWidget* focused = dialog->focusWidget())
        focused->clearFocus();
    dialog->selectFile(QString::fromStdString(path));
    // accept() is protected in QFileDialog and public in QDialog; being virtual, the call through
    // the base still runs the file dialog's version.
    static_cast<QDialog*>(dialog)->accept(); // the file dialog checks the choice
}

// Calls `action` the first time events are handled, which in a run is between lots.
void atFirstEvents(std::function<void()> action)
{
    // A zero timer fires only once events are handled again, so queueing it before the click is
    // enough to land inside the run.
    QTimer::singleShot(0, qApp, action);
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the first replacement, since desktop() is shared by the whole program and
        // TearDown has to put it back. The window is built last, when TEMP and the replacements
        // are in place.
        m_saved = desktop();
        setTemporaryFolder(m_temp.path().string());
        // The hook runs while the window is still inside this call, which lets a test look at its
        // state at the moment of the message.
        desktop().information = [this](QWidget*, const QString& text) {
            informations.push_back(text);
            if (onInformation)
                onInformation();
        };
        desktop().error = [this](const QString& caption, const QString& text) {
            errors.push_back(caption + "|" + text);
            return errorChoice;
        };
        desktop().openInBrowser = [this](const std::string& path) {
            browserPaths.push_back(path);
            return browserStarts;
        };
        desktop().quit = [this] { ++quits; };
        window = std::make_unique<TForm1>();
        window->show();
    }

    void TearDown() override
    {
        // Goes first, while TEMP and the recorders still hold, because ending the window removes
        // files from the temporary folder. Left to the destructors, the later declared m_temp
        // would be gone before it.
        window.reset();
        desktop() = m_saved;
        qunsetenv("TEMP");
    }

    void setTemporaryFolder(const std::string& folder) { qputenv("TEMP", folder.c_str()); }

    // Searches the window's children by object name and type. A miss is recorded but still returns
    // null, as a fatal assertion cannot be used in a function that returns a value.
    template <typename T> T* find(const char* name) const
    {
        T* widget = window->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void click(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }

    void choosePath(const fs::path& path)
    {
        // Armed first, as the click on Button3 does not return until the dialog is closed.
        whenModal([path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            acceptFile(dialog, path.string());
        });
        click("Button3");
    }

    fs::path temp(const std::string& name) const { return m_temp.path() / name; }
    void plant(const std::string& name) const { m_temp.write(name, "from before"); }
    std::string bytesOf(const std::string& name) const { return test::readFile(temp(name)); }
    std::vector<std::string> tempFiles() const { return test::filesIn(m_temp.path()); }

    // A pointer, so that a test can destroy the window or put one built with other arguments in
    // its place.
    std::unique_ptr<TForm1> window;
    std::vector<QString> informations;
    std::vector<QString> errors;
    std::vector<std::string> browserPaths;
    std::function<void()> onInformation;
    // The answer the error recorder gives; true stands for OK, which lets the program go on.
    bool errorChoice = true;
    bool browserStarts = true;
    int quits = 0;

private:
    Desktop m_saved;
    test::TempDir m_temp;
};

TEST_F(WindowTest, StartState)
{
    EXPECT_EQ(
        window->windowTitle(), "ORVA \"XML per ANAC\" Viewer (Esiti - Ergebnisse) v.3.2 (2017)");
    EXPECT_EQ(window->pos(), QPoint(381, 127));
    EXPECT_EQ(window->size(), QSize(750, 317));
    EXPECT_EQ(window->minimumSize(), QSize(750, 317));
    EXPECT_EQ(window->maximumSize(), QSize(750, 317));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0xA8, 0xCA, 0xE3));
    EXPECT_TRUE(window->autoFillBackground());
    EXPECT_TRUE(window->windowIcon().availableSizes().contains(QSize(32, 32)));

    auto* image = find<QLabel>("Image1");
    EXPECT_EQ(image->geometry(), QRect(0, 0, 750, 90));
    EXPECT_EQ(image->pixmap().size(), QSize(742, 89));
    EXPECT_EQ(image->alignment(), Qt::AlignCenter);

    // The German text is split after some escapes because a hex escape takes in every hex digit
    // that follows: the b after \x9c and the f after \xbc would be read as part of the number.
    const struct {
        const char* name;
        QRect geometry;
        QString text;
        bool bold;
    } labels[] = {
        {"Label2", {4, 96, 374, 45},
            "Questo applicativo va utilizzato solo a titolo di verifica.\n"
            "Non consente di apportare modifiche.\n"
            "Consente solo di visualizzare il file XML per ANAC in forma tabellare",
            true},
        {"Label4", {384, 96, 360, 60},
            QString::fromUtf8(
                "Diese Anwendung kann nur als \xc3\x9c"
                "berpr\xc3\xbc"
                "fung verwendet werden.\n"
                "F\xc3\xbcr \xc3\x84nderungen kann sie nicht angewendet werden.\n"
                "Erm\xc3\xb6glicht die Ansicht der \"XML-Datei f\xc3\xbcr ANAC\" nur \n"
                "in tabellarischer Form."),
            true},
        {"Label3", {96, 152, 304, 30},
            QString::fromUtf8("Selezionare il file XML Esiti prodotto dal sistema ORVA\n"
                              "W\xc3\xa4hlen Sie die vom ZADE- System hergestellte XML-Datei."),
            false},
        {"Label1", {32, 184, 60, 30}, "File XML\nXML-Datei", true},
    };
    for (const auto& expected : labels) {
        auto* label = find<QLabel>(expected.name);
        EXPECT_EQ(label->geometry(), expected.geometry) << expected.name;
        EXPECT_EQ(label->text(), expected.text) << expected.name;
        EXPECT_EQ(label->font().bold(), expected.bold) << expected.name;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << expected.name;
        EXPECT_TRUE(label->isVisible()) << expected.name;
        // Every line is shown whole, whatever the platform's font.
        const QFontMetrics metrics(label->font());
        for (const QString& line : expected.text.split('\n'))
            EXPECT_LE(metrics.horizontalAdvance(line), expected.geometry.width()) << expected.name;
        // There is one more line than line breaks: Label2 has two breaks, so three line heights
        // must fit in 45 pixels, at most 15 each.
        EXPECT_LE(metrics.height() * expected.text.count('\n') + metrics.height(),
            expected.geometry.height())
            << expected.name;
    }

    auto* path = find<QLineEdit>("edtXmlAnac");
    EXPECT_EQ(path->geometry(), QRect(96, 186, 416, 23));
    EXPECT_EQ(path->text(), "");
    EXPECT_TRUE(path->isReadOnly());

    // Button6 starts at 248, the midpoint of 96 and 400, where its neighbours start. The hidden
    // buttons carry an empty rectangle, since their geometry is not compared.
    const struct {
        const char* name;
        QRect geometry;
        QString text;
        bool visible;
    } buttons[] = {
        {"Button3", {520, 184, 27, 25}, "...", true},
        {"Button5", {96, 238, 115, 66}, "View XML", true},
        // The same size as View XML, halfway between it and Exit.
        {"Button6", {248, 238, 115, 66}, "Check XML", true},
        {"Button2", {400, 240, 112, 64}, "Exit", true},
        {"Button1", {}, "View XML old", false},
        {"Button4", {}, "Button4", false},
    };
    for (const auto& expected : buttons) {
        auto* button = find<QPushButton>(expected.name);
        if (expected.visible) {
            EXPECT_EQ(button->geometry(), expected.geometry) << expected.name;
        }
        EXPECT_EQ(button->text(), expected.text) << expected.name;
        EXPECT_EQ(button->isVisible(), expected.visible) << expected.name;
        EXPECT_FALSE(button->isDefault()) << expected.name;
        EXPECT_FALSE(button->autoDefault()) << expected.name;
    }

    auto* bar = find<QProgressBar>("pbCigProcess");
    EXPECT_EQ(bar->geometry(), QRect(96, 215, 408, 20));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->isTextVisible()); // a plain bar, and no text measured at every lot
    EXPECT_TRUE(find<QRadioButton>("rbtEsiti")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("rbtEsiti")->isVisible());
    EXPECT_EQ(find<QRadioButton>("rbtIndice")->text(), "INDICE");
    EXPECT_FALSE(find<QRadioButton>("rbtIndice")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("rbtIndice")->isVisible());
    EXPECT_EQ(window->memOut(), "");

    // Tab walks edtXmlAnac, Exit, "...", View XML, then Check XML beside it.
    QApplication::setActiveWindow(window.get());
    // Focus takes hold only in an active window; otherwise focusWidget() below would be null.
    path->setFocus();
    std::vector<std::string> order = {QApplication::focusWidget()->objectName().toStdString()};
    // Five tabs over five widgets must come back to the path field, which shows that the hidden
    // buttons and radio buttons are skipped.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(order,
        (std::vector<std::string>{
            "edtXmlAnac", "Button2", "Button3", "Button5", "Button6", "edtXmlAnac"}));

    // Typing does not change the path, nor does a click on the banner.
    QTest::keyClicks(path, "typed");
    QTest::mouseClick(image, Qt::LeftButton);
    EXPECT_EQ(path->text(), "");
    window->grab().save(QString::fromStdString((test::outputFolder() / "window.png").string()));
}

TEST_F(WindowTest, ViewWithAnEmptyPathShowsTheErrorBoxAndOkGoesOn)
{
    // The real box takes the recorder's place here, so the click waits until the queued action has
    // answered it.
    desktop().error = realDesktop().error;
    QString shown;
    whenModal([&shown](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = box->windowTitle() + "|" + box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
        box->button(QMessageBox::Ok)->click();
    });
    click("Button5");
    EXPECT_EQ(shown,
        applicationTitle()
            + "|Unable to open file \"\".\n\nPress OK to ignore and risk data corruption.\n"
              "Press Cancel to kill the program.");
    EXPECT_EQ(applicationTitle(), "esiti_window_tests");
    EXPECT_FALSE(window->terminationRequested());
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(informations.empty());
    EXPECT_TRUE(browserPaths.empty());
    EXPECT_TRUE(tempFiles().empty());
    EXPECT_FALSE(find<QProgressBar>("pbCigProcess")->isVisible());
    EXPECT_EQ(find<QLineEdit>("edtXmlAnac")->text(), "");

    // After OK a second try takes the same path again.
    desktop().error = [this](const QString&, const QString& text) {
        // Only the text is kept, without the caption the fixture's recorder puts before it, so
        // that startsWith can test the beginning.
        errors.push_back(text);
        return true;
    };
    click("Button5");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith("Unable to open file \"\"."));
}

TEST_F(WindowTest, TheOpenDialogStartsInTheProgramFolderThenWhereTheLastFileWasChosen)
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const fs::path chosen = test::testData() / "cases" / "complete" / "input.xml";
    QStringList seen;
    // Queues one look at the next dialog, so it is called before each click. The choice and the
    // path are captured by copy because the inner function runs after this one has returned.
    auto inspectAnd = [&seen](bool accept, fs::path file) {
        whenModal([&seen, accept, file](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen << dialog->directory().absolutePath();
            EXPECT_EQ(dialog->nameFilters(), QStringList{"File Esiti (*.xml)"});
            if (accept) {
                acceptFile(dialog, file.string());
            } else {
                dialog->reject();
            }
        });
    };
    auto* path = find<QLineEdit>("edtXmlAnac");
    inspectAnd(true, chosen);
    click("Button3");
    EXPECT_EQ(path->text().toStdString(), chosen.string());
    inspectAnd(false, {});
    click("Button3");
    EXPECT_EQ(path->text().toStdString(), chosen.string()); // cancel keeps the path
    EXPECT_EQ(
        seen, (QStringList{programFolder, QString::fromStdString(chosen.parent_path().string())}));
}

TEST(OpenDialogFolder, TheProgramsOrHomeForASystemFolderThenTheLastChosen)
{
    // Under /usr or /opt the home folder is expected instead of the program's. The case /usrx/bin
    // shows that whole folder names count, not the first letters. A folder chosen last wins over
    // both, even when the program is in /usr/bin.
    const struct {
        const char* program;
        const char* lastChosen;
        QString expected;
    } cases[] = {
        {"/home/anna/esiti/build", "", "/home/anna/esiti/build"},
        {"/usr/bin", "", QDir::homePath()},
        {"/usr/local/bin", "", QDir::homePath()},
        {"/opt/esiti", "", QDir::homePath()},
        {"/usrx/bin", "", "/usrx/bin"},
        {"/usr/bin", "/home/anna/dati", "/home/anna/dati"},
        {"/home/anna/esiti/build", "/srv/dati", "/srv/dati"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openDialogFolder(c.program, c.lastChosen), c.expected) << c.program;
}

TEST_F(WindowTest, AFileNamedAtStartWaitsInThePathField)
{
    window = std::make_unique<TForm1>(QString::fromUtf8("/dati/città è.xml"));
    window->show();
    EXPECT_EQ(find<QLineEdit>("edtXmlAnac")->text(), QString::fromUtf8("/dati/città è.xml"));
    EXPECT_TRUE(informations.empty()); // nothing runs until a button is pressed
    EXPECT_TRUE(tempFiles().empty());

    // A name relative to the current folder stands as its full path, as a chosen one.
    window = std::make_unique<TForm1>("dati.xml");
    EXPECT_EQ(find<QLineEdit>("edtXmlAnac")->text(), QDir::current().absoluteFilePath("dati.xml"));
}

TEST_F(WindowTest, AReportRunShowsProgressThenWritesAndOpensTheReport)
{
    auto* bar = find<QProgressBar>("pbCigProcess");
    std::vector<int> positions;
    std::vector<bool> visibility;
    choosePath(threeLots);
    QTimer sampler;
    // Fires whenever the run handles events. A position is noted only when it changes, the
    // visibility every time.
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (positions.empty() || positions.back() != bar->value())
            positions.push_back(bar->value());
        visibility.push_back(bar->isVisible());
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 3);
    });
    // Both flags start at the opposite of what is expected, so the test also fails if the
    // completion message never comes.
    bool barHiddenAtCompletion = false;
    bool reportExistedAtCompletion = true;
    // The message comes after the bar is hidden and before the report is written, so the file must
    // not exist yet.
    onInformation = [&] {
        sampler.stop();
        barHiddenAtCompletion = !bar->isVisible();
        reportExistedAtCompletion = fs::exists(temp("esitiX.html"));
    };
    sampler.start(0);
    click("Button5");

    // Three lots give three samples, at 0, 1 and 2. No pause for events may follow the last lot
    // before the completion message, or a fourth sample would turn up.
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(visibility, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(informations, (std::vector<QString>{"Elaborazione del file XML completata."}));
    EXPECT_TRUE(barHiddenAtCompletion);
    EXPECT_FALSE(reportExistedAtCompletion);
    EXPECT_TRUE(errors.empty());

    // The run's bytes are WindowRunsTest's; here the window hands on its buffer.
    EXPECT_EQ(window->memOut(), bytesOf("esitiX.html"));
    EXPECT_EQ(browserPaths, (std::vector<std::string>{temp("esitiX.html").string()}));
    // The two pictures differ only in the case of one letter, so this needs a file system that
    // tells them apart.
    EXPECT_EQ(tempFiles(), (std::vector<std::string>{"esitiX.html", "esitiX.jpg", "esitix.jpg"}));
}

TEST_F(WindowTest, DuringARunViewIsIgnoredAndTheDialogWorks)
{
    choosePath(threeLots);
    test::TempDir other;
    const std::string otherPath = other.write("other.xml", "<r/>");
    // Runs inside the click below. The dialog opens within the run, which goes on once the file is
    // accepted.
    atFirstEvents([&] {
        click("Button5"); // ignored: the run goes on alone
        choosePath(otherPath);
    });
    click("Button5");
    EXPECT_EQ(informations.size(), 1u);
    EXPECT_EQ(browserPaths.size(), 1u);
    EXPECT_TRUE(errors.empty()); // the chosen file, not a lot file, waits its turn
    EXPECT_EQ(find<QLineEdit>("edtXmlAnac")->text().toStdString(), otherPath);
}

TEST_F(WindowTest, ExitOrClosingDuringARunEndsItWithoutWriting)
{
    // Both ways of ending read the window pointer when called, so they act on the window built for
    // that round.
    for (const std::function<void()>& end : std::vector<std::function<void()>>{
             [this] { click("Button2"); }, [this] { window->close(); }}) {
        // Each way gets a new window, as the first round leaves its own with the end already
        // requested.
        window = std::make_unique<TForm1>();
        window->show();
        quits = 0;
        choosePath(threeLots);
        atFirstEvents(end);
        click("Button5");
        EXPECT_TRUE(window->terminationRequested());
        EXPECT_EQ(quits, 1);
        EXPECT_TRUE(informations.empty());
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(tempFiles().empty());
    }
}

TEST_F(WindowTest, ExitEndsTheProgram)
{
    click("Button2");
    EXPECT_TRUE(window->terminationRequested());
    EXPECT_EQ(quits, 1);
}

// A declaration and an empty root element, enough for the older view to run without an error.
const std::string matchingEsiti
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<r/>";

TEST_F(WindowTest, TheOlderViewsActionRunsOnlyWithAPath)
{
    // If the action ran, this planted file would not stay alone in the folder: a stylesheet would
    // join it, as in the second half.
    plant("esiti.xml");
    auto* button1 = find<QPushButton>("Button1");
    // Button1 is hidden, so it is pressed through its own click() rather than a simulated mouse.
    button1->click();
    EXPECT_FALSE(window->actViewXML()->isEnabled());
    EXPECT_EQ(tempFiles(), std::vector<std::string>{"esiti.xml"}); // nothing happened
    EXPECT_TRUE(errors.empty());

    test::TempDir inputs;
    choosePath(inputs.write("in.xml", matchingEsiti));
    button1->click();
    EXPECT_TRUE(window->actViewXML()->isEnabled());
    EXPECT_EQ(tempFiles(), (std::vector<std::string>{"esiti.xml", "esiti.xsl"}));
    EXPECT_EQ(browserPaths, std::vector<std::string>{temp("esiti.xml").string()});
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowTest, Button4WithAnEmptyPathClearsWritesTheStylesheetAndFails)
{
    // Unlike Button1, this button goes ahead with an empty path: esiti.xml is gone and only the
    // stylesheet is left once the input fails to open.
    plant("esiti.xml");
    plant("esiti.xsl");
    find<QPushButton>("Button4")->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("|Unable to open file \"\".\n\n")) << errors[0].toStdString();
    EXPECT_EQ(tempFiles(), std::vector<std::string>{"esiti.xsl"});
    EXPECT_TRUE(browserPaths.empty());
}

TEST_F(WindowTest, AnIndiceRunStillDeletesTheEsitiFilesFirst)
{
    // An INDICE run writes only indice files, so the planted ones can vanish only by being
    // deleted.
    plant("esiti.xml");
    plant("esiti.xsl");
    test::TempDir inputs;
    const std::string index = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<indici/>";
    choosePath(inputs.write("index.xml", index));
    find<QRadioButton>("rbtIndice")->setChecked(true);
    find<QPushButton>("Button4")->click();
    EXPECT_EQ(tempFiles(), (std::vector<std::string>{"indice.xml", "indice.xsl"}));
    EXPECT_EQ(browserPaths, std::vector<std::string>{temp("indice.xml").string()});

    // Without a browser the user is told where the copy is.
    browserStarts = false;
    find<QPushButton>("Button4")->click();
    EXPECT_EQ(informations,
        (std::vector<QString>{"Impossibile avviare il browser.\nIl file è stato salvato in:\n"
            + QString::fromStdString(temp("indice.xml").string())}));
}

TEST_F(WindowTest, EndingTheProgramRemovesTheEsitiFilesOnly)
{
    for (const std::function<void()>& end : std::vector<std::function<void()>>{
             [this] { click("Button2"); }, [this] { window->close(); }}) {
        for (const char* name : {"esiti.xml", "esiti.xsl", "indice.xml", "indice.xsl"})
            plant(name);
        end();
        EXPECT_TRUE(window->terminationRequested());
        // Destroyed before the folder is read, so that removal on exit and removal in the
        // destructor both count.
        window.reset();
        EXPECT_EQ(tempFiles(), (std::vector<std::string>{"indice.xml", "indice.xsl"}));
        window = std::make_unique<TForm1>();
    }
}

TEST_F(WindowTest, ExitDuringACheckEndsItWithoutWritingAndRunsWaitTheirTurn)
{
    choosePath(threeLots);
    atFirstEvents([this] {
        click("Button6"); // ignored: the check goes on alone
        click("Button5"); // so is the report
        click("Button2");
    });
    click("Button6");
    EXPECT_TRUE(window->terminationRequested());
    EXPECT_EQ(quits, 1);
    // The presses of Button6 and Button5 must leave no trace: a run of their own would show up as
    // a message or a file.
    EXPECT_TRUE(informations.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(tempFiles().empty());
}

TEST(RealDesktop, TheCompletionBoxIsAnInformationWithOkOnly)
{
    QString text;
    // Queued first, since information() returns only when the box is closed; by then the text has
    // been filled in.
    whenModal([&text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box->windowTitle(), applicationTitle());
        box->button(QMessageBox::Ok)->click();
    });
    realDesktop().information(nullptr, "Elaborazione del file XML completata.");
    EXPECT_EQ(text, "Elaborazione del file XML completata.");
}

} // namespace
} // namespace esiti
