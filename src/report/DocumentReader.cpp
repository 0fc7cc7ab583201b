#include "DocumentReader.h"

#include "ByteSource.h"
#include "LibXml.h"
#include "XmlDocument.h"

#include <exception>
#include <string_view>
#include <vector>

namespace esiti {

void VisitDocument(const Document& document, DocumentVisitor& visitor)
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

namespace {

bool isName(const xmlChar* localname, const xmlChar* prefix, const char* name)
{
    return !prefix && xmlStrEqual(localname, reinterpret_cast<const xmlChar*>(name));
}

bool isWhitespace(const xmlChar* text, int length)
{
    for (int i = 0; i < length; ++i) {
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n')
            return false;
    }
    return true;
}

// The state of one pass, reached from its parser context. Events from the
// contexts libxml2 makes to check an entity's replacement text are not the
// document's own: `of` gives nullptr for them.
template <typename Pass> struct PassState : libxml::ParseFailure {
    xmlParserCtxt* main = nullptr;
    int depth = 0; // of the innermost open element; the root is 1

    static Pass* of(void* ctx)
    {
        auto* ctxt = static_cast<xmlParserCtxt*>(ctx);
        auto* pass = static_cast<Pass*>(static_cast<libxml::ParseFailure*>(ctxt->_private));
        return ctxt == pass->main ? pass : nullptr;
    }
};

// First pass: builds nothing, and counts the child nodes that each root child
// named "data" has in our tree. libxml2's tree builder merges adjacent text, and
// adjacent CDATA sections, into one node; our tree then leaves out text of
// whitespace only.
struct Counter : PassState<Counter> {
    enum class Last { Nothing, Text, CData, Other };
    DocumentVisitor* visitor = nullptr;
    std::size_t elements = 0;
    std::exception_ptr error;
    bool inData = false;
    std::vector<std::size_t> counts;
    Last last = Last::Nothing;
    bool textShown = false;
    std::size_t textLength = 0; // of the text being read, wherever it stands

    bool atDataLevel() const { return inData && depth == 2; }
    void closeText()
    {
        if (last == Last::Text && textShown)
            ++counts.back();
    }
    void child(Last kind)
    {
        closeText();
        ++counts.back();
        last = kind;
    }

    static void startElement(void* ctx, const xmlChar* localname, const xmlChar* prefix,
        const xmlChar*, int, const xmlChar**, int, int, const xmlChar**)
    {
        Counter* self = of(ctx);
        if (!self)
            return;
        self->textLength = 0;
        if (++self->elements % 4096 == 0 && !self->error) {
            try {
                self->visitor->reading();
            } catch (...) {
                // No exception may cross libxml2: thrown again when it has returned.
                self->error = std::current_exception();
                xmlStopParser(self->main);
            }
        }
        if (self->atDataLevel())
            self->child(Last::Other);
        if (++self->depth == 2 && isName(localname, prefix, "data")) {
            self->inData = true;
            self->counts.push_back(0);
            self->last = Last::Nothing;
        }
    }

    static void endElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        Counter* self = of(ctx);
        if (!self)
            return;
        self->textLength = 0;
        if (self->atDataLevel()) {
            self->closeText();
            self->inData = false;
        }
        --self->depth;
    }

    static void characters(void* ctx, const xmlChar* text, int length)
    {
        Counter* self = of(ctx);
        if (!self)
            return;
        // The same limit as the tree builder's, found before anything is built.
        self->textLength += static_cast<std::size_t>(length);
        if (self->textLength > libxml::MaxTextLength) {
            libxml::StopForLongText(*self->main);
            return;
        }
        if (!self->atDataLevel())
            return;
        if (self->last != Last::Text) {
            self->last = Last::Text;
            self->textShown = false;
        }
        self->textShown = self->textShown || !isWhitespace(text, length);
    }

    static void cdata(void* ctx, const xmlChar*, int)
    {
        Counter* self = of(ctx);
        if (self)
            self->textLength = 0;
        if (self && self->atDataLevel() && self->last != Last::CData)
            self->child(Last::CData);
    }

    static void otherChild(void* ctx)
    {
        Counter* self = of(ctx);
        if (self)
            self->textLength = 0;
        if (self && self->atDataLevel())
            self->child(Last::Other);
    }
    static void comment(void* ctx, const xmlChar*) { otherChild(ctx); }
    static void instruction(void* ctx, const xmlChar*, const xmlChar*) { otherChild(ctx); }
    static void reference(void* ctx, const xmlChar*) { otherChild(ctx); }
};

} // namespace

// Second pass: builds our nodes straight from the parser's events, one root child
// or lot at a time, and hands each on as soon as it is complete. It follows
// libxml2's tree builder: adjacent text, and adjacent CDATA sections, make one
// node, and text of whitespace only is left out once its element is complete.
struct NodeBuilder : PassState<NodeBuilder> {
    DocumentVisitor* visitor = nullptr;
    const std::vector<std::size_t>* counts = nullptr;
    std::size_t dataSeen = 0;
    std::size_t lotIndex = 0;
    enum class Top { Other, Metadata, Data } top = Top::Other; // the open root child
    Node holder{NodeKind::Element, {}, {}}; // the open root child's node
    std::vector<Node*> open; // the open elements below the root child
    std::exception_ptr error;

    // No exception may cross libxml2: one from the visitor stops the parser and
    // is thrown again when it has returned.
    template <typename Step> void guarded(Step&& step)
    {
        if (error)
            return;
        try {
            step();
        } catch (...) {
            error = std::current_exception();
            xmlStopParser(main);
        }
    }

    bool building() const { return depth >= 2 && top != Top::Other; }
    bool atDataLevel() const { return top == Top::Data && depth == 2; }
    std::vector<Node>& children() { return open.back()->m_children; }

    static bool isBlank(const Node& node)
    {
        if (node.kind() != NodeKind::Text)
            return false;
        return isWhitespace(reinterpret_cast<const xmlChar*>(node.value().data()),
            static_cast<int>(node.value().size()));
    }

    static void dropBlankText(Node& element) { std::erase_if(element.m_children, &isBlank); }

    // Hands on the children of "data" built so far, all complete: called only
    // where no text or CDATA section can go on growing.
    void flushData()
    {
        guarded([this] {
            for (const Node& child : holder.m_children) {
                if (!isBlank(child))
                    visitor->lot(lotIndex++, child);
            }
        });
        holder.m_children.clear();
    }

    void add(Node node)
    {
        if (building())
            children().push_back(std::move(node));
        if (atDataLevel())
            flushData();
    }

    static void startElement(void* ctx, const xmlChar* localname, const xmlChar* prefix,
        const xmlChar*, int, const xmlChar**, int, int, const xmlChar**)
    {
        NodeBuilder* self = of(ctx);
        if (!self)
            return;
        if (self->atDataLevel())
            self->flushData();
        std::string name = reinterpret_cast<const char*>(localname);
        if (prefix)
            name = reinterpret_cast<const char*>(prefix) + (":" + name);
        if (++self->depth == 2) {
            self->holder = Node(NodeKind::Element, std::move(name), {});
            self->open.assign(1, &self->holder);
            self->top = !prefix && self->holder.name() == "metadata" ? Top::Metadata
                : !prefix && self->holder.name() == "data"           ? Top::Data
                                                                     : Top::Other;
            if (self->top == Top::Data) {
                self->lotIndex = 0;
                const std::size_t count
                    = self->dataSeen < self->counts->size() ? (*self->counts)[self->dataSeen] : 0;
                ++self->dataSeen;
                self->guarded([self, count] { self->visitor->beginData(count); });
            }
        } else if (self->building()) {
            self->children().emplace_back(NodeKind::Element, std::move(name), std::string());
            self->open.push_back(&self->children().back());
        }
    }

    static void endElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        NodeBuilder* self = of(ctx);
        if (!self)
            return;
        if (self->building()) {
            dropBlankText(*self->open.back());
            self->open.pop_back();
        }
        if (self->depth == 3 && self->top == Top::Data)
            self->flushData(); // the lot just completed
        if (self->depth == 2) {
            if (self->top == Top::Metadata)
                self->guarded([self] { self->visitor->metadata(self->holder); });
            if (self->top == Top::Data)
                self->flushData();
            self->holder = Node(NodeKind::Element, {}, {});
            self->top = Top::Other;
        }
        --self->depth;
    }

    static void characters(void* ctx, const xmlChar* text, int length)
    {
        NodeBuilder* self = of(ctx);
        if (!self)
            return;
        // Text over the length limit never gets here: the first pass stopped at it.
        if (!self->building())
            return;
        const std::string_view piece(
            reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
        std::vector<Node>& siblings = self->children();
        if (!siblings.empty() && siblings.back().kind() == NodeKind::Text)
            siblings.back().m_value += piece;
        else
            siblings.emplace_back(NodeKind::Text, "#text", std::string(piece));
    }

    static void cdata(void* ctx, const xmlChar* text, int length)
    {
        NodeBuilder* self = of(ctx);
        if (!self || !self->building())
            return;
        const std::string_view piece(
            reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
        std::vector<Node>& siblings = self->children();
        if (!siblings.empty() && siblings.back().kind() == NodeKind::CData)
            siblings.back().m_value += piece;
        else
            siblings.emplace_back(NodeKind::CData, "#cdata-section", std::string(piece));
    }

    static void comment(void* ctx, const xmlChar* value)
    {
        if (NodeBuilder* self = of(ctx))
            self->add(Node(NodeKind::Comment, "#comment", textOf(value)));
    }

    static void instruction(void* ctx, const xmlChar* target, const xmlChar* value)
    {
        if (NodeBuilder* self = of(ctx))
            self->add(Node(NodeKind::ProcessingInstruction, textOf(target), textOf(value)));
    }

    static void reference(void* ctx, const xmlChar* name)
    {
        // Entities declared by the document itself stay unexpanded references.
        if (NodeBuilder* self = of(ctx))
            self->add(Node(NodeKind::EntityReference, textOf(name), std::string()));
    }

    static std::string textOf(const xmlChar* value)
    {
        return value ? reinterpret_cast<const char*>(value) : "";
    }
};

namespace {

// Parses; an exception that a callback kept while the parser stopped wins over
// whatever the parser then says.
void parseRethrowing(
    xmlParserCtxt& ctxt, ByteSource& bytes, const std::string& uri, const std::exception_ptr& kept)
{
    try {
        libxml::Parse(ctxt, bytes, uri);
    } catch (const Error&) {
        if (kept)
            std::rethrow_exception(kept);
        throw;
    }
    if (kept)
        std::rethrow_exception(kept);
}

// Parses the bytes with the pass's handlers for the document's content; the
// document type's handlers stay libxml2's, so entities are declared as usual.
template <typename Pass> void runPass(Pass& pass, ByteSource& bytes, const std::string& uri)
{
    const libxml::ParserCtxtPtr ctxt = libxml::NewParser(pass);
    pass.main = ctxt.get();
    xmlSAXHandler& sax = *ctxt->sax;
    sax.startElementNs = &Pass::startElement;
    sax.endElementNs = &Pass::endElement;
    sax.characters = &Pass::characters;
    sax.ignorableWhitespace = &Pass::characters;
    sax.cdataBlock = &Pass::cdata;
    sax.comment = &Pass::comment;
    sax.processingInstruction = &Pass::instruction;
    sax.reference = &Pass::reference;
    parseRethrowing(*ctxt, bytes, uri, pass.error);
}

} // namespace

void StreamDocument(ByteSource& bytes, const std::string& uri, DocumentVisitor& visitor)
{
    Counter counter;
    counter.visitor = &visitor;
    runPass(counter, bytes, uri);
    bytes.rewind();
    NodeBuilder builder;
    builder.visitor = &visitor;
    builder.counts = &counter.counts;
    runPass(builder, bytes, uri);
}

} // namespace esiti
