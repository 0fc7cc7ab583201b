// The window's handlers for the older stylesheet view; part of TForm1.
#include "uMain.h"

#include "ui_uMain.h"

#include "StylesheetView.h"
#include "TemporaryFolder.h"

#include <QAction>
#include <QFile>

namespace esiti {

void TForm1::ViewXmlWithStylesheet()
{
    const ViewMode mode = ui->rbtIndice->isChecked() ? ViewMode::Indice : ViewMode::Esiti;
    const std::string path = ui->edtXmlAnac->text().toStdString();
    DeleteTempFiles();
    showInBrowser(writeStylesheetView(mode, path, temporaryFolder()));
}

void TForm1::DeleteTempFiles()
{
    // Whatever the outcome: a file that stays is replaced by the next run. Through Qt,
    // which takes the UTF-8 path whole on Windows too (std::remove would read it in
    // the ANSI code page there).
    QFile::remove(QString::fromStdString(temporaryFolder() + "esiti.xsl"));
    QFile::remove(QString::fromStdString(temporaryFolder() + "esiti.xml"));
}

void TForm1::Button1Click() {}

void TForm1::Button4Click()
{
    ViewXmlWithStylesheet();
}

void TForm1::actViewXMLExecute()
{
    ViewXmlWithStylesheet();
}

void TForm1::actViewXMLUpdate()
{
    m_actViewXML->setEnabled(!ui->edtXmlAnac->text().isEmpty());
}

void TForm1::executeActViewXML()
{
    actViewXMLUpdate();
    m_actViewXML->trigger(); // does nothing while disabled
}

} // namespace esiti
