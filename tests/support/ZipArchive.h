#pragma once

// Reads back the parts of a zip file, such as a workbook, for the tests: the
// central directory, and each entry stored or deflated.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace esiti::test {

// Each entry's name and bytes; nullopt when the archive is damaged or uses
// anything but store and deflate.
std::optional<std::map<std::string, std::string>> unzip(std::string_view archive);

} // namespace esiti::test
