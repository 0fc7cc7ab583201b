#pragma once

#include "LargeBlockMemory.h"

#include <cstddef>
#include <memory_resource>
#include <string>

namespace esiti {

class ByteSource;
class Node;

// Told about the root of an esiti document and its children, in document order.
// The nodes it is shown live only until the call returns.
class DocumentVisitor {
public:
    virtual ~DocumentVisitor() = default;
    // The root element without its children, before any other call but reading().
    virtual void root(const Node&) {}
    // A root child named "metadata", whole.
    virtual void metadata(const Node& metadata) = 0;
    // A root child named "data" without its children, before its first child;
    // `childCount` is the number of its child nodes.
    virtual void beginData(const Node& data, std::size_t childCount) = 0;
    // Child `index` of the current "data" element, whatever its kind.
    virtual void lot(std::size_t index, const Node& lot) = 0;
    // Any other child node of the root, in its place among them: an element
    // (without its children), a text, a CDATA section, a comment, a processing
    // instruction or an entity reference.
    virtual void otherRootChild(const Node&) {}
    // Child `index` of the element just shown by otherRootChild, whole, one at a
    // time as the lots are.
    virtual void otherContent(std::size_t, const Node&) {}
    // Now and then while the whole text is first read and checked, before any
    // other call; it may throw to stop the reading.
    virtual void reading() {}
};

// Shows the document to one visitor, then to another: one reading serves both.
class BothVisitors : public DocumentVisitor {
public:
    BothVisitors(DocumentVisitor& first, DocumentVisitor& second)
        : m_first(first)
        , m_second(second)
    {
    }
    void root(const Node& root) override
    {
        m_first.root(root);
        m_second.root(root);
    }
    void metadata(const Node& metadata) override
    {
        m_first.metadata(metadata);
        m_second.metadata(metadata);
    }
    void beginData(const Node& data, std::size_t childCount) override
    {
        m_first.beginData(data, childCount);
        m_second.beginData(data, childCount);
    }
    void lot(std::size_t index, const Node& lot) override
    {
        m_first.lot(index, lot);
        m_second.lot(index, lot);
    }
    void otherRootChild(const Node& child) override
    {
        m_first.otherRootChild(child);
        m_second.otherRootChild(child);
    }
    void otherContent(std::size_t index, const Node& node) override
    {
        m_first.otherContent(index, node);
        m_second.otherContent(index, node);
    }
    void reading() override
    {
        m_first.reading();
        m_second.reading();
    }

private:
    DocumentVisitor& m_first;
    DocumentVisitor& m_second;
};

// Reads the document in `bytes` and shows the visitor its root and the root's
// children as a whole tree of Nodes would hold them, without ever holding the
// whole tree: a first pass checks the whole text and counts each "data" element's
// children, then a second, after rewinding the bytes, builds one root child or
// lot at a time in blocks taken from `memory`, all given back once the visitor
// has seen it. Names are as written, prefix included ("metadata" and "data" are
// told apart by that name alone); each element carries its line, namespace,
// attributes and namespace declarations. Text of whitespace only makes no node;
// references to the predefined entities and characters are replaced; entities
// the document declares stay references. Reads nothing but the bytes: no
// network, no external entities, no external DTD subset.
// Throws the reading errors (NotWellFormedError "In 'URI' (line L pos P):
// DESCRIPTION", and those of the bytes) before any visit, unless the second
// reading fails; passes on the visitor's.
void streamDocument(ByteSource& bytes, const std::string& uri, DocumentVisitor& visitor,
    std::pmr::memory_resource& memory = largeBlocks());

// The same for a document that may not be well-formed, shown as far as it is
// whole: the visitor is told of every root child and lot complete before the
// reader's fault, then the NotWellFormedError is thrown. For an archive that
// keeps what a cut file still holds; a page or a check tells nothing of such a
// file.
void streamWholePart(ByteSource& bytes, const std::string& uri, DocumentVisitor& visitor,
    std::pmr::memory_resource& memory = largeBlocks());

} // namespace esiti
