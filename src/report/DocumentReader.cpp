#include "DocumentReader.h"

#include "ByteSource.h"
#include "LargeBuffers.h"
#include "LibXml.h"
#include "XmlDocument.h"

#include <exception>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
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
        self->textShown = self->textShown
            || !libxml::IsWhitespace(
                {reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)});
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
// node; text of whitespace only is left out.
struct NodeBuilder : PassState<NodeBuilder> {
    struct OpenElement {
        std::string_view name;
        std::size_t firstChild; // its first child's place in `built`
    };

    DocumentVisitor* visitor = nullptr;
    const std::vector<std::size_t>* counts = nullptr;
    std::size_t dataSeen = 0;
    std::size_t lotIndex = 0;
    enum class Top { Other, Metadata, Data } top = Top::Other; // the open root child
    std::string topName; // the open root child's name
    TreeStorage storage; // the texts and children of the nodes not yet handed on
    // The complete children of the open elements, in document order.
    std::pmr::vector<Node> built{&LargeBlocks()};
    std::vector<OpenElement> open; // from the root child down
    std::string text; // the text or CDATA section being read
    std::optional<NodeKind> textKind; // set while one is being read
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

    // Hands on the children of "data" built so far, all complete: called only
    // where no text or CDATA section can go on growing.
    void flushData()
    {
        guarded([this] {
            for (const Node& child : built)
                visitor->lot(lotIndex++, child);
        });
        built.clear();
        storage.clear();
    }

    // The text or CDATA section being read is complete.
    void endText()
    {
        if (!textKind)
            return;
        const bool isText = *textKind == NodeKind::Text;
        if (!isText || !libxml::IsWhitespace(text))
            built.emplace_back(*textKind, isText ? "#text" : "#cdata-section", storage.keep(text));
        text.clear();
        textKind.reset();
    }

    void addText(NodeKind kind, const xmlChar* piece, int length)
    {
        // Text over the length limit never gets here: the first pass stopped at it.
        if (!building())
            return;
        if (textKind != kind)
            endText();
        textKind = kind;
        text.append(reinterpret_cast<const char*>(piece), static_cast<std::size_t>(length));
    }

    void add(NodeKind kind, const xmlChar* name, const xmlChar* value)
    {
        endText();
        if (building())
            built.emplace_back(
                kind, storage.keep(libxml::Text(name)), storage.keep(libxml::Text(value)));
        if (atDataLevel())
            flushData();
    }

    static void startElement(void* ctx, const xmlChar* localname, const xmlChar* prefix,
        const xmlChar*, int, const xmlChar**, int, int, const xmlChar**)
    {
        NodeBuilder* self = of(ctx);
        if (!self)
            return;
        self->endText();
        if (self->atDataLevel())
            self->flushData();
        if (++self->depth == 2) {
            self->topName = libxml::QualifiedName(localname, prefix);
            self->top = !prefix && self->topName == "metadata" ? Top::Metadata
                : !prefix && self->topName == "data"           ? Top::Data
                                                               : Top::Other;
            self->open.assign(1, {self->topName, 0});
            if (self->top == Top::Data) {
                self->lotIndex = 0;
                const std::size_t count
                    = self->dataSeen < self->counts->size() ? (*self->counts)[self->dataSeen] : 0;
                ++self->dataSeen;
                self->guarded([self, count] { self->visitor->beginData(count); });
            }
        } else if (self->building()) {
            const std::string_view name = prefix
                ? self->storage.keep(libxml::QualifiedName(localname, prefix))
                : self->storage.keep(libxml::Text(localname));
            self->open.push_back({name, self->built.size()});
        }
    }

    // The innermost open element as a node, its children taken out of `built`.
    Node closeElement()
    {
        const OpenElement element = open.back();
        open.pop_back();
        const std::span<const Node> children
            = storage.keep(std::span(built).subspan(element.firstChild));
        built.erase(built.begin() + static_cast<std::ptrdiff_t>(element.firstChild), built.end());
        return Node(NodeKind::Element, element.name, {}, children);
    }

    static void endElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        NodeBuilder* self = of(ctx);
        if (!self)
            return;
        self->endText();
        if (self->building() && self->depth > 2) {
            self->built.push_back(self->closeElement());
            if (self->depth == 3 && self->top == Top::Data)
                self->flushData(); // the lot just completed
        }
        if (self->depth == 2) {
            if (self->top == Top::Metadata) {
                const Node metadata = self->closeElement();
                self->guarded([self, &metadata] { self->visitor->metadata(metadata); });
            }
            if (self->top == Top::Data)
                self->flushData();
            self->top = Top::Other;
            self->open.clear();
            self->built.clear();
            self->storage.clear();
        }
        --self->depth;
    }

    static void characters(void* ctx, const xmlChar* text, int length)
    {
        if (NodeBuilder* self = of(ctx))
            self->addText(NodeKind::Text, text, length);
    }

    static void cdata(void* ctx, const xmlChar* text, int length)
    {
        if (NodeBuilder* self = of(ctx))
            self->addText(NodeKind::CData, text, length);
    }

    static void comment(void* ctx, const xmlChar* value)
    {
        if (NodeBuilder* self = of(ctx))
            self->add(NodeKind::Comment, BAD_CAST "#comment", value);
    }

    static void instruction(void* ctx, const xmlChar* target, const xmlChar* value)
    {
        if (NodeBuilder* self = of(ctx))
            self->add(NodeKind::ProcessingInstruction, target, value);
    }

    static void reference(void* ctx, const xmlChar* name)
    {
        // Entities declared by the document itself stay unexpanded references.
        if (NodeBuilder* self = of(ctx))
            self->add(NodeKind::EntityReference, name, nullptr);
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
