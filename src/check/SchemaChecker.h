#pragma once

#include "FindingReport.h"
#include "FormatModel.h"
#include "Node.h"
#include "ValueRules.h"

#include <deque>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace esiti::check {

// The namespace declarations in scope, innermost last, to read the prefixes of
// xsi:type values.
class NamespaceScope {
public:
    // The declarations of an element whose nodes outlive it (the root, the data
    // element): they are copied.
    void pushCopy(std::span<const NamespaceDeclaration> declarations, bool root = false);
    // Those of an element that stays while it is pushed.
    void push(std::span<const NamespaceDeclaration> declarations);
    void pop();
    // The namespace the prefix stands for ("" for the default one); nullopt when
    // it is bound to none. Without a default namespace, "" stands for none.
    std::optional<std::string_view> uriOf(std::string_view prefix) const;
    // Whether the default namespace in force is the root's own.
    bool defaultComesFromRoot() const;

private:
    struct Layer {
        std::span<const NamespaceDeclaration> declarations;
        bool root = false;
        bool copied = false; // its declarations and texts are the last copies
    };
    std::vector<Layer> m_layers;
    std::deque<std::vector<NamespaceDeclaration>> m_copies; // of the copied layers
    std::deque<std::string> m_texts;
};

// Walks the children of an element along its type's sequence, one at a time.
class SequenceWalker {
public:
    // `parentName` outlives the walker.
    SequenceWalker(const format::TypeDef& type, std::string_view parentName);

    // The declaration `child` takes its place by; nullptr when it has none here,
    // which is told to the report.
    const format::ElementDecl* next(
        const Node& child, FindingReport& report, const NamespaceScope& scope);
    // Tells the report of the required elements that never came.
    void finish(std::uint32_t parentLine, FindingReport& report);

private:
    std::span<const format::Particle> m_particles;
    std::string_view m_parentName;
    std::size_t m_index = 0;
    unsigned m_count = 0;
    std::string_view m_lastName; // the declared name of the last child taken
};

// Holds elements to the format's schema and tells the report each fault, in
// words, with the way to mend it.
class SchemaChecker {
public:
    SchemaChecker(const format::Model& model, FindingReport& report, NamespaceScope& scope);

    void setModel(const format::Model& model)
    {
        m_model = &model;
        m_knownProblems.clear(); // worked out for the other version
    }
    const format::Model& model() const { return *m_model; }

    // An element and all it holds, declared with `declared`; nullptr holds it
    // to no declaration, as inside content of any type.
    void element(const Node& element, const format::TypeDef* declared);

    // An element shown without its children: its attributes, and the type its
    // children are held to (the declared one unless xsi:type names another).
    const format::TypeDef* elementAlone(const Node& element, const format::TypeDef* declared);

    // A child that is not an element, inside element-only content.
    void nonElementChild(const Node& child, const Node& parent);

private:
    const format::TypeDef* attributes(const Node& element, const format::TypeDef* declared);
    void content(const Node& element, const format::TypeDef* type);
    void simpleValue(const Node& element, const format::TypeDef& type);
    void checkId(const Node& element, const Attribute& id);
    const format::TypeDef* xsiType(
        const Node& element, const Attribute& attribute, const format::TypeDef* declared);
    void prefixes(const Node& element);

    const format::Model* m_model;
    FindingReport& m_report;
    NamespaceScope& m_scope;
    std::unordered_map<std::string, std::uint32_t> m_ids; // the index's dataset ids
    std::string m_buffer;
    // The problems of values of types with an enumeration, worked out once: the
    // same wrong label comes back lot after lot, and its message takes long to
    // make. A few, so that looking them up stays cheap.
    struct KnownProblem {
        const format::TypeDef* type;
        std::string element;
        std::string value;
        ValueProblem problem;
    };
    static constexpr std::size_t KnownAtMost = 32;
    std::vector<KnownProblem> m_knownProblems;
};

} // namespace esiti::check
