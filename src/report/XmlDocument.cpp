/*
 * Parses XML with libxml2 and copies the result into a compact read-only tree. ReadXmlFile() loads
 * the bytes and ParseXml() does the rest: NewParser() ties a ParseFailure to the parser, Parse()
 * feeds it and throws on failure, and TreeBuilder copies the nodes into a TreeStorage that the
 * returned Document owns. The libxml2 tree is freed when ParseXml() returns, so no node may refer
 * to its memory. Errors name the file by the URI that FileUri() builds.
 */
#include "XmlDocument.h"

#include "ByteSource.h"
#include "Error.h"
#include "LargeBuffers.h"
#include "LibXml.h"
#include "WidePath.h"

#include <cctype>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace esiti {

namespace {

// Lots of ordinary files take a few kilobytes.
constexpr std::size_t FirstBlockSize = std::size_t(1) << 16;

} // namespace

// The first block is the memory resource's initial buffer, so m_firstBlock must stay declared
// before m_memory: it is then built first and destroyed last.
TreeStorage::TreeStorage()
    : m_firstBlock(new std::byte[FirstBlockSize])
    , m_memory(m_firstBlock.get(), FirstBlockSize, &LargeBlocks())
{
}

// The copy has no terminating zero; use it by its size only.
std::string_view TreeStorage::keep(std::string_view text)
{
    if (text.empty())
        return {};
    auto* copy = static_cast<char*>(m_memory.allocate(text.size(), 1));
    std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
}

// Copies the nodes themselves but not what they refer to, so their texts and child lists must
// already be in storage that lives as long.
std::span<const Node> TreeStorage::keep(std::span<const Node> nodes)
{
    if (nodes.empty())
        return {};
    auto* copy = static_cast<Node*>(m_memory.allocate(nodes.size_bytes(), alignof(Node)));
    std::uninitialized_copy(nodes.begin(), nodes.end(), copy);
    return {copy, nodes.size()};
}

namespace {

// Tells which bytes stand as they are in a file URI. "%" is not among them, so one in a path
// becomes "%25" and cannot be read as the start of an escape.
bool isUriSafe(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    for (char allowed : std::string_view("-._~!$&'()*+,;=:@/")) {
        if (c == static_cast<unsigned char>(allowed))
            return true;
    }
    return false;
}

} // namespace

// Copies libxml2's tree into ours. Recursion is bounded by the parser's own
// nesting limit.
struct TreeBuilder {
    TreeStorage& storage;

    // Works depth first: the children are gathered in a temporary vector, because their number is
    // not known yet, then kept as one contiguous list. Attributes are not copied.
    Node element(const xmlNode* source)
    {
        const std::string name
            = libxml::QualifiedName(source->name, source->ns ? source->ns->prefix : nullptr);
        std::vector<Node> children;
        for (const xmlNode* c = source->children; c; c = c->next) {
            if (std::optional<Node> node = convert(c))
                children.push_back(*node);
        }
        return Node(NodeKind::Element, storage.keep(name), {}, storage.keep(children));
    }

    // Gives nothing for nodes the tree leaves out: whitespace-only text and the kinds not listed.
    // Whitespace in a CDATA section is kept.
    std::optional<Node> convert(const xmlNode* source)
    {
        switch (source->type) {
        case XML_ELEMENT_NODE:
            return element(source);
        case XML_TEXT_NODE:
            if (libxml::IsWhitespace(libxml::Text(source->content)))
                return std::nullopt;
            return Node(NodeKind::Text, "#text", keep(source->content));
        case XML_CDATA_SECTION_NODE:
            return Node(NodeKind::CData, "#cdata-section", keep(source->content));
        case XML_COMMENT_NODE:
            return Node(NodeKind::Comment, "#comment", keep(source->content));
        case XML_PI_NODE:
            return Node(NodeKind::ProcessingInstruction, keep(source->name), keep(source->content));
        case XML_ENTITY_REF_NODE:
            // Entities declared by the document itself stay unexpanded references.
            return Node(NodeKind::EntityReference, keep(source->name), {});
        default:
            return std::nullopt;
        }
    }

    std::string_view keep(const xmlChar* value) { return storage.keep(libxml::Text(value)); }
};

namespace libxml {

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
    // libxml2 ends its messages with a line break, which would split the sentence built around
    // them.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
}

// The parser keeps a plain pointer to `failure`, which must therefore outlive it.
ParserCtxtPtr NewParser(ParseFailure& failure)
{
    ParserCtxtPtr ctxt(xmlNewParserCtxt());
    if (!ctxt)
        throw std::bad_alloc();
    ctxt->_private = &failure;
    ctxt->sax->serror = [](void* userData, auto error) {
        auto* parser = static_cast<xmlParserCtxtPtr>(userData);
        static_cast<ParseFailure*>(parser->_private)->record(error);
    };
    // The tree builder's own limit on a text's length would stop the parser with a
    // misleading message; this one says what is wrong.
    ctxt->sax->characters = [](void* ctx, const xmlChar* text, int length) {
        auto* parser = static_cast<xmlParserCtxtPtr>(ctx);
        const xmlNode* last = parser->node ? parser->node->last : nullptr;
        // Checked before the piece is appended: `nodelen` is the length so far of the text node
        // that would take it.
        if (last && last->type == XML_TEXT_NODE && xmlStrEqual(last->name, BAD_CAST "text")
            && parser->nodelen + static_cast<std::size_t>(length) > MaxTextLength) {
            StopForLongText(*parser);
            return;
        }
        xmlSAX2Characters(ctx, text, length);
    };
    ctxt->sax->ignorableWhitespace = ctxt->sax->characters;
    return ctxt;
}

void StopForLongText(xmlParserCtxt& ctxt)
{
    auto& failure = *static_cast<ParseFailure*>(ctxt._private);
    // A fatal error already recorded keeps its own place and message.
    if (!failure.fatal) {
        failure.recorded = true;
        failure.fatal = true;
        failure.line = xmlSAX2GetLineNumber(&ctxt);
        failure.column = xmlSAX2GetColumnNumber(&ctxt);
        failure.message = "Text longer than " + std::to_string(MaxTextLength) + " bytes";
    }
    xmlStopParser(&ctxt);
}

// `ctxt` must come from NewParser(), since the failure is read back through its `_private`.
DocPtr Parse(xmlParserCtxt& ctxt, ByteSource& bytes, const std::string& uri)
{
    auto fail = [&](const std::string& message) {
        return Error("In '" + uri + "' (line 1 pos 1): " + message);
    };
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
            // Held here until libxml2 has returned; -1 tells it that the read failed.
            state.error = std::current_exception();
            return -1;
        }
    };
    // No XML_PARSE_NOENT or XML_PARSE_DTDLOAD: nothing outside the file is read.
    DocPtr doc(
        xmlCtxtReadIO(&ctxt, read, nullptr, &reading, uri.c_str(), nullptr, XML_PARSE_NONET));
    // Comes before the checks below, so that a failed read is reported as itself and not as a
    // malformed document.
    if (reading.error)
        std::rethrow_exception(reading.error);
    const auto& failure = *static_cast<ParseFailure*>(ctxt._private);
    if (!doc || !ctxt.wellFormed || failure.fatal) {
        if (!failure.recorded)
            throw fail("Document is not well-formed");
        throw Error("In '" + uri + "' (line " + std::to_string(failure.line) + " pos "
            + std::to_string(failure.column) + "): " + failure.message);
    }
    return doc;
}

} // namespace libxml

std::string FileUri(const std::string& path)
{
#ifdef _WIN32
    std::string full = path;
    const bool driveLetter
        = full.size() >= 2 && std::isalpha(static_cast<unsigned char>(full[0])) && full[1] == ':';
    if (!driveLetter && (full.empty() || full[0] != '\\')) {
        const auto absolute = std::filesystem::absolute(std::filesystem::path(WidePath(path)));
        const std::u8string u8 = absolute.u8string();
        full.assign(u8.begin(), u8.end());
    }
    for (char& c : full) {
        if (c == '\\')
            c = '/';
    }
    // A drive path has no leading slash of its own, so the third one is added here.
    std::string uri = (full.size() >= 2 && full[1] == ':') ? "file:///" : "file://";
#else
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        std::error_code ignored;
        full = std::filesystem::absolute(std::filesystem::path(path), ignored).string();
    }
    std::string uri = "file://";
#endif
    static const char hex[] = "0123456789abcdef";
    for (unsigned char c : full) {
        if (isUriSafe(c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            // High half first: byte 0xC3 becomes "%c3".
            uri += hex[c >> 4];
            uri += hex[c & 0x0f];
        }
    }
    return uri;
}

Document ReadXmlFile(const std::string& path)
{
    const std::string bytes = ReadWholeFile(path);
    return ParseXml(bytes, FileUri(path));
}

Document ParseXml(std::string_view data, const std::string& uri)
{
    // Declared before the parser, so that it is destroyed after it.
    libxml::ParseFailure failure;
    const libxml::ParserCtxtPtr ctxt = libxml::NewParser(failure);
    MemoryBytes bytes(data);
    const libxml::DocPtr doc = libxml::Parse(*ctxt, bytes, uri);
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root)
        throw Error("In '" + uri + "' (line 1 pos 1): Document has no root element");
    // On the heap, so that handing the storage to the Document moves only a pointer and the views
    // in the nodes stay valid.
    auto storage = std::make_unique<TreeStorage>();
    const Node tree = TreeBuilder{*storage}.element(root);
    return Document(std::move(storage), tree);
}

} // namespace esiti
