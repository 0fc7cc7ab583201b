/*
 * Looks up the program that opens HTML files and starts it on a given file. The lookup asks the
 * shell about a probe file in the temporary folder, and both public functions share it. Windows is
 * called in UTF-16 while callers pass and receive UTF-8, so text is converted at this border. An
 * empty result stands for no browser found.
 */
#include "BrowserLauncher.h"

#include "AtomicFile.h"
#include "Error.h"
#include "TemporaryFolder.h"

#include <shellapi.h>
#include <windows.h>

namespace esiti {

namespace {

std::wstring widen(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    // A null buffer makes this call return only the length needed. The size is passed explicitly,
    // so no terminator is counted.
    const int length
        = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(
        CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string narrow(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int length = WideCharToMultiByte(
        CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length,
        nullptr, nullptr);
    return utf8;
}

std::wstring findBrowserWide()
{
    // FindExecutableW goes by an existing file, so an empty one with the right extension is
    // written first.
    const std::string probe = TemporaryFolder() + "dummy.html";
    try {
        WriteFileAtomically(probe, "");
    } catch (const Error&) {
        // FindExecutableW then finds nothing, which OpenInBrowser reports.
    }
    wchar_t result[MAX_PATH + 1] = {};
    // Both shell calls return a value above 32 on success; lower values are error codes.
    if (reinterpret_cast<INT_PTR>(FindExecutableW(widen(probe).c_str(), L"", result)) <= 32)
        return {};
    return result;
}

} // namespace

std::string FindBrowser()
{
    return narrow(findBrowserWide());
}

bool OpenInBrowser(const std::string& path)
{
    const std::wstring browser = findBrowserWide();
    if (browser.empty())
        return false;
    // Quoted, so a path with blanks reaches the browser as one argument.
    const std::wstring parameters = L"\"" + widen(path) + L"\"";
    const auto result = ShellExecuteW(
        nullptr, L"open", browser.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace esiti
