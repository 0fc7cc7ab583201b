#pragma once

#include <string>
#include <vector>

namespace esiti::test {

struct ProgramRun {
    int status = -1; // the exit status; 128 + the signal's number for one killed
    std::string out; // standard output, a pipe
    std::string err; // standard error, a file
    double seconds = 0;
    long peakMemoryMb = 0;
};

// `text` as a program's standard error holds it: Windows keeps that stream as
// text, every line ended by CR LF.
std::string asStandardError(const std::string& text);

// Runs `program` with `args`, each of which reaches it as one argument whatever
// blanks, quotes or accents it holds (UTF-8), and waits for it to end.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args);

} // namespace esiti::test
