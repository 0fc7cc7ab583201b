#pragma once

#include <cstddef>
#include <string>

namespace esiti {

class ByteSource;
class Document;
class Node;

// Told about the children of an esiti document's root, in document order. The
// nodes it is shown live only until the call returns.
class DocumentVisitor {
public:
    virtual ~DocumentVisitor() = default;
    // A root child named "metadata", whole.
    virtual void metadata(const Node& metadata) = 0;
    // A root child named "data", before its first child; `childCount` is the number
    // of its child nodes.
    virtual void beginData(std::size_t childCount) = 0;
    // Child `index` of the current "data" element, whatever its kind.
    virtual void lot(std::size_t index, const Node& lot) = 0;
    // Now and then while the whole text is first read and checked, before any
    // other call; it may throw to stop the reading.
    virtual void reading() {}
};

// Visits a document tree already built.
void VisitDocument(const Document& document, DocumentVisitor& visitor);

// Visits the document in `bytes` as VisitDocument would visit its tree, without
// holding the whole tree: a first pass checks the whole text and counts each
// "data" element's children, then a second, after rewinding the bytes, builds one
// root child or lot at a time. Throws the reading errors before any visit (unless
// the second reading fails); passes on the visitor's.
void StreamDocument(ByteSource& bytes, const std::string& uri, DocumentVisitor& visitor);

} // namespace esiti
