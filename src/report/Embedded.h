#pragma once

#include <cstddef>
#include <string>

namespace esiti {

// The text of a resource embedded at build time (see cmake/Embed.cmake).
inline std::string EmbeddedText(const unsigned char* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace esiti
