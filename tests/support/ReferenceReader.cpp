/*
 * Parses a whole document with libxml2, turns its tree into Nodes and replays these to a
 * DocumentVisitor. parseXml() first swaps some SAX callbacks, and TreeBuilder depends on what they
 * leave in the tree: separate CDATA sections and full line numbers. The libxml2 tree is gone when
 * parseXml() returns, so strings and lists go through the TreeStorage that the Document owns
 * beside its root. visitDocument() then walks the Nodes, and a report comes from the same walk
 * with a ReportBuilder as the visitor.
 */
#include "ReferenceReader.h"

#include "ByteSource.h"
#include "Error.h"
#include "FileUri.h"
#include "LibXml.h"
#include "StreamingReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace esiti {

namespace {

// Copies libxml2's tree into ours. Recursion is bounded by the parser's own
// nesting limit.
struct TreeBuilder {
    TreeStorage& storage;

    // Works from the leaves up: convert() calls back here for each child element, because a Node
    // is constructed with its finished list of children.
    Node element(const xmlNode* source)
    {
        const std::string name
            = libxml::qualifiedName(source->name, source->ns ? source->ns->prefix : nullptr);
        std::vector<Node> children;
        bool hasElementChild = false;
        bool droppedText = false;
        std::string joined; // the texts and CDATA sections, whitespace included
        for (const xmlNode* c = source->children; c; c = c->next) {
            hasElementChild = hasElementChild || c->type == XML_ELEMENT_NODE;
            if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
                joined += libxml::text(c->content);
            // convert() gives nothing for whitespace text and also for node types it has no case
            // for; only the former counts as dropped text.
            if (std::optional<Node> node = convert(c))
                children.push_back(*node);
            else
                droppedText = droppedText || c->type == XML_TEXT_NODE;
        }
        ElementDetails details;
        details.namespaceUri = keep(source->ns ? source->ns->href : nullptr);
        std::vector<NamespaceDeclaration> namespaces;
        // nsDef lists the declarations written on this very element; those inherited from an
        // ancestor are not in it.
        for (const xmlNs* ns = source->nsDef; ns; ns = ns->next)
            namespaces.push_back({keep(ns->prefix), keep(ns->href)});
        details.namespaces = storage.keep(std::span<const NamespaceDeclaration>(namespaces));
        std::vector<Attribute> attributes;
        for (const xmlAttr* a = source->properties; a; a = a->next) {
            const std::string attributeName
                = libxml::qualifiedName(a->name, a->ns ? a->ns->prefix : nullptr);
            std::string value;
            for (const xmlNode* piece = a->children; piece; piece = piece->next) {
                // libxml2 splits a value at unexpanded entity references. They are written back as
                // in the source: x&e;y arrives as "x", the reference e and "y", and is joined to
                // "x&e;y" again.
                value += piece->type == XML_ENTITY_REF_NODE
                    ? "&" + std::string(libxml::text(piece->name)) + ";"
                    : std::string(libxml::text(piece->content));
            }
            attributes.push_back({storage.keep(attributeName), keep(a->name),
                keep(a->ns ? a->ns->href : nullptr), storage.keep(value)});
        }
        details.attributes = storage.keep(std::span<const Attribute>(attributes));
        // The whole text is kept only where the children alone would lose something. In <a>
        // <![CDATA[x]]> </a> both blanks are dropped as nodes, so it is " x "; <a>x</a> needs
        // none, and the blanks in <a> <b/> </a> are mere layout beside an element.
        if (droppedText && !hasElementChild)
            details.wholeText = storage.keep(joined);
        return Node(NodeKind::Element, storage.keep(name), {}, storage.keep(children),
            lineOf(source), storage.keep(details));
    }

    std::optional<Node> convert(const xmlNode* source)
    {
        switch (source->type) {
        case XML_ELEMENT_NODE:
            return element(source);
        case XML_TEXT_NODE:
            // Blanks between elements become no Node, so they count neither in childCount() nor in
            // the indexes a visitor sees.
            if (libxml::isWhitespace(libxml::text(source->content)))
                return std::nullopt;
            return Node(NodeKind::Text, "#text", keep(source->content));
        case XML_CDATA_SECTION_NODE:
            // Unlike plain text, a CDATA section is kept even when it holds nothing but blanks.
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

    // The tree keeps lines up to 65535 itself, and beyond that the line that
    // recordLines() put aside.
    static std::uint32_t lineOf(const xmlNode* element)
    {
        if (element->line < 65535)
            return element->line;
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(element->_private));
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
        // xmlAddChild takes over the section when it succeeds; when it fails, the section still
        // belongs to this callback and has to be freed here.
        if (section && parser->node && !xmlAddChild(parser->node, section))
            xmlFreeNode(section);
    };
    ctxt.sax->characters = [](void* ctx, const xmlChar* text, int length) {
        auto* parser = static_cast<xmlParserCtxtPtr>(ctx);
        const xmlNode* last = parser->node ? parser->node->last : nullptr;
        // libxml2 may deliver one text in several calls and then extends the last text node, whose
        // length so far is in nodelen. The sum is tested before the piece is added, so a text of
        // exactly MaxTextLength passes and one byte more stops the parser.
        if (last && last->type == XML_TEXT_NODE && xmlStrEqual(last->name, BAD_CAST "text")
            && parser->nodelen + static_cast<std::size_t>(length) > libxml::MaxTextLength) {
            libxml::stopForLongText(*parser);
            return;
        }
        xmlSAX2Characters(ctx, text, length);
    };
    // Blanks that the parser judges ignorable take the same path, so they too become text nodes
    // under the same limit and can end up in a whole text.
    ctxt.sax->ignorableWhitespace = ctxt.sax->characters;
    // The tree has room for lines up to 65535 only: each element's line is put
    // aside in its `_private` as well.
    ctxt.sax->startElementNs
        = [](void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
              int namespaceCount, const xmlChar** namespaces, int attributeCount,
              int defaultedCount, const xmlChar** attributes) {
              auto* parser = static_cast<xmlParserCtxtPtr>(ctx);
              // The built-in handler has to run first: it creates the element and makes it
              // parser->node, which is then given its line.
              xmlSAX2StartElementNs(ctx, localname, prefix, uri, namespaceCount, namespaces,
                  attributeCount, defaultedCount, attributes);
              if (parser->node)
                  parser->node->_private = reinterpret_cast<void*>(
                      static_cast<std::uintptr_t>(xmlSAX2GetLineNumber(parser)));
          };
}

} // namespace

Document readXmlFile(const std::string& path)
{
    const std::string bytes = readWholeFile(path);
    return parseXml(bytes, fileUri(path));
}

Document parseXml(std::string_view data, const std::string& uri)
{
    // Declared before the parser that is made with it, so it is destroyed after the parser.
    libxml::ParseLink link;
    const libxml::ParserCtxtPtr ctxt = libxml::newParser(link);
    // The callbacks must be in place before parse() starts, as they shape the tree while it is
    // built.
    followStreamingRules(*ctxt);
    MemoryBytes bytes(data);
    const libxml::DocPtr doc = libxml::parse(*ctxt, bytes, uri);
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    // TreeBuilder reads its source without a null check, so a document without a root has to end
    // here.
    if (!root)
        throw Error("In '" + uri + "' (line 1 pos 1): Document has no root element");
    // Nodes hold views and pointers into the storage. Behind a unique_ptr it keeps its address
    // when the Document is moved, so the root stays valid.
    auto storage = std::make_unique<TreeStorage>(*std::pmr::new_delete_resource());
    const Node tree = TreeBuilder{*storage}.element(root);
    return Document(std::move(storage), tree);
}

namespace {

// The node as the streaming reader shows an element without its children: with
// no whole text either. `room` holds its details.
Node alone(const Node& node, ElementDetails& room)
{
    const ElementDetails* details = node.details();
    if (details) {
        // The details are copied because the originals belong to the tree and must keep their
        // whole text for other visits.
        room = *details;
        room.wholeText.reset();
        // An element that had a whole text and no other detail ends up with no details at all,
        // rather than with an empty set.
        details = room.empty() ? nullptr : &room;
    }
    return Node(node.kind(), node.name(), node.value(), {}, node.line(), details);
}

} // namespace

void visitDocument(const Document& document, DocumentVisitor& visitor)
{
    const Node& root = document.root();
    // Shared by all the calls to alone() below, each of which may overwrite it. A Node made by
    // alone() is therefore good only during the visitor call it is passed to.
    ElementDetails room;
    visitor.root(alone(root, room));
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        const Node& child = *root.child(i);
        if (child.kind() == NodeKind::Element && child.name() == "metadata") {
            // Metadata is handed over with its whole subtree; the root and the other elements
            // below it are shown bare, and the latter's children follow one by one.
            visitor.metadata(child);
        } else if (child.kind() == NodeKind::Element && child.name() == "data") {
            // The count and the indexes cover every kept child, not just elements: a lot, a
            // comment and a lot give a count of 3 and the indexes 0, 1 and 2.
            visitor.beginData(alone(child, room), child.childCount());
            for (std::size_t k = 0; k < child.childCount(); ++k)
                visitor.lot(k, *child.child(k));
        } else {
            visitor.otherRootChild(alone(child, room));
            // Only an element has its content passed on; a comment or a text directly under the
            // root gets the single call above.
            for (std::size_t k = 0; child.kind() == NodeKind::Element && k < child.childCount();
                 ++k)
                visitor.otherContent(k, *child.child(k));
        }
    }
}

ReportText assembleReportFromDocument(const Document& document, ReportProgress& progress)
{
    ReportBuilder builder(progress);
    visitDocument(document, builder);
    // Reached only after the complete walk, so an Error thrown on the way yields no report.
    return builder.finish();
}

} // namespace esiti
