#pragma once

// A small strict JSON reader for the tests: what RFC 8259 allows and nothing
// more (no trailing commas, no raw control characters in strings, UTF-8 only), so
// that output a lax reader would take still fails here.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace esiti::test {

struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text; // of a String (decoded), or a Number as written
    std::vector<JsonValue> items; // of an Array
    std::map<std::string, JsonValue> members; // of an Object

    // The member called `name`; nullptr when there is none, or this is no object.
    const JsonValue* member(const std::string& name) const;
};

// The one value `json` holds, blanks around it allowed; nullopt with `error` set
// when it is not strict JSON.
std::optional<JsonValue> parseJson(std::string_view json, std::string* error = nullptr);

} // namespace esiti::test
