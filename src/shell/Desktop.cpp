#include "Desktop.h"

#include "BrowserLauncher.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <exception>

namespace esiti {

namespace {

bool terminationRequested = false;

} // namespace

Desktop realDesktop()
{
    Desktop real;
    real.information = [](QWidget* parent, const QString& text) {
        QMessageBox box(
            QMessageBox::Information, ApplicationTitle(), text, QMessageBox::Ok, parent);
        box.exec();
    };
    real.error = [](const QString& caption, const QString& text) {
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
            QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::Ok);
        return box.exec() == QMessageBox::Ok;
    };
    real.openInBrowser = &OpenInBrowser;
    real.quit = [] { QCoreApplication::exit(0); };
    return real;
}

Desktop& desktop()
{
    static Desktop current = realDesktop();
    return current;
}

QString ApplicationTitle()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString ErrorBoxText(const QString& message)
{
    const QString sentence = message.endsWith('.') ? message : message + '.';
    return sentence
        + "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";
}

void CallHandler(const std::function<void()>& handler)
{
    QString message;
    try {
        handler();
        return;
    } catch (const RunAborted&) {
        return;
    } catch (const std::bad_alloc&) {
        message = "Out of memory";
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    }
    if (!desktop().error(ApplicationTitle(), ErrorBoxText(message)))
        RequestTermination();
}

void RequestTermination()
{
    terminationRequested = true;
    desktop().quit();
}

bool TerminationRequested()
{
    return terminationRequested;
}

void ResetTermination()
{
    terminationRequested = false;
}

} // namespace esiti
