#include "uMain.h"

#include "ui_uMain.h"

#include "Amount.h"
#include "AtomicFile.h"
#include "CheckPage.h"
#include "Desktop.h"
#include "FileCheck.h"
#include "HandlerCall.h"
#include "NotWellFormedError.h"
#include "ReportAssembly.h"
#include "SpreadsheetExport.h"
#include "TemporaryFolder.h"
#include "Termination.h"

#include <QAction>
#include <QBuffer>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QProgressBar>

#include <climits>

namespace esiti {

namespace {

// The progress of a run on the window's bar. Between lots the window answers
// (once per lot), and a run stops there when the program is ending.
class BarProgress : public ReportProgress {
public:
    explicit BarProgress(QProgressBar& bar)
        : m_bar(bar)
    {
    }

    void BeginLots(std::size_t count) override
    {
        m_bar.setMinimum(0);
        m_bar.setMaximum(static_cast<int>(std::min<std::size_t>(count, INT_MAX)));
        m_bar.setValue(0);
        m_bar.setVisible(true);
    }

    void LotReached(std::size_t index) override
    {
        m_bar.setValue(static_cast<int>(std::min<std::size_t>(index, INT_MAX)));
        answerUser();
    }

    // The bar stays hidden while the file is read; the window answers all the same.
    void stillReading() override { answerUser(); }

private:
    void answerUser()
    {
        QCoreApplication::processEvents();
        if (terminationRequested())
            throw RunAborted();
    }

    QProgressBar& m_bar;
};

bool fitsIn(const QLabel& label, const QFont& font)
{
    const QFontMetrics metrics(font);
    const QStringList lines = label.text().split('\n');
    if (lines.size() * metrics.height() > label.height())
        return false;
    for (const QString& line : lines) {
        if (metrics.horizontalAdvance(line) > label.width())
            return false;
    }
    return true;
}

// The labels' boxes are sized for the fonts of the platform the form was designed
// on. Where the default font is larger, all four labels take the largest common
// size at which every line is shown whole, rather than being cut off.
void fitLabels(const std::initializer_list<QLabel*>& labels)
{
    QFont font = labels.begin()[0]->font();
    for (qreal size = font.pointSizeF(); size >= 6; size -= 0.5) {
        bool all = true;
        for (QLabel* label : labels) {
            QFont candidate = label->font();
            candidate.setPointSizeF(size);
            all = all && fitsIn(*label, candidate);
        }
        if (all) {
            for (QLabel* label : labels) {
                QFont fitted = label->font();
                fitted.setPointSizeF(size);
                label->setFont(fitted);
            }
            return;
        }
    }
}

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

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TForm1>())
    , m_openDialogXML(new QFileDialog(this))
    , m_actViewXML(new QAction("View XML", new QObject(this)))
{
    ui->setupUi(this);
    setObjectName("Form1");
    fitLabels({ui->Label2, ui->Label4, ui->Label3, ui->Label1});
    move(381, 127);
    m_openDialogXML->setObjectName("OpenDialogXML");
    m_openDialogXML->setNameFilter("File Esiti (*.xml)");
    m_openDialogXML->setFileMode(QFileDialog::ExistingFile);
    m_openDialogXML->setAcceptMode(QFileDialog::AcceptOpen);

    auto handle = [this](QPushButton* button, void (TForm1::*handler)()) {
        connect(button, &QPushButton::clicked, this,
            [this, handler] { callHandler([&] { (this->*handler)(); }); });
    };
    handle(ui->Button3, &TForm1::Button3Click);
    handle(ui->Button5, &TForm1::Button5Click);
    handle(ui->Button6, &TForm1::Button6Click);
    handle(ui->Button2, &TForm1::Button2Click);
    handle(ui->Button4, &TForm1::Button4Click);
    connect(ui->Button1, &QPushButton::clicked, this, [this] {
        callHandler([this] {
            Button1Click();
            executeActViewXML();
        });
    });
    m_actViewXML->parent()->setObjectName("ActionList1");
    m_actViewXML->setObjectName("actViewXML");
    connect(m_actViewXML, &QAction::triggered, this,
        [this] { callHandler([this] { actViewXMLExecute(); }); });
    ui->Image1->installEventFilter(this);

    FormCreate();
}

TForm1::~TForm1()
{
    DeleteTempFiles();
}

void TForm1::FormCreate()
{
    ui->edtXmlAnac->setText(QString());
    m_memo1.clear();
    m_memOut.reset();
}

void TForm1::Button3Click()
{
    // Always start from the program's own folder, whatever was chosen before.
    m_openDialogXML->setDirectory(QCoreApplication::applicationDirPath());
    if (m_openDialogXML->exec() == QDialog::Accepted && !m_openDialogXML->selectedFiles().isEmpty())
        ui->edtXmlAnac->setText(m_openDialogXML->selectedFiles().constFirst());
}

void TForm1::Button5Click()
{
    // A run under way keeps the window answering; another one must not start inside it.
    if (m_running)
        return;
    ViewEsitiHtml(ui->edtXmlAnac->text());
}

void TForm1::Button6Click()
{
    if (m_running)
        return;
    checkXml(ui->edtXmlAnac->text());
}

void TForm1::Button2Click()
{
    requestTermination();
}

void TForm1::Image1Click() {}

void TForm1::closeEvent(QCloseEvent* event)
{
    requestTermination();
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->Image1 && event->type() == QEvent::MouseButtonRelease)
        callHandler([this] { Image1Click(); });
    return QWidget::eventFilter(watched, event);
}

void TForm1::ViewEsitiHtml(const QString& path)
{
    const RunningFlag running(m_running);
    m_memo1.clear();
    m_memOut.reset();

    BarProgress progress(*ui->pbCigProcess);
    ReportText report = AssembleReport(path.toStdString(), progress);
    ui->pbCigProcess->setVisible(false);

    desktop().information(this, "Elaborazione del file XML completata.");

    m_memOut = std::move(report);
    const std::string reportPath = temporaryFolder() + "esitiX.html";
    writeFileAtomically(reportPath, reportFilePieces(*m_memOut));
    writeBanner(temporaryFolder());
    showInBrowser(reportPath);
}

void TForm1::checkXml(const QString& path)
{
    const RunningFlag running(m_running);
    m_memo1.clear();

    // The same reading writes the file's workbook, which the page links.
    BarProgress progress(*ui->pbCigProcess);
    CheckPageFindings findings;
    CheckSummary summary;
    std::string workbook = "esitiX.xlsx";
    try {
        ReplacingFile file(temporaryFolder() + workbook);
        summary = writeWorkbook(path.toStdString(), file, progress, {}, &findings);
        file.commit();
    } catch (const NotWellFormedError&) {
        // Such a file has no workbook; its page tells the reader's error.
        workbook.clear();
        findings = CheckPageFindings();
        summary = checkFile(path.toStdString(), findings, progress);
    }
    ui->pbCigProcess->setVisible(false);

    desktop().information(this,
        QString::fromStdString("Verifica completata: " + italianNumber(summary.errors)
            + (summary.errors == 1 ? " errore, " : " errori, ") + italianNumber(summary.warnings)
            + (summary.warnings == 1 ? " avviso." : " avvisi.")));

    const std::string pagePath = temporaryFolder() + "esitiX-verifica.html";
    writeFileAtomically(pagePath, checkPage(path.toStdString(), summary, findings, workbook));
    showInBrowser(pagePath);
}

// Without a browser the user is told where the file is, to open it by hand.
void TForm1::showInBrowser(const std::string& path)
{
    if (!desktop().openInBrowser(path)) {
        desktop().information(this,
            "Impossibile avviare il browser.\nIl file è stato salvato in:\n"
                + QString::fromStdString(path));
    }
}

// The report shows "./esitix.jpg": on a file system that tells cases apart only
// that name finds the picture, so it is written under both names; "esitiX.jpg"
// comes last, so that it is the name left where cases are one.
void TForm1::writeBanner(const std::string& folder) const
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    const QImage banner = ui->Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    if (!banner.save(&buffer, "JPG", 75))
        throw unableToCreate(folder + "esitiX.jpg");
    const std::string_view bytes(jpeg.constData(), static_cast<std::size_t>(jpeg.size()));
    for (const char* name : {"esitix.jpg", "esitiX.jpg"})
        writeFileAtomically(folder + name, bytes);
}

} // namespace esiti
