#pragma once

#include <libxml/encoding.h>

namespace esiti::libxml {

// libxml2 on Windows has no iconv: files in the 8-bit Windows and DOS code pages
// (windows-1252, IBM850...), which Linux reads through iconv, would be refused there.
// Registers, once, a handler for each code page the system knows, converting
// through the system's own table as iconv converts on Linux: the same bytes give
// the same text, and the bytes a code page leaves undefined are refused alike.
// Does nothing elsewhere.
void registerCodePages();

// Whether `handler` is one of those. Its name is libxml2's upper-case form of the
// code page's name, not the name the file gives as iconv's handlers keep it.
bool isCodePageHandler(const xmlCharEncodingHandler* handler);

} // namespace esiti::libxml
