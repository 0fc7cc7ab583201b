/*
 * Answers each question about a name or URI by handing the text to libxml2. Its functions want
 * zero-terminated strings, so each view is first copied into a std::string.
 */
#include "XmlSyntax.h"

#include "LibXml.h"

#include <string>

namespace esiti {

namespace {

const xmlChar* chars(const std::string& text)
{
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

} // namespace

bool isNCName(std::string_view text, bool blanksAround)
{
    // libxml2 returns 0 for a valid name, hence the comparison. The copy is a temporary that lives
    // until the call has returned.
    return xmlValidateNCName(chars(std::string(text)), blanksAround ? 1 : 0) == 0;
}

bool isQName(std::string_view text, bool blanksAround)
{
    return xmlValidateQName(chars(std::string(text)), blanksAround ? 1 : 0) == 0;
}

bool isName(std::string_view text, bool blanksAround)
{
    return xmlValidateName(chars(std::string(text)), blanksAround ? 1 : 0) == 0;
}

bool isNmToken(std::string_view text, bool blanksAround)
{
    return xmlValidateNMToken(chars(std::string(text)), blanksAround ? 1 : 0) == 0;
}

bool parsesAsUri(std::string_view text)
{
    std::string masked(text);
    for (char& c : masked) {
        const auto byte = static_cast<unsigned char>(c);
        // Works byte by byte, so a two-byte UTF-8 letter becomes "__".
        if (byte < 32 || byte >= 127
            || std::string_view(" <>\"{}|\\^`'").find(c) != std::string_view::npos)
            c = '_';
    }
    return libxml::UriPtr(xmlParseURI(masked.c_str())) != nullptr;
}

} // namespace esiti
