#pragma once

// The report library's own use of libxml2: one place for the parser's options
// and its error reporting.

#include "Error.h"

#include <memory>
#include <string>
#include <string_view>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace esiti {
class ByteSource;
}

namespace esiti::libxml {

struct Deleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};
using DocPtr = std::unique_ptr<xmlDoc, Deleter>;
using ParserCtxtPtr = std::unique_ptr<xmlParserCtxt, Deleter>;

// The errors of one parse. The first fatal error wins: it is where the parser
// stopped. Non-fatal errors (such as an unbound namespace prefix, which we do not
// process) are only kept in case no fatal one follows.
struct ParseFailure {
    bool recorded = false;
    bool fatal = false;
    int line = 0;
    int column = 0;
    std::string message;

    void record(const xmlError* error);
};

// libxml2's text as ours; "" for none.
inline std::string_view Text(const xmlChar* value)
{
    return value ? reinterpret_cast<const char*>(value) : "";
}

// Whether a text holds nothing but XML white space: such text never becomes a node.
inline bool IsWhitespace(std::string_view text)
{
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

// An element's name as the document writes it: "prefix:localname", or the local
// name alone.
inline std::string QualifiedName(const xmlChar* localname, const xmlChar* prefix)
{
    const std::string name(Text(localname));
    return prefix ? std::string(Text(prefix)) + ":" + name : name;
}

// The longest text the reader takes in one piece (libxml2's own limit).
constexpr std::size_t MaxTextLength = 10'000'000;

// Records the error for a text longer than MaxTextLength at the parser's
// position, and stops the parser.
void StopForLongText(xmlParserCtxt& ctxt);

// A parser context that records its errors in `failure` (kept in its _private)
// and prints nothing. Its SAX handlers are libxml2's tree builders until changed.
ParserCtxtPtr NewParser(ParseFailure& failure);

// Parses `bytes` from where they stand with the context; throws the reading error
// "In 'URI' (line L pos P): DESCRIPTION" when they are not well-formed, and passes
// on the errors of reading them.
DocPtr Parse(xmlParserCtxt& ctxt, ByteSource& bytes, const std::string& uri);

} // namespace esiti::libxml
