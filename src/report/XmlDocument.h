#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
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
class TreeStorage {
public:
    TreeStorage();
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

// A whole document read from a file. Only the root element is kept.
class Document {
public:
    Document(std::unique_ptr<TreeStorage> storage, Node root)
        : m_storage(std::move(storage))
        , m_root(root)
    {
    }
    const Node& root() const { return m_root; }

private:
    std::unique_ptr<TreeStorage> m_storage;
    Node m_root;
};

// Reads and checks the whole file, then builds its tree. Reads nothing but the
// file: no network, no external entities, no external DTD subset.
// Throws Error "Unable to open file "PATH"" when the file cannot be read, and
// "In 'URI' (line L pos P): DESCRIPTION" when it is not well-formed XML.
Document ReadXmlFile(const std::string& path);

// The same for a file's bytes already read; `uri` names the file in errors.
Document ParseXml(std::string_view bytes, const std::string& uri);

// The file URI that names `path` in reading errors.
std::string FileUri(const std::string& path);

} // namespace esiti
