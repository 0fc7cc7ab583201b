/*
 * Picks the temporary folder from the environment, TEMP before TMP, and ends it in a separator so
 * that callers can append a file name directly. On Windows the result stays empty when neither is
 * set; elsewhere TMPDIR and then /tmp/ follow.
 */
#include "TemporaryFolder.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace esiti {

namespace {

#ifdef _WIN32
std::string environment(const wchar_t* name)
{
    const wchar_t* value = _wgetenv(name);
    if (!value || !*value)
        return {};
    // Length -1 means up to the terminator, which is then counted too: "C:\T" gives 5, and the
    // resize below cuts it to 4.
    const int length = WideCharToMultiByte(CP_UTF8, 0, value, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, value, -1, utf8.data(), length, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(length) - 1);
    return utf8;
}
#define ESITI_ENV(name) environment(L##name)
#else
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    // A std::string must not be built from null; unset and empty thus look alike to the caller.
    return value ? value : "";
}
#define ESITI_ENV(name) environment(name)
#endif

} // namespace

std::string TemporaryFolder()
{
    std::string folder = ESITI_ENV("TEMP");
    if (folder.empty())
        folder = ESITI_ENV("TMP");
#ifdef _WIN32
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
#else
    if (folder.empty())
        folder = ESITI_ENV("TMPDIR");
    if (folder.empty())
        folder = "/tmp/";
    if (folder.back() != '/')
        folder += '/';
#endif
    return folder;
}

} // namespace esiti
