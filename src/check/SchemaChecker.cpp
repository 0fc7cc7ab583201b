/*
 * Walks an element tree against the format's type definitions and reports departures from them in
 * words. SchemaChecker::element opens a namespace layer, settles the type in force from the
 * attributes, then checks the content and recurses into child elements; SequenceWalker keeps the
 * place reached among the children of one element, and simple values go to valueProblem. The
 * NamespaceScope is shared with the caller and works as a stack: each push needs its pop, in
 * reverse order. After a fault the checks go on.
 */
#include "SchemaChecker.h"

#include "CheckPhrases.h"
#include "FilePhrases.h"
#include "FindingKinds.h"
#include "Joined.h"
#include "NodeText.h"
#include "ValueRules.h"
#include "XmlSyntax.h"
#include "XsdValues.h"

namespace esiti::check {

namespace {

using format::Content;
using format::ElementDecl;
using format::localName;
using format::Particle;
using format::textOf;
using format::TypeDef;

std::string quotedName(std::string_view name)
{
    return joined({phrases::QuoteOpen.text(), name, phrases::QuoteClose.text()});
}

std::string names(const Particle& particle)
{
    const std::string first = quotedName(particle.first.name);
    if (particle.second.name.empty())
        return first;
    return say(phrases::NameOrName, first, quotedName(particle.second.name));
}

bool isXsi(const Attribute& attribute)
{
    return attribute.namespaceUri == format::XsiNamespace;
}

} // namespace

void NamespaceScope::pushCopy(std::span<const NamespaceDeclaration> declarations, bool root)
{
    // The copied declarations refer to strings in m_texts. Adding at the end of a deque leaves
    // references to its earlier elements valid; a vector would move its strings as it grows and
    // leave the older layers dangling.
    std::vector<NamespaceDeclaration>& copy = m_copies.emplace_back();
    for (const NamespaceDeclaration& declaration : declarations) {
        const std::string& prefix = m_texts.emplace_back(declaration.prefix);
        const std::string& uri = m_texts.emplace_back(declaration.uri);
        copy.push_back({prefix, uri});
    }
    m_layers.push_back({copy, root, true});
}

void NamespaceScope::push(std::span<const NamespaceDeclaration> declarations)
{
    m_layers.push_back({declarations, false});
}

void NamespaceScope::pop()
{
    // A copied layer owns the newest copies, two strings for each declaration: with 3
    // declarations, the last 6 texts go. The count is read from m_copies.back(), so the texts have
    // to go before that entry does. With no layer pushed, back() is undefined.
    if (m_layers.back().copied) {
        m_texts.resize(m_texts.size() - 2 * m_copies.back().size());
        m_copies.pop_back();
    }
    m_layers.pop_back();
}

std::optional<std::string_view> NamespaceScope::uriOf(std::string_view prefix) const
{
    if (prefix == "xml")
        return format::XmlNamespace;
    // Innermost layer first, so a nearer declaration hides an outer one of the same prefix. An
    // inner xmlns="" is found too and gives the empty namespace, not the root's.
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer) {
        for (const NamespaceDeclaration& declaration : layer->declarations) {
            if (declaration.prefix == prefix)
                return declaration.uri;
        }
    }
    if (prefix.empty())
        return std::string_view();
    return std::nullopt;
}

bool NamespaceScope::defaultComesFromRoot() const
{
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer) {
        for (const NamespaceDeclaration& declaration : layer->declarations) {
            if (declaration.prefix.empty())
                return layer->root;
        }
    }
    return false;
}

SequenceWalker::SequenceWalker(const TypeDef& type, std::string_view parentName)
    : m_particles(type.particles)
    , m_parentName(parentName)
{
}

// Searches forward from the current place and ends in one of four ways: the child fits; it fits
// but carries a namespace; it fits beyond a required place still short; or it fits nowhere ahead.
// The first three move the walker to the place found. The last leaves it, so the next sibling is
// judged from the same place.
const ElementDecl* SequenceWalker::next(
    const Node& child, FindingReport& report, const NamespaceScope& scope)
{
    const std::string_view local = localName(child);
    const bool unqualified = child.namespaceUri().empty();
    // Where the child would fit: at the current place or later, as far as the
    // places in between may be left out; else an earlier place.
    std::size_t at = m_index;
    unsigned count = m_count;
    std::size_t missingFrom = m_particles.size();
    while (at < m_particles.size()) {
        // A full place is stepped over: with max 1 and one child taken, a second of that name is
        // sought further on. m_count belongs to the current place alone, so beyond it the count
        // starts from 0. missingFrom keeps the first place skipped below its minimum; size() means
        // none.
        const Particle& particle = m_particles[at];
        if (particle.match(local) && count < particle.max)
            break;
        if (count < particle.min && missingFrom == m_particles.size())
            missingFrom = at;
        ++at;
        count = 0;
    }
    if (at < m_particles.size() && unqualified && missingFrom == m_particles.size()) {
        m_index = at;
        m_count = count + 1;
        m_lastName = m_particles[at].match(local)->name;
        return m_particles[at].match(local);
    }
    if (at < m_particles.size() && !unqualified) {
        // The right name in a namespace: said once, and its place taken, so that
        // what follows is not blamed for it.
        const std::string name = quotedName(child.name());
        const std::string uri = quotedName(child.namespaceUri());
        std::string message;
        if (child.name().find(':') != std::string_view::npos)
            message = say(phrases::NamespaceByPrefix, name, uri, local);
        else if (scope.defaultComesFromRoot())
            message = say(phrases::NamespaceFromRoot, name, uri, child.namespaceUri());
        else
            message = say(phrases::NamespaceDeclaredAbove, name, uri);
        report.add(kinds::WrongNamespace, child.line(), child.name(), "", message);
        m_index = at;
        m_count = count + 1;
        m_lastName = m_particles[at].match(local)->name;
        // Without a declaration content() does not go down into this child, though its place
        // counts as filled.
        return nullptr;
    }
    if (at < m_particles.size()) {
        // It fits later, but required elements come first.
        const Particle& missing = m_particles[missingFrom];
        report.add(kinds::MissingElement, child.line(), missing.first.name, "",
            say(phrases::MissingBefore, quotedName(m_parentName), names(missing),
                quotedName(local)));
        m_index = at;
        m_count = count + 1;
        m_lastName = m_particles[at].match(local)->name;
        return m_particles[at].match(local);
    }
    std::string message;
    // Looks back, to tell a repeat from a child out of order. A match at m_index means that place
    // is full, or the search above would have stopped there; coming last, it overrides an earlier
    // match. The test against size() matters for an empty sequence, where there is no place 0.
    for (std::size_t i = 0; i <= m_index && i < m_particles.size(); ++i) {
        if (!m_particles[i].match(local))
            continue;
        if (i == m_index) {
            message = say(m_particles[i].second.name.empty() ? phrases::RepeatedOnceOnly
                                                             : phrases::RepeatedCodeOrForeign,
                quotedName(local), quotedName(m_parentName));
        } else {
            message = say(phrases::OutOfPlace, quotedName(local), quotedName(m_parentName),
                quotedName(m_lastName));
            if (local == "raggruppamento" || local == "aggiudicatarioRaggruppamento")
                message += say(phrases::GroupingsFirst);
        }
    }
    if (message.empty()) {
        const std::string name = quotedName(child.name());
        const std::string parent = quotedName(m_parentName);
        // The name is known neither up to here nor ahead. If the current place still lacks
        // children, the message names what it waits for; else the last child taken, if there was
        // one.
        if (m_index < m_particles.size() && m_count < m_particles[m_index].min)
            message = say(phrases::NotExpectedHere, name, parent, names(m_particles[m_index]));
        else if (m_lastName.empty())
            message = say(phrases::NotExpected, name, parent);
        else
            message = say(phrases::NotExpectedAfter, name, parent, quotedName(m_lastName));
    }
    report.add(kinds::UnexpectedElement, child.line(), child.name(), "", message);
    return nullptr;
}

void SequenceWalker::finish(std::uint32_t parentLine, FindingReport& report)
{
    // Only the current place has children counted; a later one has 0. With min 2 and one child
    // taken, the message gives 1 against 2.
    for (std::size_t at = m_index; at < m_particles.size(); ++at) {
        const Particle& particle = m_particles[at];
        const unsigned count = at == m_index ? m_count : 0;
        if (count >= particle.min)
            continue;
        std::string message;
        if (count > 0) {
            message
                = say(particle.first.name == "membro" ? phrases::TooFewMembers : phrases::TooFew,
                    quotedName(m_parentName), std::to_string(count),
                    quotedName(particle.first.name), std::to_string(particle.min));
        } else {
            message = m_lastName.empty() || at == m_index
                ? say(phrases::Missing, quotedName(m_parentName), names(particle))
                : say(phrases::MissingAfter, quotedName(m_parentName), names(particle),
                    quotedName(m_lastName));
        }
        report.add(kinds::MissingElement, parentLine, particle.first.name, "", message);
    }
}

SchemaChecker::SchemaChecker(
    const format::Model& model, FindingReport& report, NamespaceScope& scope)
    : m_model(&model)
    , m_report(report)
    , m_scope(scope)
{
}

// The layer goes on before the attributes are read, since an xsi:type value may use a prefix
// declared on this very element, and comes off when the children are done.
void SchemaChecker::element(const Node& element, const TypeDef* declared)
{
    m_scope.push(element.namespaces());
    const TypeDef* type = attributes(element, declared);
    content(element, type);
    m_scope.pop();
}

// Pushes no layer and leaves the children to the caller. The scope has to hold this element's own
// declarations already, or an xsi:type prefix declared here could be told as unbound.
const TypeDef* SchemaChecker::elementAlone(const Node& element, const TypeDef* declared)
{
    return attributes(element, declared);
}

void SchemaChecker::prefixes(const Node& element)
{
    if (element.namespaceUri().empty() && element.name().find(':') != std::string_view::npos) {
        const std::string_view prefix = element.name().substr(0, element.name().find(':'));
        m_report.add(kinds::UnboundPrefix, element.line(), element.name(), "",
            say(phrases::ElementPrefixUnbound, quotedName(prefix), quotedName(element.name()),
                prefix));
    }
}

const TypeDef* SchemaChecker::attributes(const Node& element, const TypeDef* declared)
{
    prefixes(element);
    const TypeDef* type = declared;
    // A first pass for xsi:type alone: attributes come in any order, and the ones allowed depend
    // on the type it settles.
    for (const Attribute& attribute : element.attributes()) {
        if (isXsi(attribute) && attribute.localName == "type")
            type = xsiType(element, attribute, declared);
    }
    // The attributes allowed are those of the type in force: any at all for
    // content of any type, or for an element no declaration holds.
    const bool anyAttribute = !type || type->content == Content::Any;
    const Attribute* id = nullptr;
    for (const Attribute& attribute : element.attributes()) {
        if (isXsi(attribute)) {
            if (attribute.localName == "nil" && declared) {
                m_report.add(kinds::WrongXsiAttribute, element.line(), element.name(),
                    attribute.value, say(phrases::XsiNil, quotedName(element.name())));
            } else if (attribute.localName != "type" && attribute.localName != "nil"
                && attribute.localName != "schemaLocation"
                && attribute.localName != "noNamespaceSchemaLocation" && !anyAttribute) {
                m_report.add(kinds::WrongAttribute, element.line(), element.name(), attribute.value,
                    say(phrases::XsiUnknownAttribute, attribute.name));
            }
            continue;
        }
        if (attribute.namespaceUri.empty()
            && attribute.localName.find(':') != std::string_view::npos)
            m_report.add(kinds::UnboundPrefix, element.line(), element.name(), attribute.value,
                say(phrases::AttributePrefixUnbound, quotedName(attribute.name)));
        if (anyAttribute)
            continue;
        // type is not null past this point, as anyAttribute covers that case. The full name is
        // compared, so a prefixed id does not count as the id.
        if (type->hasIdAttribute && attribute.name == "id") {
            id = &attribute;
            continue;
        }
        m_report.add(kinds::WrongAttribute, element.line(), element.name(), attribute.value,
            say(phrases::AttributeNotAllowed, quotedName(attribute.name),
                quotedName(element.name())));
    }
    if (type && type->hasIdAttribute) {
        if (id)
            checkId(element, *id);
        else
            m_report.add(kinds::WrongAttribute, element.line(), element.name(), "",
                say(phrases::IdMissing, quotedName(element.name())));
    }
    return type;
}

const TypeDef* SchemaChecker::xsiType(
    const Node& element, const Attribute& attribute, const TypeDef* declared)
{
    const std::string_view value = attribute.value;
    const std::string where = quotedName(element.name());
    // Each failure falls back on the declared type, so the element's attributes and content are
    // still checked.
    auto fault = [&](const std::string& message) {
        m_report.add(kinds::WrongXsiAttribute, element.line(), element.name(), value, message);
        return declared;
    };
    if (!isQName(value))
        return fault(say(phrases::XsiTypeNotAName, value, where));
    // isQName has passed the value, so one colon at most parts it: a:b gives prefix a and name b.
    // Without a colon the prefix is empty and the default namespace is looked up.
    const std::size_t colon = value.find(':');
    const std::string_view prefix = colon == std::string_view::npos ? "" : value.substr(0, colon);
    const std::string_view name = colon == std::string_view::npos ? value : value.substr(colon + 1);
    const std::optional<std::string_view> uri = m_scope.uriOf(prefix);
    if (!uri)
        return fault(say(phrases::XsiTypePrefixUnbound, value, where, prefix));
    const TypeDef* named = m_model->namedType(*uri, name);
    if (!named)
        return fault(say(phrases::XsiTypeUnknown, value, where));
    if (declared && !named->derivesFrom(*declared))
        return fault(say(phrases::XsiTypeNotDerived, value, where));
    return named;
}

void SchemaChecker::checkId(const Node& element, const Attribute& id)
{
    const std::string_view value = id.value;
    if (!isNCName(value, true)) {
        m_report.add(
            kinds::BadId, element.line(), element.name(), value, say(phrases::IdInvalid, value));
        return;
    }
    // Keyed without the blanks around, so " a" and "a" are one id. emplace leaves an existing
    // entry alone, so a third repeat still points to the first line. setModel does not clear the
    // ids.
    const auto [place, added] = m_ids.emplace(std::string(trimBlanks(value)), element.line());
    if (!added)
        m_report.add(kinds::BadId, element.line(), element.name(), value,
            say(phrases::IdRepeated, value, std::to_string(place->second)));
}

void SchemaChecker::nonElementChild(const Node& child, const Node& parent)
{
    switch (child.kind()) {
    case NodeKind::Text:
        m_report.add(kinds::MisplacedContent, parent.line(), parent.name(), child.value(),
            say(phrases::TextWhereElements, quotedName(parent.name()), quoted(child.value())));
        break;
    case NodeKind::CData:
        m_report.add(kinds::MisplacedContent, parent.line(), parent.name(), child.value(),
            say(phrases::CdataWhereElements, quotedName(parent.name())));
        break;
    case NodeKind::EntityReference:
        m_report.add(kinds::EntityReference, parent.line(), parent.name(),
            "&" + std::string(child.name()) + ";",
            say(phrases::EntityInFile, quotedName(parent.name()), child.name()));
        break;
    default:
        break;
    }
}

void SchemaChecker::content(const Node& element, const TypeDef* type)
{
    // Text and CDATA may stand here, so just elements and entity references matter. A child with
    // no global declaration goes on with nullptr, and unless its xsi:type names a type, its
    // content is read by this same branch.
    if (!type || type->content == Content::Any) {
        for (std::size_t i = 0; i < element.childCount(); ++i) {
            const Node& child = *element.child(i);
            if (child.kind() == NodeKind::Element) {
                const TypeDef* global
                    = m_model->globalElement(child.namespaceUri(), localName(child));
                this->element(child, global);
            } else if (child.kind() == NodeKind::EntityReference) {
                nonElementChild(child, element);
            }
        }
        return;
    }
    if (type->content == Content::Simple) {
        // Set once the content is known not to be plain text. The value is then not checked, which
        // spares a second fault with the same cause, and further child elements are not told
        // either.
        bool told = false;
        for (std::size_t i = 0; i < element.childCount(); ++i) {
            const Node& child = *element.child(i);
            if (child.kind() == NodeKind::Element && !told) {
                m_report.add(kinds::MisplacedContent, child.line(), element.name(), "",
                    say(phrases::ElementWhereText, quotedName(element.name()),
                        quotedName(child.name())));
                told = true;
            } else if (child.kind() == NodeKind::EntityReference) {
                nonElementChild(child, element);
                told = true;
            }
        }
        if (!told)
            simpleValue(element, *type);
        return;
    }
    // A child the walker finds no declaration for is skipped with its subtree, unlike in content
    // of any type, where nullptr is passed on. finish() comes after the last child, when what is
    // still lacking is known.
    SequenceWalker walker(*type, element.name());
    for (std::size_t i = 0; i < element.childCount(); ++i) {
        const Node& child = *element.child(i);
        if (child.kind() != NodeKind::Element) {
            nonElementChild(child, element);
            continue;
        }
        if (const ElementDecl* declaration = walker.next(child, m_report, m_scope))
            this->element(child, declaration->type);
    }
    walker.finish(element.line(), m_report);
}

void SchemaChecker::simpleValue(const Node& element, const TypeDef& type)
{
    const std::string_view value = textOf(element, m_buffer);
    const std::string_view name = localName(element);
    const auto tell = [&](const ValueProblem& problem) {
        m_report.add(*problem.kind, element.line(), element.name(), value, problem.message,
            problem.suggestion);
    };
    // A problem depends on type, element name, value and format version. The first three are
    // compared here, and setModel empties the list when the model changes.
    for (const KnownProblem& known : m_knownProblems) {
        if (known.type == &type && known.value == value && known.element == name) {
            tell(known.problem);
            return;
        }
    }
    auto problem = valueProblem(type, name, value, m_model->version());
    if (!problem)
        return;
    tell(*problem);
    // Told first, as the problem is moved into the list here. Once 32 are held nothing is added or
    // thrown out; later values are worked out each time.
    if (!type.enumeration.empty() && m_knownProblems.size() < KnownAtMost)
        m_knownProblems.push_back(
            {&type, std::string(name), std::string(value), std::move(*problem)});
}

} // namespace esiti::check
