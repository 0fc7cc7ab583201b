#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <span>
#include <string_view>

namespace esiti {

enum class NodeKind { Element, Text, CData, Comment, ProcessingInstruction, EntityReference };

// One node of a read-only document tree. Names are as the document writes them,
// prefix and colon included; text nodes are named "#text", CDATA sections
// "#cdata-section", comments "#comment", processing instructions by their target.
// A node only refers to its texts and children: they live in the TreeStorage of
// the tree that holds it, and copying a node copies no more than the reference.
class Node {
public:
    Node(NodeKind kind, std::string_view name, std::string_view value,
        std::span<const Node> children = {})
        : m_kind(kind)
        , m_name(name)
        , m_value(value)
        , m_children(children)
    {
    }

    NodeKind kind() const { return m_kind; }
    std::string_view name() const { return m_name; }
    // The text of a text, CDATA, comment or processing-instruction node; "" for
    // elements and entity references.
    std::string_view value() const { return m_value; }

    std::size_t childCount() const { return m_children.size(); }
    bool hasChildNodes() const { return !m_children.empty(); }
    // nullptr beyond the last child.
    const Node* child(std::size_t index) const
    {
        return index < m_children.size() ? &m_children[index] : nullptr;
    }
    const Node* firstChild() const { return child(0); }
    // The value of the first child node, "" when there is none.
    std::string_view elementText() const
    {
        return m_children.empty() ? std::string_view() : m_children.front().value();
    }

private:
    NodeKind m_kind;
    std::string_view m_name;
    std::string_view m_value;
    std::span<const Node> m_children;
};

// Where a tree's texts and lists of children live: blocks that never move, given
// back all at once. Keeping a text or a list costs a copy; the first block, kept
// for reuse, holds an ordinary lot whole, so building one allocates nothing.
// Larger trees take further blocks from `upstream`.
class TreeStorage {
public:
    explicit TreeStorage(std::pmr::memory_resource& upstream);
    TreeStorage(const TreeStorage&) = delete;
    TreeStorage& operator=(const TreeStorage&) = delete;

    std::string_view keep(std::string_view text);
    std::span<const Node> keep(std::span<const Node> nodes);
    // Gives back everything kept: no node that refers to it may be used after.
    void clear() { m_memory.release(); }

private:
    std::unique_ptr<std::byte[]> m_firstBlock;
    std::pmr::monotonic_buffer_resource m_memory;
};

} // namespace esiti
