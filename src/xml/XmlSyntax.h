#pragma once

#include <string_view>

namespace esiti {

// XML names and URIs as the XML library reads them, so that a check holds values
// to the very rules its schema validator applies. With `blanksAround`, blanks
// before and after the name are allowed.
bool isNCName(std::string_view text, bool blanksAround = false);
bool isQName(std::string_view text, bool blanksAround = false);
bool isName(std::string_view text, bool blanksAround = false);
bool isNmToken(std::string_view text, bool blanksAround = false);

// Whether the library's URI parser takes `text` once each character that may
// never stand in a URI (controls, space, non-ASCII bytes and <>"{}|\^`') is read
// as '_': the test that an xsd:anyURI value must pass.
bool parsesAsUri(std::string_view text);

} // namespace esiti
