#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string_view>

namespace esiti {

enum class NodeKind { Element, Text, CData, Comment, ProcessingInstruction, EntityReference };

// An attribute of an element. Its name is as written, "prefix:localname" or the
// local name alone; a prefix bound to no namespace stays in the local name too,
// as in libxml2's tree. Its value has the character references and the predefined
// entities replaced; a reference to an entity the document declares stays "&name;".
struct Attribute {
    std::string_view name;
    std::string_view localName;
    std::string_view namespaceUri; // "" for none
    std::string_view value;
};

// A namespace declared on an element: xmlns="URI" has the prefix "".
struct NamespaceDeclaration {
    std::string_view prefix;
    std::string_view uri;
};

class Node;

// What an element holds besides its name and children; most elements hold none
// of it and share no storage for it.
struct ElementDetails {
    std::string_view namespaceUri; // "" for none
    std::span<const Attribute> attributes;
    std::span<const NamespaceDeclaration> namespaces;
    // Set only for an element without element children that held text of
    // whitespace only, which makes no node: all its text and CDATA joined in
    // order, that whitespace included (the value XML Schema reads).
    std::optional<std::string_view> wholeText;

    bool empty() const
    {
        return namespaceUri.empty() && attributes.empty() && namespaces.empty() && !wholeText;
    }
};

// One node of a read-only document tree. Names are as the document writes them,
// prefix and colon included; text nodes are named "#text", CDATA sections
// "#cdata-section", comments "#comment", processing instructions by their target.
// A node only refers to its texts, children and details: they live in the
// TreeStorage of the tree that holds it, and copying a node copies no more than
// the references.
class Node {
public:
    Node(NodeKind kind, std::string_view name, std::string_view value,
        std::span<const Node> children = {}, std::uint32_t line = 0,
        const ElementDetails* details = nullptr)
        : m_kind(kind)
        , m_line(line)
        , m_name(name)
        , m_value(value)
        , m_children(children)
        , m_details(details)
    {
    }

    NodeKind kind() const { return m_kind; }
    std::string_view name() const { return m_name; }
    // The text of a text, CDATA, comment or processing-instruction node; "" for
    // elements and entity references.
    std::string_view value() const { return m_value; }
    // For an element, the line where its start tag ends (where libxml2 reports
    // it); 0 for other nodes.
    std::uint32_t line() const { return m_line; }

    std::string_view namespaceUri() const
    {
        return m_details ? m_details->namespaceUri : std::string_view();
    }
    std::span<const Attribute> attributes() const
    {
        return m_details ? m_details->attributes : std::span<const Attribute>();
    }
    std::span<const NamespaceDeclaration> namespaces() const
    {
        return m_details ? m_details->namespaces : std::span<const NamespaceDeclaration>();
    }
    // See ElementDetails::wholeText.
    std::optional<std::string_view> wholeText() const
    {
        return m_details ? m_details->wholeText : std::nullopt;
    }
    const ElementDetails* details() const { return m_details; }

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
    std::uint32_t m_line;
    std::string_view m_name;
    std::string_view m_value;
    std::span<const Node> m_children;
    const ElementDetails* m_details;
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
    std::span<const Attribute> keep(std::span<const Attribute> attributes);
    std::span<const NamespaceDeclaration> keep(std::span<const NamespaceDeclaration> namespaces);
    // The details alone, whose texts and lists must be kept already; nullptr for
    // details that hold nothing.
    const ElementDetails* keep(const ElementDetails& details);
    // Gives back everything kept: no node that refers to it may be used after.
    void clear() { m_memory.release(); }

private:
    std::unique_ptr<std::byte[]> m_firstBlock;
    std::pmr::monotonic_buffer_resource m_memory;
};

} // namespace esiti
