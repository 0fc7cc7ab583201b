#pragma once

// The reference reader: the whole document read into one tree by libxml2's own
// tree builder, then copied into Nodes. The product never holds a whole tree;
// the tests and the fuzzer compare the streaming reader with this one.

#include "Node.h"
#include "ReportAssembly.h"

#include <memory>
#include <string>
#include <string_view>

namespace esiti {

class DocumentVisitor;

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

// Reads and checks the whole file, then builds its tree, with the streaming
// reader's parser options and error messages.
Document readXmlFile(const std::string& path);

// The same for a file's bytes already read; `uri` names the file in errors.
Document parseXml(std::string_view bytes, const std::string& uri);

// Shows the visitor the children of the root as the streaming reader does.
void visitDocument(const Document& document, DocumentVisitor& visitor);

// The report of a document tree already built.
ReportText assembleReportFromDocument(const Document& document, ReportProgress& progress);

} // namespace esiti
