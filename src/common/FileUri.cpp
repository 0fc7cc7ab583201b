#include "FileUri.h"

#include "Utf16.h"

#include <cctype>
#include <filesystem>
#include <string_view>

namespace esiti {

namespace {

bool isUriSafe(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    for (char allowed : std::string_view("-._~!$&'()*+,;=:@/")) {
        if (c == static_cast<unsigned char>(allowed))
            return true;
    }
    return false;
}

} // namespace

std::string fileUri(const std::string& path)
{
#ifdef _WIN32
    std::string full = path;
    const bool driveLetter
        = full.size() >= 2 && std::isalpha(static_cast<unsigned char>(full[0])) && full[1] == ':';
    if (!driveLetter && (full.empty() || full[0] != '\\')) {
        std::error_code ignored;
        const auto absolute
            = std::filesystem::absolute(std::filesystem::path(widen(path)), ignored);
        full = narrow(absolute.native());
    }
    for (char& c : full) {
        if (c == '\\')
            c = '/';
    }
    std::string uri = (full.size() >= 2 && full[1] == ':') ? "file:///" : "file://";
#else
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        std::error_code ignored;
        full = std::filesystem::absolute(std::filesystem::path(path), ignored).string();
    }
    std::string uri = "file://";
#endif
    static const char hex[] = "0123456789abcdef";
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
