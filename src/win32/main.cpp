#include "MainWindow.h"
#include "Version.h"

#include "Error.h"
#include "Language.h"
#include "Utf16.h"

#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// A window program has no console of its own: the version goes to its standard
// output where that was redirected (a file, a pipe), else to the console of the
// command prompt that started it.
void printVersion()
{
    const std::string text = "esiti-viewer " ESITI_VERSION_TEXT "\r\n";
    DWORD written = 0;
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const DWORD type
        = output && output != INVALID_HANDLE_VALUE ? GetFileType(output) : FILE_TYPE_UNKNOWN;
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) {
        WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && type != FILE_TYPE_CHAR)
        return;
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return;
    const std::wstring wide = esiti::widen(text);
    WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    CloseHandle(console);
}

} // namespace

// One optional argument: a file whose path fills the path field at start, or
// --version.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    const std::vector<std::string> arguments = esiti::commandLineArguments();
    if (!arguments.empty() && arguments.front() == "--version") {
        printVersion();
        return 0;
    }
    std::wstring path;
    if (!arguments.empty() && !arguments.front().empty()) {
        // The field shows a full path, as after the open dialog.
        std::error_code error;
        const std::filesystem::path given(esiti::widen(arguments.front()));
        const std::filesystem::path full = std::filesystem::absolute(given, error);
        path = (error ? given : full).wstring();
    }
    // The program's own messages speak the user's display language; the form's
    // labels are in both.
    esiti::setLanguage(esiti::languageOfEnvironment());
    try {
        esiti::MainWindow Form1(instance, path, show);
        return Form1.run();
    } catch (const esiti::Error& error) {
        MessageBoxW(
            nullptr, esiti::widen(error.what()).c_str(), L"esiti-viewer", MB_OK | MB_ICONERROR);
        return 1;
    }
}
