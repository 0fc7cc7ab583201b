#pragma once

#include <string>

namespace esiti {

// The file URI that names `path` in reading errors: the path made absolute,
// backslashes turned into slashes, and every byte that may not stand in a URI
// written as "%" and two lower-case hexadecimal digits.
std::string fileUri(const std::string& path);

} // namespace esiti
