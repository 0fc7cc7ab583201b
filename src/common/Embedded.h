#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace esiti {

// A file's bytes built into the program. cmake/Embed.cmake writes each one as
// `esiti::resources::NAME`, with a header "NAME.h" that declares it.
struct EmbeddedFile {
    const unsigned char* data;
    std::size_t size;

    std::string_view bytes() const { return {reinterpret_cast<const char*>(data), size}; }
    std::string text() const { return std::string(bytes()); }
};

} // namespace esiti
