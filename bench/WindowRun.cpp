// "View XML" in the real window, on Qt's offscreen platform, with the completion
// box confirmed at once and no browser started: what the benchmark times and
// measures beside esiti-report on the same file.
//   esiti-window-run FILE.xml FOLDER     writes esitiX.html and its pictures into FOLDER
#include "Desktop.h"
#include "uMain.h"

#include <QApplication>

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "Usage: esiti-window-run FILE.xml FOLDER\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TEMP", argv[2]);
    QApplication app(argc, argv);
    int status = 0;
    esiti::desktop().information = [](QWidget*, const QString&) {};
    esiti::desktop().openInBrowser = [](const std::string&) { return true; };
    esiti::TForm1 window;
    window.show();
    try {
        window.ViewEsitiHtml(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        status = 1;
    }
    return status;
}
