#include "Cli.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include "Utf16.h"

#include <fcntl.h>
#include <io.h>
#define isatty _isatty
#define STDERR_FILENO 2
#else
#include <unistd.h>
#endif

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv)
{
#ifdef _WIN32
    // The report's CR LF must reach the file as they are.
    _setmode(_fileno(stdout), _O_BINARY);
    const std::vector<std::string> args = esiti::commandLineArguments();
#else
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
#endif
    std::ios::sync_with_stdio(false);
    return esiti::runCli(args, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}
