#include "BrowserLauncher.h"

#include "AtomicFile.h"
#include "Error.h"
#include "TemporaryFolder.h"
#include "Utf16.h"

// shellapi.h needs windows.h first: the blank line keeps them in this order.
#include <windows.h>

#include <shellapi.h>

namespace esiti {

namespace {

std::wstring findBrowserWide()
{
    const std::string probe = temporaryFolder() + "dummy.html";
    try {
        writeFileAtomically(probe, "");
    } catch (const Error&) {
        // FindExecutableW then finds nothing, which OpenInBrowser reports.
    }
    wchar_t result[MAX_PATH + 1] = {};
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
