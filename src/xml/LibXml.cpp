#include "LibXml.h"

#include "ByteSource.h"
#include "CodePages.h"
#include "NotWellFormedError.h"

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

std::string ParseFailure::describe(const std::string& uri) const
{
    const std::string where = "In '" + uri + "' (line " + std::to_string(line) + " pos "
        + std::to_string(column) + "): ";
    if (!badBytes.empty())
        return where + "Bytes " + badBytes + " are not valid in the file's encoding "
            + badBytesEncoding;
    return where + message;
}

namespace {

// By its byte-order mark, or "<?" written in two-byte units.
bool startsAsUtf16(std::string_view first)
{
    using namespace std::string_view_literals;
    return first.starts_with("\xff\xfe"sv) || first.starts_with("\xfe\xff"sv)
        || first.starts_with("<\0?\0"sv) || first.starts_with("\0<\0?"sv);
}

bool isUtf16Name(std::string_view name)
{
    auto lower = [](std::string_view text) {
        std::string result(text);
        for (char& c : result)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return result;
    };
    const std::string lowered = lower(name);
    return lowered.starts_with("utf-16") || lowered.starts_with("utf16");
}

// After the XML declaration: a file in UTF-16 must not declare another encoding
// (libxml2 would go on reading it as UTF-16, or switch in mid-text).
void checkDeclaredEncoding(void* ctx)
{
    xmlSAX2StartDocument(ctx);
    auto& ctxt = *static_cast<xmlParserCtxtPtr>(ctx);
    ParseLink& link = linkOf(ctxt);
    if (&ctxt != link.main || !link.startsAsUtf16)
        return;
    const xmlChar* declared
        = ctxt.input && ctxt.input->encoding ? ctxt.input->encoding : ctxt.encoding;
    if (declared && !isUtf16Name(text(declared))) {
        link.failure.recordFatal(xmlSAX2GetLineNumber(&ctxt), xmlSAX2GetColumnNumber(&ctxt),
            "Document is written in UTF-16 but declares the encoding "
                + std::string(text(declared)));
        xmlStopParser(&ctxt);
    }
}

// libxml2 reports bytes that the file's encoding cannot convert, and the read that
// then fails, on its global channels, which print them. For the length of a parse
// they are taken here instead, and the previous channels put back after.
class GlobalErrorCapture {
public:
    explicit GlobalErrorCapture(xmlParserCtxt& ctxt)
        : m_structured(xmlStructuredError)
        , m_structuredContext(xmlStructuredErrorContext)
        , m_generic(xmlGenericError)
        , m_genericContext(xmlGenericErrorContext)
    {
        xmlSetStructuredErrorFunc(&ctxt, &unattached);
        xmlSetGenericErrorFunc(nullptr, &silent);
    }
    ~GlobalErrorCapture()
    {
        xmlSetStructuredErrorFunc(m_structuredContext, m_structured);
        xmlSetGenericErrorFunc(m_genericContext, m_generic);
    }
    GlobalErrorCapture(const GlobalErrorCapture&) = delete;
    GlobalErrorCapture& operator=(const GlobalErrorCapture&) = delete;

private:
    static void silent(void*, const char*, ...) {}

    static void unattached(void* context, xmlErrorPtr error)
    {
        auto& ctxt = *static_cast<xmlParserCtxtPtr>(context);
        ParseFailure& failure = linkOf(ctxt).failure;
        if (error->domain != XML_FROM_I18N || error->code != XML_I18N_CONV_FAILED
            || !failure.badBytes.empty())
            return;
        // "input conversion failed due to input error, bytes 0x81 0x42 0x3C 0x2F"
        const std::string message = error->message ? error->message : "";
        const std::size_t bytes = message.find("bytes ");
        failure.badBytes = bytes == std::string::npos ? "?" : message.substr(bytes + 6);
        while (!failure.badBytes.empty() && failure.badBytes.back() == '\n')
            failure.badBytes.pop_back();
        const xmlCharEncodingHandler* encoder
            = ctxt.input && ctxt.input->buf ? ctxt.input->buf->encoder : nullptr;
        // Named as the file declares it, as iconv's handlers are named on Linux.
        const xmlChar* declared = ctxt.input ? ctxt.input->encoding : nullptr;
        if (isCodePageHandler(encoder) && declared)
            failure.badBytesEncoding = text(declared);
        else
            failure.badBytesEncoding = encoder && encoder->name ? encoder->name : "?";
    }

    xmlStructuredErrorFunc m_structured;
    void* m_structuredContext;
    xmlGenericErrorFunc m_generic;
    void* m_genericContext;
};

} // namespace

ParserCtxtPtr newParser(ParseLink& link)
{
    // libxml2 makes its global state on first use; files checked on several threads
    // at once would make it together, so it is made once, before any parser.
    static const bool initialised = (xmlInitParser(), true);
    (void)initialised;
    registerCodePages();
    ParserCtxtPtr ctxt(xmlNewParserCtxt());
    if (!ctxt)
        throw std::bad_alloc();
    link.main = ctxt.get();
    ctxt->_private = &link;
    ctxt->sax->serror = [](void* userData, auto error) {
        linkOf(*static_cast<xmlParserCtxtPtr>(userData)).failure.record(error);
    };
    ctxt->sax->startDocument = &checkDeclaredEncoding;
    return ctxt;
}

std::string_view attributeValue(std::string_view raw, std::string& buffer)
{
    constexpr std::string_view ampersand = "&#38;";
    std::size_t found = raw.find(ampersand);
    if (found == std::string_view::npos)
        return raw;
    buffer.clear();
    std::size_t done = 0;
    for (; found != std::string_view::npos; found = raw.find(ampersand, done)) {
        buffer.append(raw, done, found - done);
        buffer += '&';
        done = found + ampersand.size();
    }
    buffer.append(raw, done);
    return buffer;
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
        ParseLink& link;
        std::size_t total = 0;
        std::exception_ptr error; // no exception may cross libxml2
    } reading{bytes, linkOf(ctxt), 0, nullptr};
    const xmlInputReadCallback read = [](void* context, char* buffer, int length) {
        auto& state = *static_cast<Reading*>(context);
        try {
            const std::size_t count = state.bytes.read(buffer, static_cast<std::size_t>(length));
            if (state.total == 0)
                state.link.startsAsUtf16 = startsAsUtf16({buffer, count});
            state.total += count;
            return static_cast<int>(count);
        } catch (...) {
            state.error = std::current_exception();
            return -1;
        }
    };
    DocPtr doc;
    {
        const GlobalErrorCapture capture(ctxt);
        // No XML_PARSE_NOENT or XML_PARSE_DTDLOAD: nothing outside the file is read.
        doc.reset(
            xmlCtxtReadIO(&ctxt, read, nullptr, &reading, uri.c_str(), nullptr, XML_PARSE_NONET));
    }
    if (reading.error)
        std::rethrow_exception(reading.error);
    ParseFailure& failure = linkOf(ctxt).failure;
    if (doc && ctxt.wellFormed && !failure.fatal && reading.link.startsAsUtf16
        && reading.total % 2 != 0)
        failure.recordFatal(xmlSAX2GetLineNumber(&ctxt), xmlSAX2GetColumnNumber(&ctxt),
            "UTF-16 text ends with half a character");
    if (!doc || !ctxt.wellFormed || failure.fatal) {
        if (!failure.recorded)
            throw NotWellFormedError("In '" + uri + "' (line 1 pos 1): Document is not well-formed",
                1, 1, "Document is not well-formed");
        const std::string message = failure.describe(uri);
        throw NotWellFormedError(
            message, failure.line, failure.column, message.substr(message.find("): ") + 3));
    }
    return doc;
}

} // namespace esiti::libxml
