/*
 * Turns a file path into a file URI in two steps: the path is made absolute by the platform's own
 * means, then copied byte by byte behind the scheme, with unsafe bytes percent-escaped. Nothing
 * here needs the file to exist.
 */
#include "FileUri.h"

#include "Utf16.h"

#include <filesystem>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace esiti {

namespace {

bool isUriSafe(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    // "/" and ":" stay, so separators and a drive's colon survive; "%", "?" and "#" are absent, so
    // a "%" in a name becomes "%25".
    for (char allowed : std::string_view("-._~!$&'()*+,;=:@/")) {
        if (c == static_cast<unsigned char>(allowed))
            return true;
    }
    return false;
}

#ifdef _WIN32
// Made absolute as the system does it: a UNC path keeps its server and share, a
// path without a drive takes the current one, "." and ".." are resolved.
std::string absolutePath(const std::string& path)
{
    const std::wstring wide = widen(path);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length
            = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return path;
        // On success the length leaves out the terminating null; when the buffer is too small it
        // counts it, so it is never below the buffer's size and serves as the next one.
        if (length < full.size())
            return narrow({full.data(), length});
        full.resize(length);
    }
}
#endif

} // namespace

std::string fileUri(const std::string& path)
{
#ifdef _WIN32
    std::string full = absolutePath(path);
    for (char& c : full) {
        if (c == '\\')
            c = '/';
    }
    // file:///C:/dir/x.xml, or file://server/share/x.xml for \\server\share\x.xml.
    std::string uri = full.starts_with("//") ? "file:" : "file:///";
#else
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        std::error_code ignored;
        full = std::filesystem::absolute(std::filesystem::path(path), ignored).string();
    }
    std::string uri = "file://";
#endif
    static const char hex[] = "0123456789abcdef";
    // Unsigned, so that a byte above 0x7F gives an index from 0 to 15: 0xC3 becomes "%c3", a space
    // "%20".
    for (unsigned char c : full) {
        if (isUriSafe(c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0x0f];
        }
    }
    return uri;
}

} // namespace esiti
