/*
 * Starts a program, waits for its end and gathers its output, exit status, run time and peak
 * memory. runProgram calls the platform's version of run, which reads standard output from a pipe
 * until it closes and only then waits, since a program blocked on a full pipe would never end.
 * Standard error goes to a file in a temporary folder, so there is just one pipe to drain;
 * runProgram reads that file afterwards.
 */
#include "Program.h"

#include "TestFiles.h"

#include <chrono>
#include <stdexcept>

#ifdef _WIN32
#include "Utf16.h"

#include <filesystem>
#include <memory>

#include <windows.h>

#include <psapi.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace esiti::test {

namespace {

#ifdef _WIN32

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// One argument as CommandLineToArgvW and the C runtime split a command line:
// quoted, a quote escaped by a backslash, backslashes doubled before a quote.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character is known: one before a quote becomes
        // three, one before a letter stays one.
        result.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        result += c;
        backslashes = 0;
    }
    // Backslashes at the end stand before the closing quote, which a single one would escape, so
    // they are doubled.
    result.append(2 * backslashes, L'\\');
    return result + L"\"";
}

Handle inheritableFile(const std::string& path)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Checked before the Handle takes it, because INVALID_HANDLE_VALUE is not null and would be
    // closed like a real handle.
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot create " + path);
    return Handle(file);
}

void run(const std::string& program, const std::vector<std::string>& args,
    const std::string& errFile, ProgramRun& result)
{
    const std::wstring application = std::filesystem::absolute(pathOf(program)).wstring();
    std::wstring commandLine = quoted(application);
    for (const std::string& arg : args)
        commandLine += L" " + quoted(widen(arg));
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        throw std::runtime_error("cannot make a pipe");
    const Handle out(readEnd);
    Handle outForChild(writeEnd);
    // CreatePipe made both ends inheritable; the program needs only the write end, so the read end
    // is taken out.
    SetHandleInformation(out.get(), HANDLE_FLAG_INHERIT, 0);
    const Handle err = inheritableFile(errFile);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outForChild.get();
    startup.hStdError = err.get();
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer.
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
            nullptr, &startup, &started))
        throw std::runtime_error("cannot start " + program);
    const Handle process(started.hProcess);
    const Handle thread(started.hThread);
    outForChild.reset(); // the pipe ends when the program's copy closes
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(out.get(), buffer, sizeof buffer, &count, nullptr) && count > 0)
        result.out.append(buffer, count);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.get(), &status);
    result.status = static_cast<int>(status);
    PROCESS_MEMORY_COUNTERS memory{};
    if (GetProcessMemoryInfo(process.get(), &memory, sizeof memory))
        result.peakMemoryMb = static_cast<long>(memory.PeakWorkingSetSize >> 20);
}

#else

void run(const std::string& program, const std::vector<std::string>& args,
    const std::string& errFile, ProgramRun& result)
{
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("cannot make a pipe");
    const pid_t child = fork();
    if (child == 0) {
        // From here to execv this is the child. It leaves through _exit, which does not flush the
        // output buffers copied from the parent, with 126 for a failed redirection and 127 for a
        // failed start.
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || dup2(out[1], 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent's write end must go first, or the read loop would never see the end of the pipe.
    close(out[1]);
    char buffer[4096];
    for (ssize_t count; (count = read(out[0], buffer, sizeof buffer)) > 0;)
        result.out.append(buffer, static_cast<std::size_t>(count));
    close(out[0]);
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    // A program killed by signal 9, for example, gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Linux counts ru_maxrss in kilobytes, and wait4 reports it for this child alone.
    result.peakMemoryMb = usage.ru_maxrss / 1024;
}

#endif

} // namespace

std::string asStandardError(const std::string& text)
{
#ifdef _WIN32
    std::string lines;
    for (char c : text)
        lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return lines;
#else
    return text;
#endif
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args)
{
    const TempDir output;
    ProgramRun result;
    const auto start = std::chrono::steady_clock::now();
    run(program, args, output.file("err"), result);
    // Covers the start, the reading of the output and the wait, but not the reading of the error
    // file.
    result.seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.err = readFile(output.file("err"));
    return result;
}

} // namespace esiti::test
