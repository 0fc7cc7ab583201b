/*
 * Unpacks a zip archive held in memory into a map from entry name to bytes. It finds the end
 * record, follows the central directory from there, and for each entry jumps to the local header
 * to reach the data, which it copies or inflates. The first inconsistency gives up the whole
 * archive, so a caller gets no partial result.
 */
#include "ZipArchive.h"

#include <zlib.h>

#include <cstdint>

namespace esiti::test {

namespace {

// Reads a little-endian number by starting at its last byte: 0x34 0x12 gives 0x12, then 0x1234.
// The caller checks the range beforehand, and `size` is at most 4.
std::uint32_t little(std::string_view bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::optional<std::string> inflated(std::string_view packed, std::size_t size)
{
    std::string out(size, '\0');
    z_stream stream{};
    // Negative window bits select raw deflate: zip entries carry no zlib header or checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // One call is enough because the output buffer already has the full size the directory states;
    // data that unpacks to more or less is refused below.
    const int status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (status != Z_STREAM_END || stream.total_out != size)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<std::map<std::string, std::string>> unzip(std::string_view archive)
{
    // The end of central directory record, the last one in the file.
    const std::size_t end = archive.rfind(std::string_view("PK\x05\x06", 4));
    if (end == std::string_view::npos || end + 22 > archive.size())
        return std::nullopt;
    const std::uint32_t entries = little(archive, end + 10, 2);
    std::size_t at = little(archive, end + 16, 4);
    std::map<std::string, std::string> parts;
    for (std::uint32_t i = 0; i < entries; ++i) {
        if (at + 46 > archive.size() || archive.substr(at, 4) != std::string_view("PK\x01\x02", 4))
            return std::nullopt;
        const std::uint32_t method = little(archive, at + 10, 2);
        const std::uint32_t packedSize = little(archive, at + 20, 4);
        const std::uint32_t size = little(archive, at + 24, 4);
        const std::uint32_t nameLength = little(archive, at + 28, 2);
        const std::uint32_t extraLength = little(archive, at + 30, 2);
        const std::uint32_t commentLength = little(archive, at + 32, 2);
        const std::uint32_t local = little(archive, at + 42, 4);
        if (at + 46 + nameLength > archive.size() || local + 30 > archive.size())
            return std::nullopt;
        const std::string name(archive.substr(at + 46, nameLength));
        // The local header repeats the name and extra lengths, and its extra field may differ from
        // the directory's, so its own are used. With the header at 0, a name of 5 and no extra,
        // the data starts at 35.
        const std::size_t data
            = local + 30 + little(archive, local + 26, 2) + little(archive, local + 28, 2);
        if (data + packedSize > archive.size())
            return std::nullopt;
        const std::string_view packed = archive.substr(data, packedSize);
        std::optional<std::string> bytes;
        if (method == 0 && packedSize == size)
            bytes = std::string(packed);
        else if (method == 8)
            bytes = inflated(packed, size);
        // A name that occurs twice also fails, as emplace does not insert it again.
        if (!bytes || !parts.emplace(name, std::move(*bytes)).second)
            return std::nullopt;
        at += 46 + nameLength + extraLength + commentLength;
    }
    return parts;
}

} // namespace esiti::test
