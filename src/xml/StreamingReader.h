#pragma once

#include "LargeBlockMemory.h"

#include <cstddef>
#include <memory_resource>
#include <string>

namespace esiti {

class ByteSource;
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

// Reads the document in `bytes` and shows the visitor the children of its root
// as a whole tree of Nodes would hold them, without ever holding the whole tree:
// a first pass checks the whole text and counts each "data" element's children,
// then a second, after rewinding the bytes, builds one root child or lot at a
// time in blocks taken from `memory`, all given back once the visitor has seen
// it. Names keep their prefix (no namespace processing); text of whitespace only
// makes no node; references to the predefined entities and characters are
// replaced; entities the document declares stay references. Reads nothing but
// the bytes: no network, no external entities, no external DTD subset.
// Throws the reading errors ("In 'URI' (line L pos P): DESCRIPTION", and those of
// the bytes) before any visit, unless the second reading fails; passes on the
// visitor's.
void streamDocument(ByteSource& bytes, const std::string& uri, DocumentVisitor& visitor,
    std::pmr::memory_resource& memory = largeBlocks());

} // namespace esiti
