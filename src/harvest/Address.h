#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace esiti {

// An http: or https: address taken apart.
struct Address {
    std::string scheme; // lower case
    std::string host; // lower case
    std::string port; // empty for the scheme's own
    std::string path; // from its "/" on, "/" when none
    std::string query; // without its "?"

    // Host and port: what the politeness limits count by.
    std::string hostKey() const { return port.empty() ? host : host + ":" + port; }
    std::string text() const;
};

// The address, or none when it is not an absolute http(s) address that can be
// fetched: another scheme, no host, blanks or control characters in it.
std::optional<Address> parseAddress(std::string_view text);

// `link` as an index lists it, resolved against the index's address (absolute,
// "/from/the/root", "relative/to/its/folder", "../up", "?query", "//host/path").
std::optional<Address> resolveAddress(const Address& base, std::string_view link);

// The file's place under the harvest's folder, made from its host and path: "/"
// between folders, each part safe on every system (no "..", no absolute path,
// no device name, no character Windows refuses), long parts shortened with a
// hash, a query kept as a hash in the name, "index" for an address ending in "/".
std::string localPathOf(const Address& address);

} // namespace esiti
