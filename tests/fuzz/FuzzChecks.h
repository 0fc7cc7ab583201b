#pragma once

// What the fuzz targets share: a finding that stops the run, the input as a
// file for the programs' functions that read files, and libxml2's strict
// parser and XML Schema validator as oracles. The validator is the fuzzers'
// alone: the product never links it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace esiti::fuzz {

using Rows = std::vector<std::vector<std::string>>;

// Why the target cannot run here ("" when it can); the replay skips it then.
std::string targetMissing();

// Tells what went wrong, with the input's start, and aborts: a finding.
[[noreturn]] void finding(const std::string& what, std::string_view input = {});

// The bytes written to a file of this run's temporary folder, named `name`.
std::string asFile(const std::string& name, std::string_view bytes);

// Whether libxml2 reads the bytes as a well-formed XML document, with the
// reader's own options (nothing read from outside the file); `error` tells why not.
bool wellFormed(std::string_view bytes, std::string* error = nullptr);

// Whether libxml2 loads the schema file (under Wine, a path of the Linux side
// may not reach it).
bool schemaLoads(const std::filesystem::path& schema);

// libxml2's XML Schema verdict on the bytes, with the schema file (loaded once
// per path), as xmllint gives it: an internal error of the validator fails;
// nullopt when the bytes are not well-formed. The schema not loading is a finding.
std::optional<bool> schemaVerdict(const std::filesystem::path& schema, std::string_view bytes);

// The first character of UTF-8 text that XML 1.0 forbids (a control other than
// tab, line feed and carriage return, a surrogate, U+FFFE or U+FFFF), or that is
// no UTF-8 at all; npos when there is none.
std::size_t forbiddenCharacter(std::string_view text);

// The rows of CSV text (RFC 4180 with `separator`, CR LF after each row), each
// field unquoted; a stray quote or line break, or a last row cut short, is a finding.
Rows csvFields(std::string_view csv, char separator, std::string_view input);

} // namespace esiti::fuzz
