#pragma once

#ifdef _WIN32

#include <string>

#include <windows.h>

namespace esiti {

// A UTF-8 path as Windows' wide calls take it; "" when it is not valid UTF-8.
inline std::wstring WidePath(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int length = MultiByteToWideChar(
        CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
        wide.data(), length);
    return wide;
}

} // namespace esiti

#endif
