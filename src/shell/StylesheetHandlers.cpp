// The window's handlers for the older stylesheet view; part of TForm1.
#include "uMain.h"

#include "ui_uMain.h"

#include <QAction>

namespace esiti {

void TForm1::ViewXmlWithStylesheet()
{
    const ViewMode mode = ui->rbtIndice->isChecked() ? ViewMode::Indice : ViewMode::Esiti;
    m_runs.ViewXmlWithStylesheet(mode, ui->edtXmlAnac->text().toStdString());
}

void TForm1::DeleteTempFiles()
{
    m_runs.DeleteTempFiles();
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
