#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace esiti {

enum class NodeKind { Element, Text, CData, Comment, ProcessingInstruction, EntityReference };

// One node of a read-only document tree. Names are as the document writes them,
// prefix and colon included; text nodes are named "#text", CDATA sections
// "#cdata-section", comments "#comment", processing instructions by their target.
class Node {
public:
    Node(NodeKind kind, std::string name, std::string value);

    NodeKind kind() const { return m_kind; }
    const std::string& name() const { return m_name; }
    // The text of a text, CDATA, comment or processing-instruction node; "" for
    // elements and entity references.
    const std::string& value() const { return m_value; }

    std::size_t childCount() const { return m_children.size(); }
    bool hasChildNodes() const { return !m_children.empty(); }
    // nullptr beyond the last child.
    const Node* child(std::size_t index) const;
    const Node* firstChild() const { return child(0); }
    // The value of the first child node, "" when there is none.
    const std::string& elementText() const;

private:
    friend struct TreeBuilder;
    friend struct NodeBuilder;

    NodeKind m_kind;
    std::string m_name;
    std::string m_value;
    std::vector<Node> m_children;
};

// A whole document read from a file. Only the root element is kept.
class Document {
public:
    explicit Document(Node root)
        : m_root(std::move(root))
    {
    }
    const Node& root() const { return m_root; }

private:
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
