#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace esiti {

// SHA-256 of bytes given in pieces: what tells a file's content apart from
// another's, whatever its name or date.
class Sha256 {
public:
    // The processor's own SHA instructions when it has them, which hash a large
    // file several times faster; or the portable code everywhere.
    enum class Engine { Best, Portable };
    explicit Sha256(Engine engine = Engine::Best);
    void add(std::string_view bytes);
    // The digest as 64 lower-case hexadecimal digits; the sum is over after it.
    std::string hex();

private:
    void blocks(const unsigned char* bytes, std::size_t count);
    void block(const unsigned char* bytes);

    std::array<std::uint32_t, 8> m_state;
    std::array<unsigned char, 64> m_pending{};
    std::size_t m_pendingSize = 0;
    std::uint64_t m_length = 0;
    bool m_instructions = false;
};

// The SHA-256 of the regular file at `path`, read in pieces. Throws as
// FileBytes does for a file that cannot be read.
std::string fileSha256(const std::string& path);

} // namespace esiti
