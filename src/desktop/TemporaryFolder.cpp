#include "TemporaryFolder.h"

#include <cstdlib>

#ifdef _WIN32
#include "Utf16.h"
#endif

namespace esiti {

namespace {

#ifdef _WIN32
std::string environment(const char* name)
{
    const wchar_t* value = _wgetenv(widen(name).c_str());
    return value ? narrow(value) : "";
}
#else
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}
#endif

} // namespace

std::string temporaryFolder()
{
    std::string folder = environment("TEMP");
    if (folder.empty())
        folder = environment("TMP");
#ifdef _WIN32
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
#else
    if (folder.empty())
        folder = environment("TMPDIR");
    if (folder.empty())
        folder = "/tmp/";
    if (folder.back() != '/')
        folder += '/';
#endif
    return folder;
}

} // namespace esiti
