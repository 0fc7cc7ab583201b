#include "LibXml.h"

#include "ByteSource.h"
#include "Error.h"

#include <exception>
#include <new>

namespace esiti::libxml {

void ParseFailure::record(const xmlError* error)
{
    if (error->level < XML_ERR_ERROR || error->domain == XML_FROM_NAMESPACE)
        return;
    const bool isFatal = error->level == XML_ERR_FATAL;
    if (recorded && (fatal || !isFatal))
        return;
    recorded = true;
    fatal = isFatal;
    line = error->line;
    column = error->int2;
    message = error->message ? error->message : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
}

void ParseFailure::recordFatal(int atLine, int atColumn, std::string description)
{
    if (fatal)
        return;
    recorded = true;
    fatal = true;
    line = atLine;
    column = atColumn;
    message = std::move(description);
}

ParserCtxtPtr newParser(ParseLink& link)
{
    ParserCtxtPtr ctxt(xmlNewParserCtxt());
    if (!ctxt)
        throw std::bad_alloc();
    link.main = ctxt.get();
    ctxt->_private = &link;
    ctxt->sax->serror = [](void* userData, auto error) {
        linkOf(*static_cast<xmlParserCtxtPtr>(userData)).failure.record(error);
    };
    return ctxt;
}

void stopForLongText(xmlParserCtxt& ctxt)
{
    linkOf(ctxt).failure.recordFatal(xmlSAX2GetLineNumber(&ctxt), xmlSAX2GetColumnNumber(&ctxt),
        "Text longer than " + std::to_string(MaxTextLength) + " bytes");
    xmlStopParser(&ctxt);
}

DocPtr parse(xmlParserCtxt& ctxt, ByteSource& bytes, const std::string& uri)
{
    // Fed in pieces, so that libxml2 never holds a second copy of the whole file.
    struct Reading {
        ByteSource& bytes;
        std::exception_ptr error; // no exception may cross libxml2
    } reading{bytes, nullptr};
    const xmlInputReadCallback read = [](void* context, char* buffer, int length) {
        auto& state = *static_cast<Reading*>(context);
        try {
            return static_cast<int>(state.bytes.read(buffer, static_cast<std::size_t>(length)));
        } catch (...) {
            state.error = std::current_exception();
            return -1;
        }
    };
    // No XML_PARSE_NOENT or XML_PARSE_DTDLOAD: nothing outside the file is read.
    DocPtr doc(
        xmlCtxtReadIO(&ctxt, read, nullptr, &reading, uri.c_str(), nullptr, XML_PARSE_NONET));
    if (reading.error)
        std::rethrow_exception(reading.error);
    const ParseFailure& failure = linkOf(ctxt).failure;
    if (!doc || !ctxt.wellFormed || failure.fatal) {
        if (!failure.recorded)
            throw Error("In '" + uri + "' (line 1 pos 1): Document is not well-formed");
        throw Error("In '" + uri + "' (line " + std::to_string(failure.line) + " pos "
            + std::to_string(failure.column) + "): " + failure.message);
    }
    return doc;
}

} // namespace esiti::libxml
