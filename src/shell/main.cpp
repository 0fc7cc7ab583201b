#include "uMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    esiti::TForm1 Form1;
    Form1.show();
    return app.exec();
}
