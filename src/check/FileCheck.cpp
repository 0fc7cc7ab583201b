/*
 * Reads a document as a stream and turns it into findings sent to a sink and the figures the
 * caller gets back. The bytes pass through a counting wrapper into streamDocument, which calls a
 * visitor with the root, the metadata, each lot and other children in turn. The visitor holds each
 * node against the schema model and hands the metadata, lots and indexed datasets to the quality
 * checks, both adding to one report. The version has to be settled before the first child is
 * placed under the root, and a container has to be closed before the next opens. The figures are
 * complete after finish, while an early end flushes what was found and leaves by the error path.
 */
#include "FileCheck.h"

#include "Amount.h"
#include "ByteSource.h"
#include "FilePhrases.h"
#include "FileUri.h"
#include "FindingKinds.h"
#include "FindingReport.h"
#include "FormatModel.h"
#include "Names.h"
#include "Node.h"
#include "NodeText.h"
#include "NotWellFormedError.h"
#include "QualityChecker.h"
#include "ReadingFaults.h"
#include "SchemaChecker.h"
#include "Sha256.h"
#include "StreamingReader.h"
#include "XsdValues.h"

#include <cstdint>
#include <optional>
#include <string>

namespace esiti {

namespace check {

namespace {

// Bytes as MB (of 1,048,576 bytes) with one decimal, rounded down so that a file
// just over the limit never reads as the limit itself: "5,4".
std::string megabytes(std::uint64_t bytes)
{
    // Multiplying by ten before dividing keeps the decimal that whole division would drop:
    // 5,700,000 bytes give 57,000,000 / 1,048,576 = 54 tenths, split below into 54 / 10 = 5 and 54
    // % 10 = 4, so "5,4".
    const std::uint64_t tenths = bytes * 10 / (1024 * 1024);
    return italianNumber(static_cast<std::size_t>(tenths / 10)) + "," + std::to_string(tenths % 10);
}

using format::Model;
using format::Version;

// Counts the bytes of the first reading, and takes their SHA-256 when asked.
class CountingBytes : public ByteSource {
public:
    CountingBytes(ByteSource& bytes, bool digest)
        : m_bytes(bytes)
    {
        // Left empty when no digest is asked for, which is also how check() later knows to leave
        // the summary's digest blank.
        if (digest)
            sha.emplace();
    }
    std::size_t read(char* buffer, std::size_t size) override
    {
        const std::size_t count = m_bytes.read(buffer, size);
        // After a rewind the same bytes come round again. Adding them would double the size held
        // against the limit and give the digest of the content written twice.
        if (!m_rewound) {
            total += count;
            if (sha)
                sha->add(std::string_view(buffer, count));
        }
        return count;
    }
    // Ends the counting for good: the flag is never cleared, so total and sha keep what was read
    // before the first rewind.
    void rewind() override
    {
        m_rewound = true;
        m_bytes.rewind();
    }
    std::size_t total = 0;
    std::optional<Sha256> sha;

private:
    // Borrowed, not owned: the source has to outlive this wrapper, as it does in check().
    ByteSource& m_bytes;
    bool m_rewound = false;
};

// Walks the file as the reader shows it: the root, then its children in order,
// the lots one at a time.
class FileChecker : public DocumentVisitor {
public:
    // The 1.1 model is a starting value, replaced once root() or rootLevel() settles the version.
    // The report, the scope and the summary are handed on to other members here, so they must stay
    // declared before the members that receive them.
    FileChecker(FindingSink& sink, ReportProgress& progress, const CheckOptions& options)
        : m_progress(progress)
        , m_options(options)
        , m_report(sink, options.sinkAside)
        , m_schema(Model::of(Version::V1_1), m_report, m_scope)
        , m_quality(m_report, m_summary)
    {
    }

    void root(const Node& root) override
    {
        // An index is known by its root's local name alone and goes before the caller's choice of
        // schema. With FromMetadata nothing is decided yet for a dataset, so the root is compared
        // with the constructor's 1.1 model.
        m_isIndex = format::localName(root) == format::names::IndexRoot;
        if (m_isIndex)
            setModel(Version::Index);
        else if (m_options.schema == SchemaChoice::Version10)
            setModel(Version::V1_0);
        else if (m_options.schema == SchemaChoice::Version11)
            setModel(Version::V1_1);
        // Name and line are kept because findings about the root, such as a child missing at its
        // end, are made long after this call has returned.
        m_rootName = root.name();
        m_rootLine = root.line();
        // The root's namespaces stay in scope for the whole document; closeContainer() pops only
        // what openContainer() pushed.
        m_scope.pushCopy(root.namespaces(), true);
        const Model& model = m_schema.model();
        // Both the local name and the namespace must match. When they don't, placeInRoot() places
        // no child, so one finding about the root stands instead of schema findings for everything
        // under it, while the data checks still run.
        m_rootOk = format::localName(root) == model.rootName()
            && root.namespaceUri() == model.rootNamespace();
        if (m_rootOk)
            m_schema.elementAlone(root, &model.root());
        else
            wrongRoot(root);
    }

    void metadata(const Node& metadata) override
    {
        // Comes before the placing because it may choose the model from this very node and creates
        // the walker that placeInRoot() uses.
        rootLevel(&metadata);
        if (const format::ElementDecl* declaration = placeInRoot(metadata))
            m_schema.element(metadata, declaration->type);
        // Runs even where the schema found no place for the element, so the data are checked in a
        // file with faults of structure too.
        m_quality.metadata(metadata);
    }

    void beginData(const Node& data, std::size_t childCount) override
    {
        // The null says that this child is not the metadata: if it is the first child and no
        // version is set, 1.1 is assumed and a note made.
        rootLevel(nullptr);
        m_progress.BeginLots(childCount);
        openContainer(data, Container::Data);
        m_quality.beginLots(childCount);
    }

    void lot(std::size_t index, const Node& lot) override
    {
        m_progress.LotReached(index);
        const bool isLot
            = lot.kind() == NodeKind::Element && format::localName(lot) == format::names::Lot;
        // The lot is entered before the schema check and left after the data check, so that both
        // fall within it. A child that is not a lot gets the schema check alone, outside any lot.
        if (isLot) {
            std::optional<std::string> cig;
            if (const Node* cigNode = format::childNamed(lot, format::names::Cig)) {
                const std::string text(trimBlanks(format::textOf(*cigNode)));
                // A CIG that is empty or made of blanks counts as none, so the lot is entered
                // without one.
                if (!text.empty())
                    cig = text;
            }
            m_report.enterLot(m_summary.lots + 1, std::move(cig));
        }
        containerChild(lot);
        if (isLot) {
            m_quality.lot(lot);
            m_report.leaveLot();
        }
    }

    void otherRootChild(const Node& child) override
    {
        // Text and other nodes that are not elements end the open container but do not go through
        // rootLevel(), so they neither decide the version nor cause the note that it was assumed.
        if (child.kind() != NodeKind::Element) {
            closeContainer();
            if (m_rootOk)
                m_schema.nonElementChild(child, rootStandIn());
            return;
        }
        rootLevel(nullptr);
        openContainer(child, Container::Other);
    }

    void otherContent(std::size_t, const Node& node) override
    {
        // The schema check needs an open container with a walker; the dataset check below needs
        // only an index root and the element's local name.
        containerChild(node);
        if (m_isIndex && node.kind() == NodeKind::Element
            && format::localName(node) == format::names::Dataset)
            m_quality.indexedDataset(node);
    }

    void reading() override { m_progress.stillReading(); }

    // Where the file ends early: what was found so far still goes on.
    void stop() { m_report.flush(); }

    CheckSummary finish(std::size_t size)
    {
        // A root without element children never reached rootLevel(), so this call settles its
        // version and creates the walker, whose finish() below can then tell what is missing.
        // Otherwise it just closes the last container.
        rootLevel(nullptr);
        closeContainer();
        if (m_rootOk && m_rootWalker)
            m_rootWalker->finish(m_rootLine, m_report);
        if (size > format::DatasetSplitSize)
            m_report.add(kinds::Over5MB, 0, "", std::to_string(size),
                say(phrases::FileOver5MB, italianNumber(size), megabytes(size),
                    italianNumber(format::DatasetSplitSize)));
        // The last findings must be added and flushed before the validity and the counts are read
        // from the report below.
        m_report.flush();
        m_summary.version = m_isIndex ? Version::Index : m_schema.model().version();
        m_summary.schemaValid = m_report.schemaValid();
        m_summary.errors = m_report.errors();
        m_summary.warnings = m_report.warnings();
        m_summary.notes = m_report.notes();
        // The summary is moved out, so finish() can be called once, as the last use of the
        // checker.
        return std::move(m_summary);
    }

private:
    enum class Container { None, Data, Other };

    // Marks the version as settled, which keeps rootLevel() from choosing another from the
    // metadata.
    void setModel(Version version)
    {
        m_schema.setModel(Model::of(version));
        m_decided = true;
    }

    // Every root child ends the one before it; the first one decides the
    // version, from the metadata's spelling when it is the metadata.
    void rootLevel(const Node* metadata)
    {
        closeContainer();
        // The walker exists from the first element child on, so the choice of version below
        // happens once at most.
        if (m_rootWalker)
            return;
        if (!m_decided) {
            std::optional<Version> spelt;
            // Stops at the first child with either spelling: spelling 1 means 1.0 and spelling 0
            // means 1.1. Without metadata the loop does not run and the version stays unsaid.
            for (std::size_t i = 0; metadata && !spelt && i < metadata->childCount(); ++i) {
                const std::string_view name = format::localName(*metadata->child(i));
                if (name == format::metadata::Published.spellings[1])
                    spelt = Version::V1_0;
                else if (name == format::metadata::Published.spellings[0])
                    spelt = Version::V1_1;
            }
            setModel(spelt.value_or(Version::V1_1));
            // The note is made only where the version was guessed: not for an index, nor when the
            // caller chose the schema, since both have set m_decided already.
            if (!spelt)
                m_report.add(kinds::VersionAssumed, metadata ? metadata->line() : m_rootLine,
                    metadata ? "metadata" : "", "", say(phrases::VersionNotSaid));
        }
        // Built after the model is final because it takes the root's type from it; a model set
        // later would leave the walker following the old one.
        m_rootWalker.emplace(m_schema.model().root(), m_rootName);
    }

    // Gives the child's declaration, or null when the root is wrong or the walker has no place for
    // it. rootLevel() must have run first, since the walker is used without a test, and each child
    // should be passed once, as the walker moves along the sequence.
    const format::ElementDecl* placeInRoot(const Node& child)
    {
        if (!m_rootOk)
            return nullptr;
        return m_rootWalker->next(child, m_report, m_scope);
    }

    void openContainer(const Node& element, Container container)
    {
        m_container = container;
        m_containerName = element.name();
        m_containerLine = element.line();
        const format::ElementDecl* declaration = placeInRoot(element);
        if (!declaration)
            return;
        // Pushed only for a container that has a place in the schema, with the flag set beside it,
        // so that closeContainer() pops exactly as often as this pushes.
        m_scope.pushCopy(element.namespaces());
        m_scopePushed = true;
        m_schema.elementAlone(element, declaration->type);
        // The children arrive later, one at a time, and the walker keeps the position in their
        // sequence between calls. Content of another sort gets no walker, and containerChild()
        // then passes over the children.
        if (declaration->type->content == format::Content::Elements)
            m_containerWalker.emplace(*declaration->type, m_containerName);
    }

    void containerChild(const Node& node)
    {
        // No walker means that the root is wrong, the container has no place or its type does not
        // hold elements: the children are then not held to the schema.
        if (!m_containerWalker)
            return;
        if (node.kind() != NodeKind::Element) {
            m_schema.nonElementChild(node, containerStandIn());
            return;
        }
        // A child the walker cannot place has no declaration to be checked against, so its inside
        // is left alone.
        if (const format::ElementDecl* declaration
            = m_containerWalker->next(node, m_report, m_scope))
            m_schema.element(node, declaration->type);
    }

    // Changes nothing when no container is open, so callers need not ask first. The walker
    // finishes before the scope is popped, and both are reset, so that a second call neither
    // reports nor pops again.
    void closeContainer()
    {
        if (m_containerWalker)
            m_containerWalker->finish(m_containerLine, m_report);
        m_containerWalker.reset();
        if (m_scopePushed)
            m_scope.pop();
        m_scopePushed = false;
        m_container = Container::None;
    }

    // The streamed elements are not kept, so a childless node with the saved name and line takes
    // the parent's place where the schema checker wants one.
    Node rootStandIn() const { return Node(NodeKind::Element, m_rootName, {}, {}, m_rootLine); }
    Node containerStandIn() const
    {
        return Node(NodeKind::Element, m_containerName, {}, {}, m_containerLine);
    }

    void wrongRoot(const Node& root)
    {
        const Model& model = m_schema.model();
        std::string message;
        // Three cases: the right name without a namespace, the right name in another namespace,
        // and another name. The first two end with the root as it should be written, for an index
        // or for a publication.
        if (format::localName(root) == model.rootName()) {
            message = root.namespaceUri().empty()
                ? say(phrases::RootWithoutNamespace, check::quoted(root.name()))
                : say(phrases::RootInNamespace, check::quoted(root.name()),
                    check::quoted(root.namespaceUri()));
            message += ": ";
            message += say(m_isIndex ? phrases::IndexRootPlainly : phrases::PublicationRootPlainly);
        } else {
            message = say(phrases::RootOther, check::quoted(root.name()));
        }
        m_report.add(kinds::WrongRoot, root.line(), root.name(), "", message);
    }

    // Members are initialised in this order whatever the constructor's list says, and the later
    // ones are given the earlier. The options are held by reference, so the caller's object must
    // outlive the checker.
    ReportProgress& m_progress;
    const CheckOptions& m_options;
    check::FindingReport m_report;
    check::NamespaceScope m_scope;
    check::SchemaChecker m_schema;
    CheckSummary m_summary;
    check::QualityChecker m_quality;
    bool m_isIndex = false;
    bool m_decided = false;
    bool m_rootOk = false;
    std::string m_rootName;
    std::uint32_t m_rootLine = 0;
    std::optional<check::SequenceWalker> m_rootWalker;
    Container m_container = Container::None;
    std::string m_containerName;
    std::uint32_t m_containerLine = 0;
    bool m_scopePushed = false;
    std::optional<check::SequenceWalker> m_containerWalker;
};

// Runs one check from the first byte to the summary. The wrapper and the checker live only for
// this call, so nothing carries over from one document to the next.
CheckSummary check(ByteSource& bytes, const std::string& uri, FindingSink& sink,
    ReportProgress& progress, const CheckOptions& options, DocumentVisitor* alongside = nullptr)
{
    CountingBytes counted(bytes, options.digest);
    FileChecker checker(sink, progress, options);
    try {
        // The second reader joins the same pass, so a document read for both is not streamed
        // again.
        if (alongside) {
            BothVisitors both(checker, *alongside);
            streamDocument(counted, uri, both);
        } else {
            streamDocument(counted, uri, checker);
        }
    } catch (const NotWellFormedError& error) {
        // What was found so far goes to the sink first, so the finding about the broken XML comes
        // after it. That finding goes through a report of its own, outside the checker's counts.
        checker.stop();
        check::FindingReport report(sink);
        report.add(kinds::NotWellFormed, static_cast<std::uint32_t>(error.line()), "", "",
            explainNotWellFormed(error.line(), error.column(),
                error.description().empty() ? std::string_view(error.what())
                                            : std::string_view(error.description())));
        // A fresh summary drops the partial figures: lots and sums of a file cut short would
        // mislead. It has no version, so isIndex() and isDataset() are both false, and its one
        // error is the finding just added.
        CheckSummary summary;
        summary.errors = 1;
        summary.notWellFormed = error.toldMessage();
        return summary;
    } catch (...) {
        // Any other error, such as one from the progress sink, still lets the findings made so far
        // reach the sink before it goes on to the caller.
        checker.stop();
        throw;
    }
    CheckSummary summary = checker.finish(counted.total);
    // Only a file read through to its end has its digest.
    if (counted.sha)
        summary.digest = counted.sha->hex();
    return summary;
}

} // namespace

} // namespace check

CheckSummary checkFile(const std::string& path, FindingSink& sink, ReportProgress& progress,
    const CheckOptions& options, DocumentVisitor* alongside)
{
    // By default a pipe is accepted too; regularFileOnly narrows that to regular files.
    FileBytes bytes(path, options.regularFileOnly ? FileBytes::RegularOnly : FileBytes::OrPipe);
    return check::check(bytes, fileUri(path), sink, progress, options, alongside);
}

CheckSummary checkBytes(std::string_view bytes, const std::string& uri, FindingSink& sink,
    ReportProgress& progress, const CheckOptions& options)
{
    // Wraps the caller's bytes as a source, so bytes in memory take the same path as a file, only
    // without a reader alongside.
    MemoryBytes source(bytes);
    return check::check(source, uri, sink, progress, options);
}

} // namespace esiti
