#include "FuzzChecks.h"

#include "LibXml.h"
#include "TestFiles.h"
#include "Utf16.h"

#include <libxml/xmlschemas.h>

#include <algorithm>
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
    // Bytes that are no UTF-8 come back from the round trip as U+FFFD.
    const std::string again = utf16ToUtf8(utf8ToUtf16(text));
    std::size_t first = static_cast<std::size_t>(
        std::mismatch(text.begin(), text.end(), again.begin(), again.end()).first - text.begin());
    first = first == text.size() ? std::string_view::npos : first;
    static constexpr char controls[] = "\x01\x02\x03\x04\x05\x06\x07\x08\x0B\x0C\x0E\x0F\x10\x11"
                                       "\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F";
    first = std::min(first, text.find_first_of(std::string_view(controls, sizeof controls - 1)));
    first = std::min(first, text.find('\0'));
    first = std::min(first, text.find("\xEF\xBF\xBE")); // U+FFFE
    return std::min(first, text.find("\xEF\xBF\xBF")); // U+FFFF
}

Rows csvFields(std::string_view csv, char separator, std::string_view input)
{
    Rows rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t at = 0; at < csv.size(); ++at) {
        const char c = csv[at];
        if (quoted) {
            if (c != '"')
                field += c;
            else if (at + 1 < csv.size() && csv[at + 1] == '"')
                field += '"', ++at;
            else
                quoted = false;
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == separator) {
            rows.back().push_back(std::move(field));
            field.clear();
        } else if (c == '\r' && at + 1 < csv.size() && csv[at + 1] == '\n') {
            rows.back().push_back(std::move(field));
            field.clear();
            rows.emplace_back();
            ++at;
        } else if (c == '"' || c == '\r' || c == '\n') {
            finding("The CSV has a stray quote or line break", input);
        } else {
            field += c;
        }
    }
    if (quoted || !field.empty() || !rows.back().empty())
        finding("The CSV does not end with a whole row", input);
    rows.pop_back();
    return rows;
}

} // namespace esiti::fuzz
