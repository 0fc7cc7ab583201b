// Runs the browser launcher once in a process of its own, since GIO reads the
// MIME associations once per process: prints FindBrowser's answer, then opens
// the file given as the only argument. Exit status 0 when the browser started,
// 3 when not.
#include "BrowserLauncher.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::cout << esiti::FindBrowser() << std::endl;
    return esiti::OpenInBrowser(argv[1]) ? 0 : 3;
}
