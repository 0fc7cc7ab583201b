#pragma once

#include <string>

namespace esiti {

// The file URI that names `path` in reading errors: the path made absolute, and
// every byte that may not stand in a URI written as "%" and two lower-case
// hexadecimal digits. On Windows backslashes are turned into slashes first:
// "file:///C:/dati/x.xml", and "file://server/share/x.xml" for a UNC path.
std::string fileUri(const std::string& path);

} // namespace esiti
