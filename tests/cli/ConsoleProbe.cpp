// Run on a console (under Wine, in a pseudo-terminal): shows that esiti-report
// writes characters to a console and bytes to a file. Usage:
//   esiti-console-probe ESITI-REPORT.EXE RESULT.txt ARGUMENT...
// Runs esiti-report with the arguments twice, first with standard output and
// standard error on this console, then with both redirected to files; reads the
// console's buffer back and compares it with the files' text. RESULT.txt gets
// what the console shows, in UTF-8. Exit status 0 when they agree.
#include "ConsoleText.h"
#include "Utf16.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <windows.h>

namespace {

using esiti::narrow;
using esiti::widen;

int fail(const std::string& message)
{
    std::fprintf(stderr, "esiti-console-probe: %s\n", message.c_str());
    return 1;
}

// Starts the command and waits for it; with `files`, standard output and
// standard error go into those, else to the console the probe runs on.
bool run(const std::wstring& commandLine, const std::vector<std::string>& files = {})
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::vector<HANDLE> handles;
    if (!files.empty()) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        for (const std::string& file : files)
            handles.push_back(CreateFileW(widen(file).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = handles[0];
        startup.hStdError = handles[1];
    }
    std::wstring line = commandLine;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, !files.empty(), 0,
        nullptr, nullptr, &startup, &process);
    for (HANDLE handle : handles)
        CloseHandle(handle);
    if (!started)
        return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

std::string bytesOf(const std::string& file)
{
    std::ifstream in(std::filesystem::path(widen(file)), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The characters but for blanks and line ends: the console breaks long lines
// where its width ends and pads rows with blanks.
std::u16string printed(std::u16string_view text)
{
    std::u16string characters;
    for (char16_t c : text) {
        if (c != u' ' && c != u'\r' && c != u'\n')
            characters += c;
    }
    return characters;
}

} // namespace

int main()
{
    const std::vector<std::string> args = esiti::commandLineArguments();
    if (args.size() < 3)
        return fail("usage: esiti-console-probe ESITI-REPORT.EXE RESULT.txt ARGUMENT...");
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    if (esiti::textPathOf(console) != esiti::TextPath::Console)
        return fail("standard output is not a console here");

    std::wstring commandLine;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i != 1)
            commandLine += L"\"" + widen(args[i]) + L"\" ";
    }

    // An empty buffer from its first row, so that what is read back is the program's alone.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info))
        return fail("the console's size is unknown");
    const DWORD cells = DWORD(info.dwSize.X) * DWORD(info.dwSize.Y);
    DWORD count = 0;
    FillConsoleOutputCharacterW(console, L' ', cells, COORD{0, 0}, &count);
    SetConsoleCursorPosition(console, COORD{0, 0});

    if (!run(commandLine))
        return fail("esiti-report could not be started");
    GetConsoleScreenBufferInfo(console, &info);
    const DWORD shownCells = DWORD(info.dwSize.X) * DWORD(info.dwCursorPosition.Y + 1);
    std::wstring shown(shownCells, L' ');
    ReadConsoleOutputCharacterW(console, shown.data(), shownCells, COORD{0, 0}, &count);
    shown.resize(count);

    const std::string result = args[1];
    const std::string out = result + ".out", err = result + ".err";
    if (!run(commandLine, {out, err}))
        return fail("esiti-report could not be started");
    // The files hold UTF-8; the console showed standard error's text after
    // standard output's.
    const std::string bytes = bytesOf(out) + bytesOf(err);

    std::string rows;
    for (std::size_t row = 0; row * info.dwSize.X < shown.size(); ++row) {
        std::wstring text = shown.substr(row * info.dwSize.X, info.dwSize.X);
        text.erase(text.find_last_not_of(L' ') + 1);
        rows += narrow(text) + "\n";
    }
    std::ofstream(std::filesystem::path(widen(result)), std::ios::binary) << rows;

    const std::u16string expected = printed(esiti::utf8ToUtf16(bytes));
    const std::u16string read = printed(std::u16string(shown.begin(), shown.end()));
    if (expected.find_first_of(u"\u00e0\u00e8\u00ab\u00bb") == std::u16string::npos)
        return fail("the output has no accented letter to show");
    if (read != expected)
        return fail("the console shows other characters than the files hold (see " + result + ")");
    return 0;
}
