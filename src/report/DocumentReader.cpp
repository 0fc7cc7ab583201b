#include "DocumentReader.h"

#include "LibXml.h"
#include "XmlDocument.h"

#include <exception>
#include <vector>

#include <libxml/SAX2.h>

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
};

// Second pass: libxml2 builds its tree, and every root child is handed on and
// freed as soon as it is complete; the children of "data" one at a time.
struct Builder : PassState<Builder> {
    DocumentVisitor* visitor = nullptr;
    const std::vector<std::size_t>* counts = nullptr;
    std::size_t dataSeen = 0;
    xmlNode* data = nullptr;
    std::size_t lotIndex = 0;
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

    // Hands on the children of "data" built so far, all complete: called only
    // where no text or CDATA section can go on growing.
    void flushData()
    {
        guarded([this] {
            while (xmlNode* child = data->children) {
                xmlUnlinkNode(child);
                const libxml::NodePtr owned(child);
                if (const std::optional<Node> node = libxml::Convert(child))
                    visitor->lot(lotIndex++, *node);
            }
        });
    }

    static void startElement(void* ctx, const xmlChar* localname, const xmlChar* prefix,
        const xmlChar* uri, int namespaceCount, const xmlChar** namespaces, int attributeCount,
        int defaultedCount, const xmlChar** attributes)
    {
        Builder* self = of(ctx);
        if (self && self->data && self->depth == 2)
            self->flushData();
        xmlSAX2StartElementNs(ctx, localname, prefix, uri, namespaceCount, namespaces,
            attributeCount, defaultedCount, attributes);
        if (!self)
            return;
        if (++self->depth == 2 && isName(localname, prefix, "data")) {
            self->data = self->main->node;
            self->lotIndex = 0;
            const std::size_t count
                = self->dataSeen < self->counts->size() ? (*self->counts)[self->dataSeen] : 0;
            ++self->dataSeen;
            self->guarded([self, count] { self->visitor->beginData(count); });
        }
    }

    static void endElement(
        void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri)
    {
        Builder* self = of(ctx);
        if (!self) {
            xmlSAX2EndElementNs(ctx, localname, prefix, uri);
            return;
        }
        xmlNode* ending = self->main->node;
        if (self->depth == 2 && self->data)
            self->flushData();
        xmlSAX2EndElementNs(ctx, localname, prefix, uri);
        if (self->depth == 3 && self->data)
            self->flushData();
        if (self->depth == 2 && ending) {
            if (isName(localname, prefix, "metadata"))
                self->guarded(
                    [self, ending] { self->visitor->metadata(*libxml::Convert(ending)); });
            self->data = nullptr;
            // Free it with whatever stands before it under the root: text left as the
            // root's last child would be extended by the tree builder's own
            // bookkeeping, which is kept for the text it made last.
            xmlNode* root = ending->parent;
            while (xmlNode* child = root->children) {
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            }
        }
        --self->depth;
    }

    static void comment(void* ctx, const xmlChar* value)
    {
        xmlSAX2Comment(ctx, value);
        flushAfterChild(ctx);
    }

    static void instruction(void* ctx, const xmlChar* target, const xmlChar* value)
    {
        xmlSAX2ProcessingInstruction(ctx, target, value);
        flushAfterChild(ctx);
    }

    static void reference(void* ctx, const xmlChar* name)
    {
        xmlSAX2Reference(ctx, name);
        flushAfterChild(ctx);
    }

    static void flushAfterChild(void* ctx)
    {
        Builder* self = of(ctx);
        if (self && self->data && self->depth == 2)
            self->flushData();
    }
};

// Parses; an exception that a callback kept while the parser stopped wins over
// whatever the parser then says.
void parseRethrowing(xmlParserCtxt& ctxt, std::string_view bytes, const std::string& uri,
    const std::exception_ptr& kept)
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

} // namespace

void StreamDocument(std::string_view bytes, const std::string& uri, DocumentVisitor& visitor)
{
    Counter counter;
    counter.visitor = &visitor;
    {
        const libxml::ParserCtxtPtr ctxt = libxml::NewParser(counter);
        counter.main = ctxt.get();
        xmlSAXHandler& sax = *ctxt->sax;
        sax.startElementNs = &Counter::startElement;
        sax.endElementNs = &Counter::endElement;
        sax.characters = &Counter::characters;
        sax.ignorableWhitespace = &Counter::characters;
        sax.cdataBlock = &Counter::cdata;
        sax.comment = [](void* ctx, const xmlChar*) { Counter::otherChild(ctx); };
        sax.processingInstruction
            = [](void* ctx, const xmlChar*, const xmlChar*) { Counter::otherChild(ctx); };
        sax.reference = [](void* ctx, const xmlChar*) { Counter::otherChild(ctx); };
        parseRethrowing(*ctxt, bytes, uri, counter.error);
    }

    Builder builder;
    builder.visitor = &visitor;
    builder.counts = &counter.counts;
    const libxml::ParserCtxtPtr ctxt = libxml::NewParser(builder);
    builder.main = ctxt.get();
    xmlSAXHandler& sax = *ctxt->sax;
    sax.startElementNs = &Builder::startElement;
    sax.endElementNs = &Builder::endElement;
    sax.comment = &Builder::comment;
    sax.processingInstruction = &Builder::instruction;
    sax.reference = &Builder::reference;
    parseRethrowing(*ctxt, bytes, uri, builder.error);
}

} // namespace esiti
