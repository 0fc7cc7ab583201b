/*
 * Ties the form's widgets to the run layer. Clicks pass through m_runs.handle() to a handler,
 * which takes the file from the path field and calls m_runs; m_runs holds this window as its
 * RunWindow, whose methods show progress, process events and ask the user. Boxes, the browser and
 * quitting go on to desktop(), so replacing a service there changes them here.
 */
#include "uMain.h"

#include "ui_uMain.h"

#include "Desktop.h"
#include "LabelFit.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <climits>
#include <string_view>
#include <vector>

namespace esiti {

namespace {

// Measures a label's lines in its own font at a size.
class QtLabelMeasure : public LabelMeasure {
public:
    explicit QtLabelMeasure(const std::vector<QLabel*>& labels)
        : m_labels(labels)
    {
    }

    int lineHeight(std::size_t label, double points) override
    {
        return QFontMetrics(fontAt(label, points)).height();
    }

    int lineWidth(std::size_t label, double points, std::string_view line) override
    {
        // The view need not end in a null character, so its length is passed along.
        return QFontMetrics(fontAt(label, points))
            .horizontalAdvance(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    }

private:
    QFont fontAt(std::size_t label, double points) const
    {
        // Works on a copy: the label keeps its font while sizes are tried, and weight and family
        // are measured as they will be shown.
        QFont font = m_labels[label]->font();
        font.setPointSizeF(points);
        return font;
    }

    // Only a reference: the list must outlive this object, as the parameter of fitLabels() does.
    const std::vector<QLabel*>& m_labels;
};

// All four labels take one size, from the default font's size down, at which
// every line is shown whole (fittedLabelPoints).
void fitLabels(const std::vector<QLabel*>& labels)
{
    std::vector<LabelBox> boxes;
    for (const QLabel* label : labels)
        boxes.push_back({label->text().toStdString(), label->width(), label->height()});
    QtLabelMeasure measure(labels);
    // The first label's size is the starting point for all, so the list must not be empty.
    const double points = fittedLabelPoints(boxes, labels.front()->font().pointSizeF(), measure);
    for (QLabel* label : labels) {
        if (label->font().pointSizeF() == points)
            continue;
        QFont fitted = label->font();
        fitted.setPointSizeF(points);
        label->setFont(fitted);
    }
}

} // namespace

// CustomizeWindowHint drops the default title bar buttons, leaving those named here. The browser
// lambda calls desktop() anew each time, so a service replaced after construction is still used.
// The action's parent is a plain QObject owned by the window, which is given its name below.
TForm1::TForm1(const QString& path, QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TForm1>())
    , m_openDialogXML(new QFileDialog(this))
    , m_actViewXML(new QAction("View XML", new QObject(this)))
    , m_runs(*this, [](const std::string& file) { return desktop().openInBrowser(file); })
{
    // Creates the widgets and gives them their sizes; fitLabels() and the connections below depend
    // on both.
    ui->setupUi(this);
    setObjectName("Form1");
    fitLabels({ui->Label2, ui->Label4, ui->Label3, ui->Label1});
    move(381, 127);
    m_openDialogXML->setObjectName("OpenDialogXML");
    m_openDialogXML->setNameFilter("File Esiti (*.xml)");
    m_openDialogXML->setFileMode(QFileDialog::ExistingFile);
    m_openDialogXML->setAcceptMode(QFileDialog::AcceptOpen);

    // The connection copies the member pointer, because this helper's parameters are gone by the
    // time a click arrives.
    auto handle = [this](QPushButton* button, void (TForm1::*handler)()) {
        connect(button, &QPushButton::clicked, this,
            [this, handler] { m_runs.handle([&] { (this->*handler)(); }); });
    };
    handle(ui->Button3, &TForm1::Button3Click);
    handle(ui->Button5, &TForm1::Button5Click);
    handle(ui->Button6, &TForm1::Button6Click);
    handle(ui->Button2, &TForm1::Button2Click);
    handle(ui->Button4, &TForm1::Button4Click);
    // Triggering the action emits its signal at once, so the action's own m_runs.handle() call
    // runs nested inside this one. With an empty path field the action is disabled and only
    // Button1Click() runs.
    connect(ui->Button1, &QPushButton::clicked, this, [this] {
        m_runs.handle([this] {
            Button1Click();
            executeActViewXML();
        });
    });
    m_actViewXML->parent()->setObjectName("ActionList1");
    m_actViewXML->setObjectName("actViewXML");
    connect(m_actViewXML, &QAction::triggered, this,
        [this] { m_runs.handle([this] { actViewXMLExecute(); }); });
    ui->Image1->installEventFilter(this);

    // Empties the path field, so it has to come before the start path is set.
    FormCreate();
    // A file named when the program was started (as "Open with" does) waits in the
    // field, as its full path like a chosen one; nothing runs until a button is pressed.
    if (!path.isEmpty())
        ui->edtXmlAnac->setText(QFileInfo(path).absoluteFilePath());
}

TForm1::~TForm1()
{
    // The body runs before the members are destroyed, so m_runs can still be used.
    DeleteTempFiles();
}

void TForm1::FormCreate()
{
    ui->edtXmlAnac->setText(QString());
    m_runs.clearBuffers();
}

void TForm1::Button3Click()
{
    m_openDialogXML->setDirectory(
        openDialogFolder(QCoreApplication::applicationDirPath(), m_lastChosenFolder));
    // Cancelling leaves both the field and the remembered folder as they were. constFirst() needs
    // a list that is not empty, hence the second test.
    if (m_openDialogXML->exec() == QDialog::Accepted
        && !m_openDialogXML->selectedFiles().isEmpty()) {
        const QString chosen = m_openDialogXML->selectedFiles().constFirst();
        ui->edtXmlAnac->setText(chosen);
        m_lastChosenFolder = QFileInfo(chosen).absolutePath();
    }
}

void TForm1::Button5Click()
{
    ViewEsitiHtml(ui->edtXmlAnac->text());
}

void TForm1::Button6Click()
{
    checkXml(ui->edtXmlAnac->text());
}

void TForm1::Button2Click()
{
    m_runs.requestTermination();
}

void TForm1::Image1Click() {}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Accepting the event hides the window, but the object in main() lives until the event loop
    // has returned.
    m_runs.requestTermination();
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->Image1 && event->type() == QEvent::MouseButtonRelease)
        m_runs.handle([this] { Image1Click(); });
    // The base class's answer is passed on, so the image still gets its own events.
    return QWidget::eventFilter(watched, event);
}

void TForm1::ViewEsitiHtml(const QString& path)
{
    m_runs.ViewEsitiHtml(path.toStdString());
}

void TForm1::checkXml(const QString& path)
{
    m_runs.checkXml(path.toStdString());
}

void TForm1::showProgress(std::size_t lots)
{
    ui->pbCigProcess->setMinimum(0);
    // The bar counts in int: 3000000000 lots are capped at 2147483647, where a plain cast would
    // turn negative. With 0 lots the range is 0 to 0, which Qt shows as a busy bar.
    ui->pbCigProcess->setMaximum(static_cast<int>(std::min<std::size_t>(lots, INT_MAX)));
    ui->pbCigProcess->setValue(0);
    ui->pbCigProcess->setVisible(true);
}

void TForm1::advanceProgress(std::size_t lot)
{
    ui->pbCigProcess->setValue(static_cast<int>(std::min<std::size_t>(lot, INT_MAX)));
}

void TForm1::hideProgress()
{
    ui->pbCigProcess->setVisible(false);
}

void TForm1::answerUser()
{
    // Delivers waiting events in the middle of a run, so Button2 or the close box can request the
    // end while that run is still on the stack.
    QCoreApplication::processEvents();
}

void TForm1::inform(const std::string& text)
{
    desktop().information(this, QString::fromStdString(text));
}

bool TForm1::askGoOn(const std::string& text)
{
    // The text is shown as it comes; unlike callHandler(), this does not add the wording of
    // errorBoxText().
    return desktop().error(applicationTitle(), QString::fromStdString(text));
}

void TForm1::quit()
{
    desktop().quit();
}

} // namespace esiti
