#pragma once

#include "XsdValues.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// The structure and types of the format's files, as ANAC's schemas define them,
// in the terms the check walks a file with.
namespace esiti::format {

enum class Version { V1_0, V1_1, Index };

// A dataset over this size must be split and its files listed by an index:
// ANAC takes none larger.
constexpr std::uint64_t DatasetSplitSize = 5 * 1024 * 1024;

constexpr std::string_view DatasetNamespace = "legge190_1_0";
constexpr std::string_view XsdNamespace = "http://www.w3.org/2001/XMLSchema";
constexpr std::string_view XsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr std::string_view XmlNamespace = "http://www.w3.org/XML/1998/namespace";

// The XML Schema type whose lexical rules a simple type's values follow.
enum class Primitive {
    AnyType, // anything: elements, attributes and text
    AnySimpleType, // any text
    String, // kept as written
    NormalizedString,
    Token,
    Name,
    NCName,
    NmToken,
    Decimal,
    Integer, // with an IntegerKind
    Boolean,
    Date,
    AnyUri,
    Unchecked, // a built-in type whose values the check does not verify
};

enum class Content { Any, Simple, Elements };

struct TypeDef;

struct ElementDecl {
    std::string_view name;
    const TypeDef* type = nullptr;
};

// One place of a sequence: an element, or a choice of two, that may occur
// between `min` and `max` times.
struct Particle {
    static constexpr unsigned Unbounded = UINT_MAX;
    ElementDecl first;
    ElementDecl second; // the other choice, or no name
    unsigned min = 1;
    unsigned max = 1;

    const ElementDecl* match(std::string_view localName) const
    {
        if (localName == first.name)
            return &first;
        if (!second.name.empty() && localName == second.name)
            return &second;
        return nullptr;
    }
};

struct TypeDef {
    std::string_view name; // "" for an anonymous type
    std::string_view namespaceUri;
    const TypeDef* base = nullptr; // nullptr for anyType only
    Content content = Content::Simple;
    Primitive primitive = Primitive::String;
    IntegerKind integerKind = IntegerKind::Integer;
    // Facets
    std::size_t maxLength = 0; // 0 for none
    bool taxCode = false; // the codiceFiscaleType patterns
    bool amount = false; // ImportoType: 0 to 999999999999.99, 15 digits, 2 decimals
    std::span<const std::string_view> enumeration;
    // Content::Elements: the sequence
    std::vector<Particle> particles;
    // An index's dataset: a required attribute "id" of type xsd:ID.
    bool hasIdAttribute = false;

    bool derivesFrom(const TypeDef& other) const
    {
        for (const TypeDef* t = this; t; t = t->base) {
            if (t == &other)
                return true;
        }
        return false;
    }
};

// The procedure labels (sceltaContraente) of each dataset version.
std::span<const std::string_view> procedureLabels(Version version);

// The role labels of a grouping's members.
std::span<const std::string_view> roleLabels();

class Model {
public:
    static const Model& of(Version version);

    Version version() const { return m_version; }
    // The root element of the version's files: its name, namespace and type.
    std::string_view rootName() const;
    std::string_view rootNamespace() const;
    const TypeDef& root() const { return *m_root; }
    // The type named {namespaceUri}name, built-in or the version's own; nullptr
    // for none.
    const TypeDef* namedType(std::string_view namespaceUri, std::string_view name) const;
    // The type of the top-level element {namespaceUri}name, which content of any
    // type is held to; nullptr for none.
    const TypeDef* globalElement(std::string_view namespaceUri, std::string_view name) const;
    const TypeDef& anyType() const;

    // The parts a check looks at more closely.
    const TypeDef& metadata() const { return *m_metadata; }
    const TypeDef& data() const { return *m_data; }
    const TypeDef& lot() const { return *m_lot; }

    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

private:
    explicit Model(Version version);

    Version m_version;
    std::vector<std::unique_ptr<TypeDef>> m_types; // the version's own
    const TypeDef* m_root = nullptr;
    const TypeDef* m_metadata = nullptr;
    const TypeDef* m_data = nullptr;
    const TypeDef* m_lot = nullptr;

    TypeDef& add(TypeDef type);
};

} // namespace esiti::format
