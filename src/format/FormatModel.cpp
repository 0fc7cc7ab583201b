/*
 * Describes the XML documents of two dataset versions and of an index as graphs of type
 * definitions, for looking up what an element or a named type may hold. Builtins makes XML
 * Schema's own types once for the whole program; each Model then builds its types on top of them,
 * from the simple ones up to the root element. Types refer to each other by plain pointers, so
 * each must be stored at its final address before another refers to it. Model::of builds the
 * models on first use and hands out the same ones afterwards, so these pointers stay valid until
 * the program ends.
 */
#include "FormatModel.h"

#include "Names.h"

#include <array>
#include <utility>

namespace esiti::format {

namespace {

// The procedure labels of dataset 1.0 (ANAC's list of 2013): note the two spaces
// before "GARA" in label 06.
constexpr auto labels10 = std::to_array<std::string_view>({
    "01-PROCEDURA APERTA",
    "02-PROCEDURA RISTRETTA",
    "03-PROCEDURA NEGOZIATA PREVIA PUBBLICAZIONE DEL BANDO",
    "04-PROCEDURA NEGOZIATA SENZA PREVIA PUBBLICAZIONE DEL BANDO",
    "05-DIALOGO COMPETITIVO",
    "06-PROCEDURA NEGOZIATA SENZA PREVIA INDIZIONE DI  GARA ART. 221 D.LGS. 163/2006",
    "07-SISTEMA DINAMICO DI ACQUISIZIONE",
    "08-AFFIDAMENTO IN ECONOMIA - COTTIMO FIDUCIARIO",
    "14-PROCEDURA SELETTIVA EX ART 238 C.7, D.LGS. 163/2006",
    "17-AFFIDAMENTO DIRETTO EX ART. 5 DELLA LEGGE N.381/91",
    "21-PROCEDURA RISTRETTA DERIVANTE DA AVVISI CON CUI SI INDICE LA GARA",
    "22-PROCEDURA NEGOZIATA DERIVANTE DA AVVISI CON CUI SI INDICE LA GARA",
    "23-AFFIDAMENTO IN ECONOMIA - AFFIDAMENTO DIRETTO",
    "24-AFFIDAMENTO DIRETTO A SOCIETA' IN HOUSE",
    "25-AFFIDAMENTO DIRETTO A SOCIETA' RAGGRUPPATE/CONSORZIATE O CONTROLLATE NELLE CONCESSIONI "
    "DI LL.PP",
    "26-AFFIDAMENTO DIRETTO IN ADESIONE AD ACCORDO QUADRO/CONVENZIONE",
    "27-CONFRONTO COMPETITIVO IN ADESIONE AD ACCORDO QUADRO/CONVENZIONE",
    "28-PROCEDURA AI SENSI DEI REGOLAMENTI DEGLI ORGANI COSTITUZIONALI",
});

// Dataset 1.1 (November 2019), with label 39 of 2021; 35 is spelt as ANAC spells
// it, with a typographic apostrophe.
constexpr auto labels11 = std::to_array<std::string_view>({
    "01-PROCEDURA APERTA",
    "02-PROCEDURA RISTRETTA",
    "03-PROCEDURA NEGOZIATA PREVIA PUBBLICAZIONE",
    "04-PROCEDURA NEGOZIATA SENZA PREVIA PUBBLICAZIONE",
    "05-DIALOGO COMPETITIVO",
    "06-PROCEDURA NEGOZIATA SENZA PREVIA INDIZIONE DI GARA (SETTORI SPECIALI)",
    "07-SISTEMA DINAMICO DI ACQUISIZIONE",
    "08-AFFIDAMENTO IN ECONOMIA - COTTIMO FIDUCIARIO",
    "14-PROCEDURA SELETTIVA EX ART 238 C.7, D.LGS. 163/2006",
    "17-AFFIDAMENTO DIRETTO EX ART. 5 DELLA LEGGE 381/91",
    "21-PROCEDURA RISTRETTA DERIVANTE DA AVVISI CON CUI SI INDICE LA GARA",
    "22-PROCEDURA NEGOZIATA CON PREVIA INDIZIONE DI GARA (SETTORI SPECIALI)",
    "23-AFFIDAMENTO DIRETTO",
    "24-AFFIDAMENTO DIRETTO A SOCIETA' IN HOUSE",
    "25-AFFIDAMENTO DIRETTO A SOCIETA' RAGGRUPPATE/CONSORZIATE O CONTROLLATE NELLE CONCESSIONI "
    "E NEI PARTENARIATI",
    "26-AFFIDAMENTO DIRETTO IN ADESIONE AD ACCORDO QUADRO/CONVENZIONE",
    "27-CONFRONTO COMPETITIVO IN ADESIONE AD ACCORDO QUADRO/CONVENZIONE",
    "28-PROCEDURA AI SENSI DEI REGOLAMENTI DEGLI ORGANI COSTITUZIONALI",
    "29-PROCEDURA RISTRETTA SEMPLIFICATA",
    "30-PROCEDURA DERIVANTE DA LEGGE REGIONALE",
    "31-AFFIDAMENTO DIRETTO PER VARIANTE SUPERIORE AL 20% DELL'IMPORTO CONTRATTUALE",
    "32-AFFIDAMENTO RISERVATO",
    "33-PROCEDURA NEGOZIATA PER AFFIDAMENTI SOTTO SOGLIA",
    "34-PROCEDURA ART.16 COMMA 2-BIS DPR 380/2001 PER OPERE URBANIZZAZIONE A SCOMPUTO PRIMARIE "
    "SOTTO SOGLIA COMUNITARIA",
    "35-PARTERNARIATO PER L\u2019INNOVAZIONE",
    "36-AFFIDAMENTO DIRETTO PER LAVORI, SERVIZI O FORNITURE SUPPLEMENTARI",
    "37-PROCEDURA COMPETITIVA CON NEGOZIAZIONE",
    "38-PROCEDURA DISCIPLINATA DA REGOLAMENTO INTERNO PER SETTORI SPECIALI",
    "39-AFFIDAMENTO DIRETTO PER MODIFICHE CONTRATTUALI O VARIANTI PER LE QUALI \u00c8 NECESSARIA "
    "UNA NUOVA PROCEDURA DI AFFIDAMENTO",
});

// Serves both roleLabels and the enumeration of ruoloType, so the two cannot differ.
constexpr auto roles = std::to_array<std::string_view>(
    {"01-MANDANTE", "02-MANDATARIA", "03-ASSOCIATA", "04-CAPOGRUPPO", "05-CONSORZIATA"});

// XML Schema's built-in types, as their names lead to them from xsi:type.
class Builtins {
public:
    // Goes from the root of the hierarchy downwards, as each type needs the address of its base.
    // Following the bases of "byte" leads through short, int, long, integer, decimal and
    // anySimpleType to anyType.
    Builtins()
    {
        // The one type without a base: a walk up the bases ends here.
        TypeDef& anyType = add("anyType", nullptr, Primitive::AnyType);
        anyType.content = Content::Any;
        const TypeDef& anySimple = add("anySimpleType", &anyType, Primitive::AnySimpleType);
        const TypeDef& string = add("string", &anySimple, Primitive::String);
        const TypeDef& normalized = add("normalizedString", &string, Primitive::NormalizedString);
        const TypeDef& token = add("token", &normalized, Primitive::Token);
        add("language", &token, Primitive::Unchecked);
        add("NMTOKEN", &token, Primitive::NmToken);
        const TypeDef& name = add("Name", &token, Primitive::Name);
        const TypeDef& ncName = add("NCName", &name, Primitive::NCName);
        // ID and IDREF carry the primitive of NCName, so only their names tell them from it.
        add("ID", &ncName, Primitive::NCName);
        add("IDREF", &ncName, Primitive::NCName);
        add("ENTITY", &ncName, Primitive::Unchecked);
        const TypeDef& decimal = add("decimal", &anySimple, Primitive::Decimal);
        // Takes the default IntegerKind; the types derived from it each name their own, while the
        // primitive stays Integer for them all.
        const TypeDef& integer = add("integer", &decimal, Primitive::Integer);
        const TypeDef& nonPositive = add(
            "nonPositiveInteger", &integer, Primitive::Integer, IntegerKind::NonPositiveInteger);
        add("negativeInteger", &nonPositive, Primitive::Integer, IntegerKind::NegativeInteger);
        const TypeDef& longType = add("long", &integer, Primitive::Integer, IntegerKind::Long);
        const TypeDef& intType = add("int", &longType, Primitive::Integer, IntegerKind::Int);
        const TypeDef& shortType = add("short", &intType, Primitive::Integer, IntegerKind::Short);
        add("byte", &shortType, Primitive::Integer, IntegerKind::Byte);
        const TypeDef& nonNegative = add(
            "nonNegativeInteger", &integer, Primitive::Integer, IntegerKind::NonNegativeInteger);
        add("positiveInteger", &nonNegative, Primitive::Integer, IntegerKind::PositiveInteger);
        const TypeDef& uLong
            = add("unsignedLong", &nonNegative, Primitive::Integer, IntegerKind::UnsignedLong);
        const TypeDef& uInt
            = add("unsignedInt", &uLong, Primitive::Integer, IntegerKind::UnsignedInt);
        const TypeDef& uShort
            = add("unsignedShort", &uInt, Primitive::Integer, IntegerKind::UnsignedShort);
        add("unsignedByte", &uShort, Primitive::Integer, IntegerKind::UnsignedByte);
        add("boolean", &anySimple, Primitive::Boolean);
        add("date", &anySimple, Primitive::Date);
        add("anyURI", &anySimple, Primitive::AnyUri);
        // These hang directly under anySimpleType and share one primitive, so they are told apart
        // by name alone. They are listed so that find knows them instead of answering null.
        for (std::string_view other : {"float", "double", "duration", "dateTime", "time",
                 "gYearMonth", "gYear", "gMonthDay", "gDay", "gMonth", "hexBinary", "base64Binary",
                 "QName", "NOTATION", "NMTOKENS", "IDREFS", "ENTITIES"})
            add(other, &anySimple, Primitive::Unchecked);
    }

    // Null for a name that is not in the list, so this is the lookup for names that come from
    // outside. The list is short enough to be searched from the start.
    const TypeDef* find(std::string_view name) const
    {
        for (const auto& type : m_types) {
            if (type->name == name)
                return type.get();
        }
        return nullptr;
    }

    // For names the constructor is sure to add, such as the literals used below: the result of
    // find is dereferenced without a test for null.
    const TypeDef& get(std::string_view name) const { return *find(name); }

private:
    // The reference returned stays good while later types are added: the vector may move its
    // pointers as it grows, but not the definitions they point to. The constructor relies on this
    // when it passes earlier types as bases.
    TypeDef& add(std::string_view name, const TypeDef* base, Primitive primitive,
        IntegerKind kind = IntegerKind::Integer)
    {
        auto type = std::make_unique<TypeDef>();
        type->name = name;
        type->namespaceUri = XsdNamespace;
        type->base = base;
        type->primitive = primitive;
        type->integerKind = kind;
        m_types.push_back(std::move(type));
        return *m_types.back();
    }

    std::vector<std::unique_ptr<TypeDef>> m_types;
};

// One set shared by all the models, built at the first call. A built-in type thus has a single
// address whichever model leads to it.
const Builtins& builtins()
{
    static const Builtins all;
    return all;
}

// A particle for a single element, once unless told otherwise; its second element stays empty. It
// keeps the address of `type`, so that must be a definition already stored in the model or in the
// built-ins, not a local one.
Particle one(std::string_view name, const TypeDef& type, unsigned min = 1, unsigned max = 1)
{
    return Particle{{name, &type}, {}, min, max};
}

// A type that holds child elements. It starts without a name, which keeps it out of namedType; a
// caller that wants it found names it before adding it.
TypeDef elements(std::vector<Particle> particles)
{
    TypeDef type;
    type.name = "";
    type.base = &builtins().get("anyType");
    type.content = Content::Elements;
    type.particles = std::move(particles);
    return type;
}

// A string type still without limits: the caller sets its length, enumeration or flag on the copy
// it gets, then stores it with add.
TypeDef restrictedString(std::string_view name, std::string_view namespaceUri)
{
    TypeDef type;
    type.name = name;
    type.namespaceUri = namespaceUri;
    type.base = &builtins().get("string");
    type.primitive = Primitive::String;
    return type;
}

} // namespace

// The index gets the list of 1.1 too, as only 1.0 is singled out. The span points into a static
// array, so it may be kept.
std::span<const std::string_view> procedureLabels(Version version)
{
    if (version == Version::V1_0)
        return labels10;
    return labels11;
}

std::span<const std::string_view> roleLabels()
{
    return roles;
}

// Moves the definition to the heap, where its address no longer changes as more types are added.
// The caller must go on with the reference returned, as its own variable has been moved from.
TypeDef& Model::add(TypeDef type)
{
    m_types.push_back(std::make_unique<TypeDef>(std::move(type)));
    return *m_types.back();
}

// Builds from the leaves up: the simple types first, then the types whose elements use them, and
// the root last. Each step needs the stored address of the one before, so the order cannot be
// changed freely.
Model::Model(Version version)
    : m_version(version)
{
    const Builtins& xsd = builtins();
    // The index schema takes the dataset types into no namespace.
    const std::string_view own = version == Version::Index ? "" : DatasetNamespace;

    TypeDef cig = restrictedString("CigType", own);
    // An upper limit only: no lower one is set here, so this definition by itself does not ask for
    // exactly ten characters.
    cig.maxLength = 10;
    const TypeDef& cigType = add(std::move(cig));
    TypeDef amount;
    amount.name = "ImportoType";
    amount.namespaceUri = own;
    amount.base = &xsd.get("decimal");
    amount.primitive = Primitive::Decimal;
    // Marks the decimal as an amount; no digit or range limits are stored in the definition
    // itself.
    amount.amount = true;
    const TypeDef& amountType = add(std::move(amount));
    TypeDef taxCode = restrictedString("codiceFiscaleType", own);
    taxCode.taxCode = true;
    const TypeDef& taxCodeType = add(std::move(taxCode));
    TypeDef procedure = restrictedString("sceltaContraenteType", own);
    // The one simple type whose content depends on the version: label 23, for one, is worded
    // differently in 1.0 and 1.1.
    procedure.enumeration = procedureLabels(version);
    const TypeDef& procedureType = add(std::move(procedure));
    TypeDef name = restrictedString("denominazioneType", own);
    name.maxLength = 250;
    const TypeDef& nameType = add(std::move(name));
    TypeDef subject = restrictedString("oggettoType", own);
    subject.maxLength = 250;
    const TypeDef& subjectType = add(std::move(subject));
    TypeDef role = restrictedString("ruoloType", own);
    role.enumeration = roles;
    const TypeDef& roleType = add(std::move(role));

    const TypeDef& string = xsd.get("string");
    const TypeDef& date = xsd.get("date");
    const TypeDef& anyUri = xsd.get("anyURI");
    const TypeDef& intType = xsd.get("int");

    // An index uses none of the seven types above in its elements, but they are stored already, in
    // no namespace, and namedType finds them there.
    if (version == Version::Index) {
        TypeDef metadata = elements(
            {one("titolo", string), one("abstract", string), one("dataPubblicazioneIndice", date),
                one("entePubblicatore", string), one("dataUltimoAggiornamentoIndice", date),
                one("annoRiferimento", intType), one("urlFile", anyUri), one("licenza", string)});
        m_metadata = &add(std::move(metadata));
        TypeDef dataset
            = elements({one(names::DatasetLink, anyUri), one(names::DatasetUpdated, date)});
        // Set before the type is stored, and on no other type of the three models.
        dataset.hasIdAttribute = true;
        const TypeDef& datasetType = add(std::move(dataset));
        // At least one dataset is required, whereas the data of a publication may hold no lot at
        // all.
        m_data = &add(elements({one(names::Dataset, datasetType, 1, Particle::Unbounded)}));
        // The repeated entry of an index takes the place that the lot has in a dataset, so m_lot
        // is set for every version.
        m_lot = &datasetType;
        m_root = &add(elements({one("metadata", *m_metadata), one("indice", *m_data)}));
        return;
    }

    // Tax code and foreign code share one particle with a single count of 0 to 1, so it is filled
    // by hand: one() would leave the second element empty. The name that follows is required.
    TypeDef single
        = elements({Particle{{names::TaxCode, &taxCodeType}, {names::ForeignCode, &string}, 0, 1},
            one(names::PartyName, nameType)});
    // The name makes the type one that namedType can find; elements() left it empty.
    single.name = "singoloType";
    single.namespaceUri = own;
    const TypeDef& singleType = add(std::move(single));
    // Repeats the elements of singoloType and adds the role. It is written out anew: its base is
    // anyType, so the two types are not linked.
    TypeDef member
        = elements({Particle{{names::TaxCode, &taxCodeType}, {names::ForeignCode, &string}, 0, 1},
            one(names::PartyName, nameType), one(names::Role, roleType)});
    member.name = "aggregatoType";
    member.namespaceUri = own;
    const TypeDef& memberType = add(std::move(member));

    // A grouping has two members or more. Participants and winners both point to this one
    // definition, so a change here reaches both.
    const TypeDef& grouping
        = add(elements({one(names::Member, memberType, 2, Particle::Unbounded)}));
    // Groupings come first, then single participants. Both may be missing, so an empty list fits.
    const TypeDef& participants
        = add(elements({one(names::ParticipantGrouping, grouping, 0, Particle::Unbounded),
            one(names::Participant, singleType, 0, Particle::Unbounded)}));
    const TypeDef& winners
        = add(elements({one(names::WinnerGrouping, grouping, 0, Particle::Unbounded),
            one(names::Winner, singleType, 0, Particle::Unbounded)}));
    const TypeDef& body
        = add(elements({one(names::BodyCode, taxCodeType), one(names::BodyName, nameType)}));
    // Start and end are each optional, so the element may be empty.
    const TypeDef& times
        = add(elements({one(names::Start, date, 0, 1), one(names::End, date, 0, 1)}));
    // Nine elements, each exactly once, as one() counts by default. The amounts awarded and paid
    // share one type. The pointer is kept because the data element below is built on it.
    m_lot = &add(elements({one(names::Cig, cigType), one(names::Body, body),
        one(names::Subject, subjectType), one(names::Procedure, procedureType),
        one(names::Participants, participants), one(names::Winners, winners),
        one(names::Awarded, amountType), one(names::Times, times), one(names::Paid, amountType)}));
    m_data = &add(elements({one(names::Lot, *m_lot, 0, Particle::Unbounded)}));
    // The publication date is spelt differently by version: 1.0 takes the second of the listed
    // spellings, 1.1 the first. The licence may hold any content here, while in an index it is a
    // plain string.
    m_metadata = &add(elements({one("titolo", string), one("abstract", string),
        one(metadata::Published.spellings[version == Version::V1_0 ? 1 : 0], date),
        one("entePubblicatore", string), one("dataUltimoAggiornamentoDataset", date),
        one("annoRiferimento", intType), one("urlFile", anyUri),
        one("licenza", xsd.get("anyType"))}));
    m_root = &add(elements({one("metadata", *m_metadata), one("data", *m_data)}));
}

// The first call builds all three models, whichever version is asked for; later calls only choose.
// As statics they outlive their callers, so references and pointers into them may be kept.
const Model& Model::of(Version version)
{
    static const Model v10(Version::V1_0);
    static const Model v11(Version::V1_1);
    static const Model index(Version::Index);
    switch (version) {
    case Version::V1_0:
        return v10;
    case Version::V1_1:
        return v11;
    case Version::Index:
        break;
    }
    return index;
}

std::string_view Model::rootName() const
{
    return m_version == Version::Index ? "indici" : "pubblicazione";
}

// Must agree with the namespace the constructor gives the types: none for an index, the dataset's
// for the others.
std::string_view Model::rootNamespace() const
{
    return m_version == Version::Index ? "" : DatasetNamespace;
}

// Names in XML Schema's namespace go to the shared built-ins, all others to this model's own
// types. Null means that no such type exists.
const TypeDef* Model::namedType(std::string_view namespaceUri, std::string_view name) const
{
    if (namespaceUri == XsdNamespace)
        return builtins().find(name);
    for (const auto& type : m_types) {
        // Most element types have no name; they are passed over, so that an empty name finds none
        // of them.
        if (!type->name.empty() && type->name == name && type->namespaceUri == namespaceUri)
            return type.get();
    }
    return nullptr;
}

// Only the root element is global: "data" or "metadata" gives null here, as they are reached
// through the particles of the root.
const TypeDef* Model::globalElement(std::string_view namespaceUri, std::string_view name) const
{
    return namespaceUri == rootNamespace() && name == rootName() ? m_root : nullptr;
}

// The same object that elements() sets as base, so it can be compared by address.
const TypeDef& Model::anyType() const
{
    return builtins().get("anyType");
}

} // namespace esiti::format
