#include "TemporaryFolder.h"

#include "Error.h"
#include "FileSystem.h"

#include <cstdlib>

#ifdef _WIN32
#include "Utf16.h"

#include <windows.h>
#else
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace esiti {

namespace {

#ifdef _WIN32
std::string environment(const char* name)
{
    const wchar_t* value = _wgetenv(widen(name).c_str());
    return value ? narrow(value) : "";
}

// The system's own temporary folder, ending in a backslash; "" when it has none.
std::string systemTemporaryFolder()
{
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    return length > 0 && length <= MAX_PATH ? narrow({folder, length}) : "";
}
#else
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The user's own cache folder for the program, made (readable by the user
// alone) when missing: $XDG_CACHE_HOME/esiti-viewer, else ~/.cache/esiti-viewer.
std::string perUserFolder()
{
    std::string base = environment("XDG_CACHE_HOME");
    if (base.empty() || base[0] != '/') {
        std::string home = environment("HOME");
        if (home.empty()) {
            const passwd* user = getpwuid(getuid());
            home = user && user->pw_dir ? user->pw_dir : "";
        }
        base = home + "/.cache";
    }
    // Failures show when the report cannot be written into the folder.
    ::mkdir(base.c_str(), 0700);
    const std::string folder = base + "/esiti-viewer";
    ::mkdir(folder.c_str(), 0700);
    return folder;
}
#endif

// A folder the user named that is not there yet is made, readable by the user
// alone, as the advice for sandboxed browsers expects. Failures show when the
// report cannot be written into it.
void makeNamedFolder(const std::string& folder)
{
    try {
        if (!folder.empty())
            makeFolders(folder, true);
    } catch (const Error&) {
    }
}

} // namespace

std::string temporaryFolder()
{
    std::string folder = environment("TEMP");
    if (folder.empty())
        folder = environment("TMP");
#ifdef _WIN32
    makeNamedFolder(folder);
    if (folder.empty())
        folder = systemTemporaryFolder();
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
#else
    if (folder.empty())
        folder = environment("TMPDIR");
    makeNamedFolder(folder);
    // Not the shared /tmp: there the first user's files could not be replaced by
    // anyone else's run.
    if (folder.empty())
        folder = perUserFolder();
    if (folder.back() != '/')
        folder += '/';
#endif
    return folder;
}

} // namespace esiti
