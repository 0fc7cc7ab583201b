#include "StreamingReader.h"

#include "ByteSource.h"
#include "Error.h"
#include "LibXml.h"
#include "Node.h"

#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace esiti {

namespace {

// An element's name as libxml2 gives it.
struct ElementName {
    const xmlChar* localname;
    const xmlChar* prefix;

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
    virtual void openElement(const ElementName& name, int depth) = 0;
    virtual void closeElement(int depth) = 0;
    // A complete node without children: text, CDATA section, comment, processing
    // instruction or entity reference.
    virtual void leaf(NodeKind kind, std::string_view name, std::string_view value, int depth) = 0;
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

    // Hands on the text being read, which is now complete.
    void endText()
    {
        if (!m_inText)
            return;
        m_inText = false;
        if (m_textShown)
            m_events.leaf(NodeKind::Text, "#text", m_text, m_depth + 1);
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
        m_textShown = m_textShown || !libxml::isWhitespace(piece);
        if (m_keepsText)
            m_text += piece;
    }

    void addLeaf(NodeKind kind, std::string_view name, std::string_view value)
    {
        endText();
        m_events.leaf(kind, name, m_keepsText ? value : std::string_view(), m_depth + 1);
    }

    static void startElement(void* ctx, const xmlChar* localname, const xmlChar* prefix,
        const xmlChar*, int, const xmlChar**, int, int, const xmlChar**)
    {
        guarded(ctx, [&](EventSource& self) {
            self.endText();
            self.m_events.openElement({localname, prefix}, ++self.m_depth);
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

    void openElement(const ElementName& name, int depth) override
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

// Second pass: builds the nodes of a root child named "metadata" and of each
// child of one named "data", and hands each on as soon as it is complete.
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

    void openElement(const ElementName& name, int depth) override
    {
        if (depth == 2) {
            m_top = name.is("metadata") ? Top::Metadata : name.is("data") ? Top::Data : Top::Other;
            if (m_top == Top::Metadata)
                m_open.push_back({"metadata", 0});
            if (m_top == Top::Data) {
                m_lotIndex = 0;
                const std::size_t seen = m_dataSeen++;
                m_visitor.beginData(seen < m_counts.size() ? m_counts[seen] : 0);
            }
        } else if (depth > 2 && m_top != Top::Other) {
            const std::string_view kept = name.prefix
                ? m_storage.keep(libxml::qualifiedName(name.localname, name.prefix))
                : m_storage.keep(libxml::text(name.localname));
            m_open.push_back({kept, m_built.size()});
        }
    }

    void leaf(NodeKind kind, std::string_view name, std::string_view value, int depth) override
    {
        if (depth <= 2 || m_top == Top::Other)
            return;
        m_built.emplace_back(kind, m_storage.keep(name), m_storage.keep(value));
        if (depth == 3)
            handOnLots();
    }

    void closeElement(int depth) override
    {
        if (depth < 2 || m_top == Top::Other) {
            if (depth == 2)
                m_top = Top::Other;
            return;
        }
        if (depth == 2) {
            if (m_top == Top::Metadata)
                m_visitor.metadata(closeNode());
            m_top = Top::Other;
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
    enum class Top { Other, Metadata, Data }; // the open root child
    struct OpenElement {
        std::string_view name;
        std::size_t firstChild; // its first child's place in `m_built`
    };

    // The innermost open element as a node, its children taken out of `m_built`.
    Node closeNode()
    {
        const OpenElement element = m_open.back();
        m_open.pop_back();
        const std::span<const Node> children
            = m_storage.keep(std::span(m_built).subspan(element.firstChild));
        m_built.erase(
            m_built.begin() + static_cast<std::ptrdiff_t>(element.firstChild), m_built.end());
        return Node(NodeKind::Element, element.name, {}, children);
    }

    // Hands on the children of "data" built so far, all complete, and gives back
    // their storage.
    void handOnLots()
    {
        if (m_top != Top::Data)
            return;
        for (const Node& lot : m_built)
            m_visitor.lot(m_lotIndex++, lot);
        m_built.clear();
        m_storage.clear();
    }

    DocumentVisitor& m_visitor;
    const std::vector<std::size_t>& m_counts;
    std::size_t m_dataSeen = 0;
    std::size_t m_lotIndex = 0;
    Top m_top = Top::Other;
    TreeStorage m_storage; // the texts and children of the nodes not yet handed on
    std::pmr::vector<Node> m_built; // the complete children of the open elements
    std::vector<OpenElement> m_open; // from the root child down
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

} // namespace esiti
