#include "FuzzChecks.h"

#include "LibXml.h"
#include "TestFiles.h"

#include <libxml/xmlschemas.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace esiti::fuzz {

void finding(const std::string& what, std::string_view input)
{
    const std::string told = what + "\nInput (" + std::to_string(input.size())
        + " bytes), its start:\n" + std::string(input.substr(0, 2000)) + "\n";
    std::fputs(told.c_str(), stderr);
    std::abort();
}

std::string asFile(const std::string& name, std::string_view bytes)
{
    static const test::TempDir folder;
    return folder.write(name, bytes);
}

namespace {

constexpr int Options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

void ignore(void*, const char*, ...) {}

libxml::DocPtr parsed(std::string_view bytes, std::string* error)
{
    // The encoding errors libxml2 prints outside its error reporting, once per input.
    xmlSetGenericErrorFunc(nullptr, ignore);
    libxml::DocPtr doc(
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "fuzz.xml", nullptr, Options));
    if (!doc && error) {
        const xmlError* last = xmlGetLastError();
        *error = last && last->message ? last->message : "not well-formed";
    }
    return doc;
}

struct SchemaDeleter {
    void operator()(xmlSchema* schema) const { xmlSchemaFree(schema); }
};

} // namespace

bool wellFormed(std::string_view bytes, std::string* error)
{
    return parsed(bytes, error) != nullptr;
}

namespace {

// Each schema file is loaded once, and kept for the run.
xmlSchema* loadedSchema(const std::filesystem::path& schema)
{
    static std::map<std::filesystem::path, std::unique_ptr<xmlSchema, SchemaDeleter>> loaded;
    auto& held = loaded[schema];
    if (!held) {
        xmlSchemaParserCtxtPtr context = xmlSchemaNewParserCtxt(schema.string().c_str());
        if (context) {
            xmlSchemaSetParserErrors(context, ignore, ignore, nullptr);
            held.reset(xmlSchemaParse(context));
            xmlSchemaFreeParserCtxt(context);
        }
    }
    return held.get();
}

} // namespace

bool schemaLoads(const std::filesystem::path& schema)
{
    return loadedSchema(schema) != nullptr;
}

std::optional<bool> schemaVerdict(const std::filesystem::path& schema, std::string_view bytes)
{
    xmlSchema* loaded = loadedSchema(schema);
    if (!loaded)
        finding("libxml2 could not load the schema " + schema.string());
    const libxml::DocPtr doc = parsed(bytes, nullptr);
    if (!doc)
        return std::nullopt;
    xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(loaded);
    xmlSchemaSetValidErrors(validation, ignore, ignore, nullptr);
    const int result = xmlSchemaValidateDoc(validation, doc.get());
    xmlSchemaFreeValidCtxt(validation);
    // An internal error (as an entity reference left in the tree gives) fails
    // the validation, as xmllint reports it.
    return result == 0;
}

std::size_t forbiddenCharacter(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r')
                return at;
            ++at;
            continue;
        }
        const std::size_t length = lead < 0xC2 ? 0
            : lead < 0xE0                      ? 2
            : lead < 0xF0                      ? 3
            : lead < 0xF5                      ? 4
                                               : 0;
        if (length == 0 || at + length > text.size())
            return at;
        std::uint32_t code = lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80)
                return at;
            code = (code << 6) | (next & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))
            || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
            return at;
        at += length;
    }
    return std::string_view::npos;
}

} // namespace esiti::fuzz
