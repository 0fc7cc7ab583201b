#pragma once

// ANAC's schemas as the test oracle: xmllint's verdict on files, to compare the
// check's own with. The schemas stay where the project keeps shared material
// (../shared/anac-schemas beside the repository); they are never copied.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace esiti::test {

// The shared folder beside the repository: real files and ANAC's schemas.
std::filesystem::path sharedFolder();

// Why the oracle cannot run here ("" when it can): no schemas, no xmllint, or
// a system without them.
std::string oracleMissing();

// The schema file of a dataset version ("1.0", "1.1") or of index files ("indice").
std::filesystem::path anacSchema(const std::string& version);

// xmllint's verdict on each file (true: it validates), all files in one run; a
// file it cannot parse does not validate.
std::map<std::string, bool> xmllintVerdicts(
    const std::filesystem::path& schema, const std::vector<std::string>& files);

// The schema version a file is held to by the format's rule: "indice" for an
// index, "1.0" for the metadata's old spelling, else "1.1".
std::string versionByRule(const std::string& xml);

} // namespace esiti::test
