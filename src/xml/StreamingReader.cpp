#include "StreamingReader.h"

#include "ByteSource.h"
#include "Error.h"
#include "LibXml.h"
#include "Node.h"
#include "NotWellFormedError.h"

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace esiti {

namespace {

// An element's start tag as libxml2 gives it.
struct ElementStart {
    const xmlChar* localname;
    const xmlChar* prefix;
    const xmlChar* uri; // nullptr for none
    int namespaceCount;
    const xmlChar** namespaces; // prefix and URI of each
    int attributeCount;
    const xmlChar** attributes; // local name, prefix, URI, value and its end of each
    std::uint32_t line;

    // Whether it is `name`, without a prefix.
    bool is(const char* name) const
    {
        return !prefix && xmlStrEqual(localname, reinterpret_cast<const xmlChar*>(name));
    }
};

// What a pass is told: the document's nodes as a tree of Nodes holds them, in
// document order. A node's depth is 1 for the root element, 2 for its children.
class NodeEvents {
public:
    virtual ~NodeEvents() = default;
    virtual void openElement(const ElementStart& element, int depth) = 0;
    virtual void closeElement(int depth) = 0;
    // A complete node without children: text, CDATA section, comment, processing
    // instruction or entity reference.
    virtual void leaf(NodeKind kind, std::string_view name, std::string_view value, int depth) = 0;
    // Text of whitespace only, which makes no node; told only when texts are kept,
    // and not when an element follows it.
    virtual void whitespace(std::string_view, int) {}
};

// Turns libxml2's parser events into NodeEvents once for both passes: adjacent
// pieces of text make one text node, and text of whitespace only makes none; a
// CDATA section is a node of its own (libxml2's tree builder would join it to a
// section right before it). Texts are handed on only when `keepsText` is set. A
// text longer than libxml::MaxTextLength stops the parse with its own error.
class EventSource {
public:
    EventSource(NodeEvents& events, bool keepsText)
        : m_events(events)
        , m_keepsText(keepsText)
    {
    }

    // Parses the bytes from where they stand. An exception that a pass threw
    // while the parser ran wins over whatever the parser then says.
    void parse(ByteSource& bytes, const std::string& uri)
    {
        const libxml::ParserCtxtPtr ctxt = libxml::newParser(m_link);
        m_link.events = this;
        // The document type's handlers stay libxml2's, so entities are declared as usual.
        xmlSAXHandler& sax = *ctxt->sax;
        sax.startElementNs = &startElement;
        sax.endElementNs = &endElement;
        sax.characters = &characters;
        sax.ignorableWhitespace = &characters;
        sax.cdataBlock = &cdata;
        sax.comment = &comment;
        sax.processingInstruction = &instruction;
        sax.reference = &reference;
        try {
            libxml::parse(*ctxt, bytes, uri);
        } catch (const Error&) {
            if (m_error)
                std::rethrow_exception(m_error);
            throw;
        }
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    // The source of the document's own context; nullptr for the contexts that
    // check an entity's replacement text, whose events are not the document's.
    static EventSource* of(void* ctx)
    {
        auto* ctxt = static_cast<xmlParserCtxt*>(ctx);
        const libxml::ParseLink& link = libxml::linkOf(*ctxt);
        return ctxt == link.main ? static_cast<EventSource*>(link.events) : nullptr;
    }

    // No exception may cross libxml2: one stops the parser and is thrown again
    // when the parser has returned.
    template <typename Step> static void guarded(void* ctx, Step&& step)
    {
        EventSource* self = of(ctx);
        if (!self || self->m_error)
            return;
        try {
            step(*self);
        } catch (...) {
            self->m_error = std::current_exception();
            xmlStopParser(self->m_link.main);
        }
    }

    // Hands on the text being read, which is now complete; `elementFollows`
    // when a child element comes next, whose parent's whitespace then never
    // matters.
    void endText(bool elementFollows = false)
    {
        if (!m_inText)
            return;
        m_inText = false;
        if (m_textShown)
            m_events.leaf(NodeKind::Text, "#text", m_text, m_depth + 1);
        else if (m_keepsText && !elementFollows)
            m_events.whitespace(m_text, m_depth + 1);
        m_text.clear();
        m_textShown = false;
        m_textLength = 0;
    }

    void addText(std::string_view piece)
    {
        m_inText = true;
        m_textLength += piece.size();
        if (m_textLength > libxml::MaxTextLength) {
            libxml::stopForLongText(*m_link.main);
            return;
        }
        // Without kept texts only the first pass listens, and it counts only the
        // nodes inside the root's children: deeper text need not be scanned.
        const bool counted = m_keepsText || m_depth == 2;
        m_textShown = m_textShown || (counted && !libxml::isWhitespace(piece));
        if (m_keepsText)
            m_text += piece;
    }

    void addLeaf(NodeKind kind, std::string_view name, std::string_view value)
    {
        endText();
        m_events.leaf(kind, name, m_keepsText ? value : std::string_view(), m_depth + 1);
    }

    static void startElement(void* ctx, const xmlChar* localname, const xmlChar* prefix,
        const xmlChar* uri, int namespaceCount, const xmlChar** namespaces, int attributeCount,
        int defaultedCount, const xmlChar** attributes)
    {
        // The attributes that only the DTD gives come last; libxml2's tree leaves
        // them out (without XML_PARSE_DTDATTR), and so does the reader.
        attributeCount -= defaultedCount;
        guarded(ctx, [&](EventSource& self) {
            self.endText(true);
            // What xmlSAX2GetLineNumber gives, without the call at every element.
            const xmlParserInput* input = self.m_link.main->input;
            const auto line = static_cast<std::uint32_t>(input ? input->line : 0);
            self.m_events.openElement({localname, prefix, uri, namespaceCount, namespaces,
                                          attributeCount, attributes, line},
                ++self.m_depth);
        });
    }

    static void endElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        guarded(ctx, [](EventSource& self) {
            self.endText();
            self.m_events.closeElement(self.m_depth--);
        });
    }

    static std::string_view piece(const xmlChar* text, int length)
    {
        return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)};
    }

    static void characters(void* ctx, const xmlChar* text, int length)
    {
        guarded(ctx, [&](EventSource& self) { self.addText(piece(text, length)); });
    }

    // libxml2 hands on each CDATA section whole, in one call.
    static void cdata(void* ctx, const xmlChar* text, int length)
    {
        guarded(ctx, [&](EventSource& self) {
            self.addLeaf(NodeKind::CData, "#cdata-section", piece(text, length));
        });
    }

    static void comment(void* ctx, const xmlChar* value)
    {
        guarded(ctx, [&](EventSource& self) {
            self.addLeaf(NodeKind::Comment, "#comment", libxml::text(value));
        });
    }

    static void instruction(void* ctx, const xmlChar* target, const xmlChar* value)
    {
        guarded(ctx, [&](EventSource& self) {
            self.addLeaf(
                NodeKind::ProcessingInstruction, libxml::text(target), libxml::text(value));
        });
    }

    // Entities declared by the document itself stay unexpanded references.
    static void reference(void* ctx, const xmlChar* name)
    {
        guarded(ctx, [&](EventSource& self) {
            self.addLeaf(NodeKind::EntityReference, libxml::text(name), {});
        });
    }

    NodeEvents& m_events;
    const bool m_keepsText;
    libxml::ParseLink m_link;
    int m_depth = 0; // of the innermost open element
    bool m_inText = false; // a text is being read
    std::string m_text; // its text, when kept
    bool m_textShown = false; // whether it holds more than whitespace
    std::size_t m_textLength = 0;
    std::exception_ptr m_error;
};

// First pass: builds nothing, and counts the child nodes of each root child
// named "data".
class Counter : public NodeEvents {
public:
    explicit Counter(DocumentVisitor& visitor)
        : m_visitor(visitor)
    {
    }

    std::vector<std::size_t> counts; // one for each "data" element, in order

    void openElement(const ElementStart& name, int depth) override
    {
        if (++m_elements % 4096 == 0)
            m_visitor.reading();
        if (depth == 2) {
            m_inData = name.is("data");
            if (m_inData)
                counts.push_back(0);
        } else if (depth == 3 && m_inData) {
            ++counts.back();
        }
    }

    void closeElement(int) override {}

    void leaf(NodeKind, std::string_view, std::string_view, int depth) override
    {
        if (depth == 3 && m_inData)
            ++counts.back();
    }

private:
    DocumentVisitor& m_visitor;
    std::size_t m_elements = 0;
    bool m_inData = false; // inside a root child named "data"
};

// Second pass: shows the root element alone, builds the nodes of a root child
// named "metadata" and of each child of the other root children, and hands each
// on as soon as it is complete.
class NodeBuilder : public NodeEvents {
public:
    NodeBuilder(DocumentVisitor& visitor, const std::vector<std::size_t>& counts,
        std::pmr::memory_resource& memory)
        : m_visitor(visitor)
        , m_counts(counts)
        , m_storage(memory)
        , m_built(&memory)
    {
    }

    void openElement(const ElementStart& element, int depth) override
    {
        if (depth == 1) {
            m_visitor.root(alone(element));
            m_storage.clear();
        } else if (depth == 2) {
            m_top = element.is("metadata") ? Top::Metadata
                : element.is("data")       ? Top::Data
                                           : Top::Other;
            if (m_top == Top::Metadata) {
                m_open.push_back({"metadata", 0, element.line, details(element)});
            } else {
                m_lotIndex = 0;
                if (m_top == Top::Data) {
                    const std::size_t seen = m_dataSeen++;
                    m_visitor.beginData(
                        alone(element), seen < m_counts.size() ? m_counts[seen] : 0);
                } else {
                    m_visitor.otherRootChild(alone(element));
                }
                m_storage.clear();
            }
        } else if (depth > 2 && m_top != Top::None) {
            if (!m_open.empty()) {
                m_open.back().hasElementChild = true;
                m_spaces.clear();
                m_spaceText.clear();
            }
            m_open.push_back({name(element), m_built.size(), element.line, details(element)});
        }
    }

    void leaf(NodeKind kind, std::string_view name, std::string_view value, int depth) override
    {
        if (depth == 2)
            m_visitor.otherRootChild(Node(kind, name, value));
        if (depth <= 2 || m_top == Top::None)
            return;
        m_built.emplace_back(kind, m_storage.keep(name), m_storage.keep(value));
        if (depth == 3)
            handOnLots();
    }

    // Kept while the innermost open element has no element child: should it get
    // none, its whole text is kept with it.
    void whitespace(std::string_view text, int depth) override
    {
        if (depth <= 2 || m_top == Top::None || m_open.empty() || m_open.back().hasElementChild)
            return;
        m_spaces.push_back({m_built.size(), m_spaceText.size(), text.size()});
        m_spaceText += text;
    }

    void closeElement(int depth) override
    {
        if (depth < 2 || m_top == Top::None)
            return;
        if (depth == 2) {
            if (m_top == Top::Metadata)
                m_visitor.metadata(closeNode());
            m_top = Top::None;
            m_open.clear();
            m_built.clear();
            m_storage.clear();
            return;
        }
        m_built.push_back(closeNode());
        if (depth == 3)
            handOnLots();
    }

private:
    enum class Top { None, Metadata, Data, Other }; // the open root child
    struct OpenElement {
        std::string_view name;
        std::size_t firstChild; // its first child's place in `m_built`
        std::uint32_t line;
        const ElementDetails* details;
        bool hasElementChild = false;
    };
    // Whitespace that made no node, at a place among the children in `m_built`.
    struct Space {
        std::size_t place;
        std::size_t offset; // in `m_spaceText`
        std::size_t length;
    };

    std::string_view name(const ElementStart& element)
    {
        return element.prefix
            ? m_storage.keep(libxml::qualifiedName(element.localname, element.prefix))
            : m_storage.keep(libxml::text(element.localname));
    }

    // An element's details kept in the storage; nullptr when it has none, as
    // most elements have none.
    const ElementDetails* details(const ElementStart& element)
    {
        if (!element.uri && element.namespaceCount == 0 && element.attributeCount == 0)
            return nullptr;
        return keptDetails(element);
    }

    const ElementDetails* keptDetails(const ElementStart& element)
    {
        ElementDetails details;
        details.namespaceUri = m_storage.keep(libxml::text(element.uri));
        m_namespaces.clear();
        for (int i = 0; i < element.namespaceCount; ++i) {
            m_namespaces.push_back({m_storage.keep(libxml::text(element.namespaces[2 * i])),
                m_storage.keep(libxml::text(element.namespaces[2 * i + 1]))});
        }
        details.namespaces = m_storage.keep(std::span<const NamespaceDeclaration>(m_namespaces));
        m_attributes.clear();
        for (int i = 0; i < element.attributeCount; ++i) {
            const xmlChar* const* attribute = element.attributes + 5 * i;
            // A prefix bound to no namespace stays in both names, as in libxml2's tree.
            const std::string_view name = attribute[1]
                ? m_storage.keep(libxml::qualifiedName(attribute[0], attribute[1]))
                : m_storage.keep(libxml::text(attribute[0]));
            const std::string_view localName
                = attribute[2] || !attribute[1] ? m_storage.keep(libxml::text(attribute[0])) : name;
            const std::string_view raw(reinterpret_cast<const char*>(attribute[3]),
                static_cast<std::size_t>(attribute[4] - attribute[3]));
            m_attributes.push_back({name, localName, m_storage.keep(libxml::text(attribute[2])),
                m_storage.keep(libxml::attributeValue(raw, m_decoded))});
        }
        details.attributes = m_storage.keep(std::span<const Attribute>(m_attributes));
        return m_storage.keep(details);
    }

    // The element as a node without children.
    Node alone(const ElementStart& element)
    {
        return Node(NodeKind::Element, name(element), {}, {}, element.line, details(element));
    }

    // The innermost open element as a node, its children taken out of `m_built`.
    Node closeNode()
    {
        const OpenElement element = m_open.back();
        m_open.pop_back();
        const std::span<const Node> children
            = m_storage.keep(std::span(m_built).subspan(element.firstChild));
        const ElementDetails* details = element.details;
        if (!m_spaces.empty()) {
            ElementDetails withText = details ? *details : ElementDetails();
            withText.wholeText = m_storage.keep(wholeText(children, element.firstChild));
            details = m_storage.keep(withText);
            m_spaces.clear();
            m_spaceText.clear();
        }
        m_built.erase(
            m_built.begin() + static_cast<std::ptrdiff_t>(element.firstChild), m_built.end());
        return Node(NodeKind::Element, element.name, {}, children, element.line, details);
    }

    // The texts and CDATA sections among `children`, joined with the whitespace
    // kept between them.
    const std::string& wholeText(std::span<const Node> children, std::size_t firstPlace)
    {
        m_joined.clear();
        auto space = m_spaces.begin();
        for (std::size_t i = 0; i <= children.size(); ++i) {
            for (; space != m_spaces.end() && space->place == firstPlace + i; ++space)
                m_joined.append(m_spaceText, space->offset, space->length);
            if (i < children.size()
                && (children[i].kind() == NodeKind::Text || children[i].kind() == NodeKind::CData))
                m_joined += children[i].value();
        }
        return m_joined;
    }

    // Hands on the children of "data", or of another root child, built so far,
    // all complete, and gives back their storage.
    void handOnLots()
    {
        if (m_top == Top::Metadata)
            return;
        for (const Node& lot : m_built) {
            if (m_top == Top::Data)
                m_visitor.lot(m_lotIndex++, lot);
            else
                m_visitor.otherContent(m_lotIndex++, lot);
        }
        m_built.clear();
        m_storage.clear();
    }

    DocumentVisitor& m_visitor;
    const std::vector<std::size_t>& m_counts;
    std::size_t m_dataSeen = 0;
    std::size_t m_lotIndex = 0;
    Top m_top = Top::None;
    TreeStorage m_storage; // the texts and children of the nodes not yet handed on
    std::pmr::vector<Node> m_built; // the complete children of the open elements
    std::vector<OpenElement> m_open; // from the root child down
    std::vector<Space> m_spaces; // in the innermost open element, while it has no element child
    std::string m_spaceText;
    std::string m_joined;
    std::string m_decoded;
    std::vector<Attribute> m_attributes;
    std::vector<NamespaceDeclaration> m_namespaces;
};

} // namespace

void streamDocument(ByteSource& bytes, const std::string& uri, DocumentVisitor& visitor,
    std::pmr::memory_resource& memory)
{
    Counter counter(visitor);
    EventSource(counter, false).parse(bytes, uri);
    bytes.rewind();
    NodeBuilder builder(visitor, counter.counts, memory);
    EventSource(builder, true).parse(bytes, uri);
}

void streamWholePart(ByteSource& bytes, const std::string& uri, DocumentVisitor& visitor,
    std::pmr::memory_resource& memory)
{
    // The first pass only counts: its fault is met again, in the same place, by
    // the second, which has handed on all before it.
    Counter counter(visitor);
    try {
        EventSource(counter, false).parse(bytes, uri);
    } catch (const NotWellFormedError&) {
    }
    bytes.rewind();
    NodeBuilder builder(visitor, counter.counts, memory);
    EventSource(builder, true).parse(bytes, uri);
}

} // namespace esiti
