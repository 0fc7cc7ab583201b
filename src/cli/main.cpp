#include "Cli.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include "ConsoleText.h"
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
    std::ios::sync_with_stdio(false);
    const bool showProgress = isatty(STDERR_FILENO) != 0;
#ifdef _WIN32
    // The report's CR LF must reach a file as they are.
    _setmode(_fileno(stdout), _O_BINARY);
    const std::vector<std::string> args = esiti::commandLineArguments();
    // A console shows text in its own code page unless it is given characters.
    esiti::StandardStream out(esiti::StandardStream::StandardOutput, std::cout);
    esiti::StandardStream err(esiti::StandardStream::StandardError, std::cerr);
    return esiti::runCli(args, out.stream(), err.stream(), showProgress);
#else
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return esiti::runCli(args, std::cout, std::cerr, showProgress);
#endif
}
