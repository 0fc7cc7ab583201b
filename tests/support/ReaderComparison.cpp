/*
 * Runs the same XML through the streaming reader and through the tree-building reference reader,
 * and writes what each did as text, so that two runs compare with ==. Each run makes two separate
 * passes: one dumps every node shown to a visitor, the other assembles a report while its progress
 * calls are logged. An Error becomes text in the same strings, so the kind and place of a failure
 * are compared as well.
 */
#include "ReaderComparison.h"

#include "ByteSource.h"
#include "Error.h"
#include "Node.h"
#include "ReferenceReader.h"
#include "ReportAssembly.h"
#include "StreamingReader.h"

#include <functional>

namespace esiti::test {

namespace {

// One name serves both readers, since error messages quote it and would differ otherwise.
const std::string uri = "file:///t.xml";

class RecordingProgress : public ReportProgress {
public:
    void BeginLots(std::size_t count) override { calls += 'B' + std::to_string(count) + " "; }
    void LotReached(std::size_t index) override { calls += std::to_string(index) + " "; }
    std::string calls;
};

class DumpingVisitor : public DocumentVisitor {
public:
    void root(const Node& root) override { dump("R ", root); }
    void metadata(const Node& metadata) override { dump("M ", metadata); }
    void beginData(const Node& data, std::size_t childCount) override
    {
        dump('B' + std::to_string(childCount) + " ", data);
    }
    void lot(std::size_t index, const Node& lot) override { dump(std::to_string(index), lot); }
    void otherRootChild(const Node& child) override { dump("O ", child); }
    void otherContent(std::size_t index, const Node& node) override
    {
        dump("o" + std::to_string(index), node);
    }
    std::string calls;

private:
    void dump(const std::string& label, const Node& node)
    {
        calls += label;
        add(node);
        calls += "\n";
    }
    void add(const Node& node)
    {
        // The brackets make blanks at either end of a value visible, and the parentheses show
        // nesting, so two trees with the same nodes at different depths give different text.
        calls += '(' + std::to_string(static_cast<int>(node.kind())) + " "
            + std::string(node.name()) + " [" + std::string(node.value()) + "]";
        if (node.kind() == NodeKind::Element)
            addDetails(node);
        for (std::size_t i = 0; i < node.childCount(); ++i)
            add(*node.child(i));
        calls += ")";
    }
    void addDetails(const Node& node)
    {
        // The line is part of the dump, so readers that disagree on nothing but a line number
        // still differ.
        calls += " @" + std::to_string(node.line());
        if (!node.namespaceUri().empty())
            calls += " {" + std::string(node.namespaceUri()) + "}";
        for (const NamespaceDeclaration& declared : node.namespaces())
            calls += " xmlns:" + std::string(declared.prefix) + "=" + std::string(declared.uri);
        for (const Attribute& attribute : node.attributes())
            calls += " " + std::string(attribute.name) + "|" + std::string(attribute.localName)
                + "|" + std::string(attribute.namespaceUri) + "=" + std::string(attribute.value);
        // An absent whole text leaves no mark, while an empty one gives " whole[]".
        if (const auto text = node.wholeText())
            calls += " whole[" + std::string(*text) + "]";
    }
};

// `what` run to its end or its error, the error appended to `out`.
void recording(std::string& out, const std::function<void()>& what)
{
    // Only Error counts as a result to compare; another exception passes through to the caller.
    try {
        what();
    } catch (const Error& error) {
        out += std::string("error: ") + error.what();
    }
}

} // namespace

ReaderRun runStreamingReader(std::string_view xml)
{
    ReaderRun run;
    DumpingVisitor visitor;
    // The visitor's own log is also where the error goes, so the message lands right after the
    // last node shown.
    recording(visitor.calls, [&] {
        MemoryBytes bytes(xml);
        streamDocument(bytes, uri, visitor);
    });
    run.nodes = visitor.calls;
    RecordingProgress progress;
    std::string report;
    recording(
        report, [&] { report = reportFileBytes(assembleReportFromBytes(xml, uri, progress)); });
    run.report = progress.calls + "\n" + report;
    return run;
}

ReaderRun runReferenceReader(std::string_view xml)
{
    ReaderRun run;
    DumpingVisitor visitor;
    // The parse ends before the visitor gets its first call, so a parse error is all the text
    // there is.
    recording(visitor.calls, [&] { visitDocument(parseXml(xml, uri), visitor); });
    run.nodes = visitor.calls;
    RecordingProgress progress;
    std::string report;
    recording(report, [&] {
        report = reportFileBytes(assembleReportFromDocument(parseXml(xml, uri), progress));
    });
    run.report = progress.calls + "\n" + report;
    return run;
}

std::ostream& operator<<(std::ostream& out, const ReaderRun& run)
{
    // Cut to 4000 bytes each to keep a failure message readable. Comparison uses the full strings,
    // so two unequal runs can print alike.
    return out << run.nodes.substr(0, 4000) << "\n" << run.report.substr(0, 4000);
}

} // namespace esiti::test
