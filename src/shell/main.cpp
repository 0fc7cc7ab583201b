#include "Language.h"
#include "uMain.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Before Qt, which needs a display: the version is asked for without one.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("esiti-viewer %s\n", ESITI_VERSION);
        return 0;
    }
    QApplication app(argc, argv);
    // Besides Qt's own options, one file to show in the path field.
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0].startsWith('-'))) {
        std::fprintf(stderr, "usage: esiti-viewer [FILE.xml]\n       esiti-viewer --version\n");
        return 2;
    }
    // The program's own messages speak the user's language; the form's labels
    // are in both.
    esiti::setLanguage(esiti::languageOfEnvironment());
    esiti::TForm1 Form1(arguments.value(0));
    Form1.show();
    return app.exec();
}
