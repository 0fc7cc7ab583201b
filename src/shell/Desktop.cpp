/*
 * Builds the real desktop services and holds the single set in use. Callers reach it through
 * desktop(), which returns a reference, so a member replaced there serves later calls too.
 */
#include "Desktop.h"

#include "BrowserLauncher.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace esiti {

Desktop realDesktop()
{
    Desktop real;
    real.information = [](QWidget* parent, const QString& text) {
        QMessageBox box(
            QMessageBox::Information, applicationTitle(), text, QMessageBox::Ok, parent);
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
    // Made at the first call, so no order of static initialisation matters.
    static Desktop current = realDesktop();
    return current;
}

QString openDialogFolder(const QString& programFolder, const QString& lastChosenFolder)
{
    if (!lastChosenFolder.isEmpty())
        return lastChosenFolder;
    for (const char* system : {"/usr/", "/bin/", "/sbin/", "/opt/", "/snap/", "/app/"}) {
        // The added slash lets the folder itself match but not a longer name: "/opt" becomes
        // "/opt/" and matches, "/optional" becomes "/optional/" and does not.
        if ((programFolder + '/').startsWith(system))
            return QDir::homePath();
    }
    return programFolder;
}

QString applicationTitle()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace esiti
