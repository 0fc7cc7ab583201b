#pragma once

// The XML layer's use of libxml2: one place for the parser's options and its
// error reporting. Nothing outside src/xml includes libxml2; the tests'
// reference reader reaches it through this header only.

#include <memory>
#include <string>
#include <string_view>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>
#include <libxml/xmlerror.h>

namespace esiti {
class ByteSource;
}

namespace esiti::libxml {

struct Deleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
    void operator()(xmlURI* uri) const { xmlFreeURI(uri); }
};
using DocPtr = std::unique_ptr<xmlDoc, Deleter>;
using ParserCtxtPtr = std::unique_ptr<xmlParserCtxt, Deleter>;
using UriPtr = std::unique_ptr<xmlURI, Deleter>;

// The errors of one parse. The first fatal error wins: it is where the parser
// stopped. Non-fatal errors (such as an unbound namespace prefix, which we do not
// process) are only kept in case no fatal one follows.
struct ParseFailure {
    bool recorded = false;
    bool fatal = false;
    int line = 0;
    int column = 0;
    std::string message;

    // Bytes that the file's encoding cannot convert, as libxml2 shows them
    // ("0x81 0x42 0x3C 0x2F"), and the encoding's name: the parser then only
    // sees its input end early, so this is the fault to report.
    std::string badBytes;
    std::string badBytesEncoding;

    void record(const xmlError* error);
    void recordFatal(int atLine, int atColumn, std::string description);
    // The message of the reading error, with the file's URI.
    std::string describe(const std::string& uri) const;
};

// What every parser context of one parse points to through `_private`, the one
// slot libxml2 keeps for its user: where the errors go and, for the streaming
// reader, who takes the document's events. libxml2 copies the slot into the
// contexts it makes to check an entity's replacement text; `main` tells the
// document's own context from those.
struct ParseLink {
    ParseFailure failure;
    xmlParserCtxt* main = nullptr;
    void* events = nullptr;
    bool startsAsUtf16 = false; // by its byte-order mark, or "<?" in two-byte units
};

// The link of a context made by newParser.
inline ParseLink& linkOf(xmlParserCtxt& ctxt)
{
    return *static_cast<ParseLink*>(ctxt._private);
}

// libxml2's text as ours; "" for none.
inline std::string_view text(const xmlChar* value)
{
    return value ? reinterpret_cast<const char*>(value) : "";
}

// Whether a text holds nothing but XML white space: such text never becomes a node.
inline bool isWhitespace(std::string_view text)
{
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

// An element's name as the document writes it: "prefix:localname", or the local
// name alone.
inline std::string qualifiedName(const xmlChar* localname, const xmlChar* prefix)
{
    const std::string name(text(localname));
    return prefix ? std::string(text(prefix)) + ":" + name : name;
}

// An attribute's value as the parser hands it on, where each "&" that it already
// replaced stands as "&#38;" (so that its tree builder can tell it from a
// reference still to expand): that "&" put back. `buffer` holds the result when
// it differs.
std::string_view attributeValue(std::string_view raw, std::string& buffer);

// The longest text the reader takes in one piece (libxml2's own limit).
constexpr std::size_t MaxTextLength = 10'000'000;

// Records the error for a text longer than MaxTextLength at the parser's
// position, and stops the parser.
void stopForLongText(xmlParserCtxt& ctxt);

// A parser context that records its errors in `link` (and sets its `main`) and
// prints nothing. Its SAX handlers are libxml2's tree builders until changed.
ParserCtxtPtr newParser(ParseLink& link);

// Parses `bytes` from where they stand with the context; throws NotWellFormedError
// "In 'URI' (line L pos P): DESCRIPTION" when they are not well-formed, and passes
// on the errors of reading them. Nothing outside the bytes is read: no network,
// no external entities, no external DTD subset.
DocPtr parse(xmlParserCtxt& ctxt, ByteSource& bytes, const std::string& uri);

} // namespace esiti::libxml
