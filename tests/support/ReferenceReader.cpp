#include "ReferenceReader.h"

#include "ByteSource.h"
#include "Error.h"
#include "FileUri.h"
#include "LibXml.h"
#include "StreamingReader.h"

#include <optional>
#include <vector>

namespace esiti {

namespace {

// Copies libxml2's tree into ours. Recursion is bounded by the parser's own
// nesting limit.
struct TreeBuilder {
    TreeStorage& storage;

    Node element(const xmlNode* source)
    {
        const std::string name
            = libxml::qualifiedName(source->name, source->ns ? source->ns->prefix : nullptr);
        std::vector<Node> children;
        for (const xmlNode* c = source->children; c; c = c->next) {
            if (std::optional<Node> node = convert(c))
                children.push_back(*node);
        }
        return Node(NodeKind::Element, storage.keep(name), {}, storage.keep(children));
    }

    std::optional<Node> convert(const xmlNode* source)
    {
        switch (source->type) {
        case XML_ELEMENT_NODE:
            return element(source);
        case XML_TEXT_NODE:
            if (libxml::isWhitespace(libxml::text(source->content)))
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

    std::string_view keep(const xmlChar* value) { return storage.keep(libxml::text(value)); }
};

// libxml2's tree builder with the streaming reader's rules: each CDATA section a
// node of its own (the tree builder joins adjacent ones), and the limit on a
// text's length, whose message says what is wrong (the tree builder's own would
// mislead).
void followStreamingRules(xmlParserCtxt& ctxt)
{
    ctxt.sax->cdataBlock = [](void* ctx, const xmlChar* value, int length) {
        auto* parser = static_cast<xmlParserCtxtPtr>(ctx);
        xmlNode* section = xmlNewCDataBlock(parser->myDoc, value, length);
        if (section && parser->node && !xmlAddChild(parser->node, section))
            xmlFreeNode(section);
    };
    ctxt.sax->characters = [](void* ctx, const xmlChar* text, int length) {
        auto* parser = static_cast<xmlParserCtxtPtr>(ctx);
        const xmlNode* last = parser->node ? parser->node->last : nullptr;
        if (last && last->type == XML_TEXT_NODE && xmlStrEqual(last->name, BAD_CAST "text")
            && parser->nodelen + static_cast<std::size_t>(length) > libxml::MaxTextLength) {
            libxml::stopForLongText(*parser);
            return;
        }
        xmlSAX2Characters(ctx, text, length);
    };
    ctxt.sax->ignorableWhitespace = ctxt.sax->characters;
}

} // namespace

Document readXmlFile(const std::string& path)
{
    const std::string bytes = readWholeFile(path);
    return parseXml(bytes, fileUri(path));
}

Document parseXml(std::string_view data, const std::string& uri)
{
    libxml::ParseLink link;
    const libxml::ParserCtxtPtr ctxt = libxml::newParser(link);
    followStreamingRules(*ctxt);
    MemoryBytes bytes(data);
    const libxml::DocPtr doc = libxml::parse(*ctxt, bytes, uri);
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root)
        throw Error("In '" + uri + "' (line 1 pos 1): Document has no root element");
    auto storage = std::make_unique<TreeStorage>(*std::pmr::new_delete_resource());
    const Node tree = TreeBuilder{*storage}.element(root);
    return Document(std::move(storage), tree);
}

void visitDocument(const Document& document, DocumentVisitor& visitor)
{
    const Node& root = document.root();
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        const Node& child = *root.child(i);
        if (child.name() == "metadata")
            visitor.metadata(child);
        if (child.name() == "data") {
            visitor.beginData(child.childCount());
            for (std::size_t k = 0; k < child.childCount(); ++k)
                visitor.lot(k, *child.child(k));
        }
    }
}

ReportText assembleReportFromDocument(const Document& document, ReportProgress& progress)
{
    ReportBuilder builder(progress);
    visitDocument(document, builder);
    return builder.finish();
}

} // namespace esiti
