/*
 * Takes web addresses apart, resolves links against a base, and derives a file path on disk from
 * the parts. parseAddress() lowers scheme and host, drops the fragment and the scheme's own port
 * and folds dot segments, so spellings that differ only in these come out the same.
 * resolveAddress() rebuilds a full address from a relative path and hands it back to
 * parseAddress(); localPathOf() expects such a parsed address and cleans its path one segment at a
 * time. Calls share no state, and a refused address is an empty optional.
 */
#include "Address.h"

#include "Sha256.h"

#include <algorithm>
#include <array>
#include <vector>

namespace esiti {

namespace {

// Changes ASCII letters only and ignores the locale, so the bytes of a UTF-8 character pass
// through as they are.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lower);
    return result;
}

// Returns -1 for a character that is no hex digit, which safePart() tests before it decodes an
// escape.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The path without "." and ".." segments, as a browser makes it.
std::string withoutDotSegments(std::string_view path)
{
    // The segments form a stack: ".." takes the last one off and does nothing at the root, so
    // "/a/../../b" becomes "/b".
    std::vector<std::string_view> kept;
    std::size_t at = 1; // after the leading "/"
    bool folderEnd = false;
    // The bound is <= so that a path ending in "/" yields one last empty segment, which gives the
    // slash back: "/a/" keeps "a" and "" and comes out as "/a/".
    while (at <= path.size()) {
        std::size_t next = path.find('/', at);
        if (next == std::string_view::npos)
            next = path.size();
        const std::string_view segment = path.substr(at, next - at);
        // A dot segment at the very end names a folder, so the result needs a closing slash:
        // "/a/b/.." gives "/a/", not "/a".
        folderEnd = next < path.size() ? false : segment == "." || segment == "..";
        if (segment == "..") {
            if (!kept.empty())
                kept.pop_back();
        } else if (segment != ".") {
            kept.push_back(segment);
            folderEnd = false;
        }
        at = next + 1;
    }
    std::string result;
    for (const std::string_view segment : kept)
        result += "/" + std::string(segment);
    // With nothing kept the path is still "/", as resolveAddress() and localPathOf() count on a
    // leading slash.
    if (result.empty() || folderEnd)
        result += "/";
    return result;
}

// `digits` counts hex characters, so 12 of them hold 48 bits of the hash.
std::string shortHash(std::string_view text, std::size_t digits)
{
    Sha256 sum;
    sum.add(text);
    return sum.hex().substr(0, digits);
}

bool isDeviceName(std::string_view name)
{
    // The name up to its first dot decides, since Windows reserves "con.xml" as well as "con".
    const std::string stem = lowered(name.substr(0, name.find('.')));
    static constexpr std::array<std::string_view, 4> plain{"con", "prn", "aux", "nul"};
    if (std::find(plain.begin(), plain.end(), stem) != plain.end())
        return true;
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt"))
        && stem[3] >= '0' && stem[3] <= '9';
}

// The extension of a name, ".xml", when it is short and plain; else empty.
std::string_view extensionOf(std::string_view name)
{
    // At most seven characters may follow the dot, and a dot at the very start opens no extension:
    // "a.xml" gives ".xml", ".xml" gives nothing. The result points into `name` and is good only
    // while that string is unchanged.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot > 8)
        return {};
    const std::string_view extension = name.substr(dot);
    const bool plain = std::all_of(extension.begin() + 1, extension.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    return plain ? extension : std::string_view();
}

// The longest start of `text` of at most `bytes` that does not cut a UTF-8 character.
std::string_view utf8Start(std::string_view text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    // Bytes of the form 10xxxxxx continue a character. While the first byte to be cut off is one
    // of them the cut moves back, so it ends up before the character's lead byte.
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        --bytes;
    return text.substr(0, bytes);
}

// Both limits count bytes, not characters: this one for a single segment, the next for the whole
// path.
constexpr std::size_t longestPart = 80;
constexpr std::size_t longestPath = 200;

// One segment of an address's path as a file or folder name.
std::string safePart(std::string_view segment)
{
    std::string name;
    for (std::size_t at = 0; at < segment.size(); ++at) {
        // An escape needs two hex digits after the "%"; one that is cut short or malformed stays
        // as literal text.
        const bool escape = segment[at] == '%' && at + 2 < segment.size() + 0
            && hexDigit(segment[at + 1]) >= 0 && hexDigit(segment[at + 2]) >= 0;
        char c = segment[at];
        if (escape) {
            c = static_cast<char>(hexDigit(segment[at + 1]) * 16 + hexDigit(segment[at + 2]));
            at += 2;
        }
        // The test runs on the decoded character, so "%2F" becomes "_" and cannot add a folder
        // level.
        const unsigned char u = static_cast<unsigned char>(c);
        const bool refused = u < 0x20 || u == 0x7F
            || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
        name += refused ? '_' : c;
    }
    // Windows drops trailing dots and blanks; "." and ".." are no names.
    for (std::size_t at = name.size(); at > 0 && (name[at - 1] == '.' || name[at - 1] == ' ');)
        name[--at] = '_';
    if (name.empty())
        return "_";
    // Comes after the decoding, because "%63on" is "con" too; both end as "_con".
    if (isDeviceName(name))
        name.insert(0, "_");
    if (name.size() > longestPart) {
        // The 16 bytes held back cover "~" and 12 hash digits. With ".xml" the start has at most
        // 80 - 16 - 4 = 60 bytes and the name at most 60 + 1 + 12 + 4 = 77. The hash is of the
        // whole name, so long names with the same start still differ.
        const std::string_view extension = extensionOf(name);
        name = std::string(utf8Start(name, longestPart - 16 - extension.size())) + "~"
            + shortHash(name, 12) + std::string(extension);
    }
    return name;
}

} // namespace

std::string Address::text() const
{
    std::string result = scheme + "://" + host;
    if (!port.empty())
        result += ":" + port;
    result += path;
    if (!query.empty())
        result += "?" + query;
    return result;
}

std::optional<Address> parseAddress(std::string_view text)
{
    for (const char c : text) {
        // Without the cast, bytes above 0x7F would be negative where char is signed, and would be
        // refused as control characters.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F)
            return std::nullopt;
    }
    const std::size_t colon = text.find("://");
    if (colon == std::string_view::npos)
        return std::nullopt;
    Address address;
    address.scheme = lowered(text.substr(0, colon));
    if (address.scheme != "http" && address.scheme != "https")
        return std::nullopt;
    text.remove_prefix(colon + 3);
    text = text.substr(0, text.find('#'));
    const std::size_t authorityEnd = text.find_first_of("/?");
    const std::string_view authority = text.substr(0, authorityEnd);
    text = authorityEnd == std::string_view::npos ? std::string_view() : text.substr(authorityEnd);
    // Names and passwords in an address are not sent anywhere.
    if (authority.find('@') != std::string_view::npos)
        return std::nullopt;
    std::string_view host = authority;
    std::string_view port;
    // An IPv6 address holds colons itself, so its port is looked for only after the "]". The
    // brackets stay part of the host.
    if (host.starts_with("[")) {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        port = host.substr(close + 1);
        host = host.substr(0, close + 1);
        if (!port.empty() && !port.starts_with(":"))
            return std::nullopt;
        port = port.empty() ? port : port.substr(1);
    } else if (const std::size_t portColon = host.rfind(':'); portColon != std::string_view::npos) {
        port = host.substr(portColon + 1);
        host = host.substr(0, portColon);
    }
    if (host.empty() || port.size() > 5
        || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    address.host = lowered(host);
    const bool ownPort = (address.scheme == "http" && port == "80")
        || (address.scheme == "https" && port == "443");
    address.port = ownPort ? std::string() : std::string(port);
    const std::size_t question = text.find('?');
    address.path = withoutDotSegments(
        text.substr(0, question).empty() ? std::string_view("/") : text.substr(0, question));
    if (question != std::string_view::npos)
        address.query = std::string(text.substr(question + 1));
    return address;
}

// Tries the forms from the most explicit to the least: own scheme, "//host", a bare host name,
// then relative to `base`. The order matters, since the last form would take the others for plain
// paths.
std::optional<Address> resolveAddress(const Address& base, std::string_view link)
{
    while (!link.empty() && (link.front() == ' ' || link.front() == '\t'))
        link.remove_prefix(1);
    while (!link.empty() && (link.back() == ' ' || link.back() == '\t'))
        link.remove_suffix(1);
    link = link.substr(0, link.find('#'));
    const std::size_t scheme = link.find(':');
    const std::size_t firstSlash = link.find_first_of("/?");
    // A colon ends a scheme only before the first "/" or "?", so "a/b:c.xml" stays relative. A
    // link such as "mailto:x" ends here, as parseAddress() refuses it.
    if (scheme != std::string_view::npos && scheme < firstSlash)
        return parseAddress(link);
    if (link.starts_with("//"))
        return parseAddress(base.scheme + ":" + std::string(link));
    // Many indexes list "www.body.it/path/file.xml" without its scheme: a first
    // part that is a host name, not a file's, is taken for one.
    const std::size_t slash = link.find('/');
    if (slash != std::string_view::npos && !link.starts_with(".")) {
        const std::string_view first = link.substr(0, slash);
        const std::size_t dot = first.rfind('.');
        const std::string ending
            = dot == std::string_view::npos ? "" : lowered(first.substr(dot + 1));
        const bool letters = ending.size() >= 2 && ending.size() <= 6
            && std::all_of(
                ending.begin(), ending.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        const bool fileEnding = ending == "xml" || ending.starts_with("htm") || ending == "php"
            || ending.starts_with("asp") || ending == "jsp";
        if (letters && !fileEnding && first.find('.') != 0)
            return parseAddress(base.scheme + "://" + std::string(link));
    }
    Address result = base;
    // An empty link, or one that was just a fragment, means the base itself, query included.
    if (link.empty())
        return result;
    if (link.starts_with("?")) {
        result.query = std::string(link.substr(1));
        return result;
    }
    const std::size_t question = link.find('?');
    const std::string_view path = link.substr(0, question);
    result.query = question == std::string_view::npos ? std::string()
                                                      : std::string(link.substr(question + 1));
    if (path.starts_with("/")) {
        result.path = std::string(path);
    } else {
        // The base's file name is dropped: "../b.xml" against "/a/i/index.xml" gives
        // "/a/i/../b.xml", which parseAddress() folds to "/a/b.xml".
        result.path = base.path.substr(0, base.path.rfind('/') + 1) + std::string(path);
    }
    return parseAddress(result.text());
}

std::string localPathOf(const Address& address)
{
    std::string host = safePart(address.host);
    // A colon is refused in file names, so port 8080 gives the folder "host_8080".
    if (!address.port.empty())
        host += "_" + address.port;
    std::vector<std::string> parts;
    std::string_view path = address.path;
    std::size_t at = 1;
    while (at <= path.size()) {
        std::size_t next = path.find('/', at);
        if (next == std::string_view::npos)
            next = path.size();
        const std::string_view segment = path.substr(at, next - at);
        if (!segment.empty())
            parts.push_back(safePart(segment));
        at = next + 1;
    }
    if (address.path.ends_with("/") || parts.empty())
        parts.push_back("index");
    std::string& name = parts.back();
    // The hash goes before the extension, so "list.xml" with a query becomes "list~", 12 digits
    // and ".xml".
    if (!address.query.empty()) {
        const std::string_view extension = extensionOf(name);
        name = name.substr(0, name.size() - extension.size()) + "~" + shortHash(address.query, 12)
            + std::string(extension);
    }
    std::string result = host;
    for (const std::string& part : parts)
        result += "/" + part;
    // Too long as a whole: the folders are given up for one name directly under the host, made
    // from the hash of the full address. With ".xml" it has 1 + 32 + 4 = 37 characters.
    if (result.size() > longestPath) {
        const std::string extension(extensionOf(parts.back()));
        result = host + "/~" + shortHash(address.text(), 32) + extension;
    }
    return result;
}

} // namespace esiti
