#include "CodePages.h"

#ifdef _WIN32

#include <array>
#include <cstddef>
#include <utility>

#include <windows.h>

namespace esiti::libxml {

namespace {

// The code pages whose tables in iconv (glibc's) and in the system match byte for
// byte once the rule of tableOf is applied, under the names iconv knows them by.
// Left out: 1255 and 1258, which iconv composes with the combining marks that
// follow, and 864, whose percent sign iconv reads as the Arabic one.
struct CodePage {
    unsigned number;
    const char* name;
    const char* alias;
};
const CodePage codePages[] = {
    {1250, "WINDOWS-1250", "CP1250"},
    {1251, "WINDOWS-1251", "CP1251"},
    {1252, "WINDOWS-1252", "CP1252"},
    {1253, "WINDOWS-1253", "CP1253"},
    {1254, "WINDOWS-1254", "CP1254"},
    {1256, "WINDOWS-1256", "CP1256"},
    {1257, "WINDOWS-1257", "CP1257"},
    {437, "IBM437", "CP437"},
    {737, "CP737", nullptr},
    {775, "IBM775", "CP775"},
    {850, "IBM850", "CP850"},
    {852, "IBM852", "CP852"},
    {855, "IBM855", "CP855"},
    {857, "IBM857", "CP857"},
    {858, "IBM858", "CP858"},
    {860, "IBM860", "CP860"},
    {861, "IBM861", "CP861"},
    {862, "IBM862", "CP862"},
    {863, "IBM863", "CP863"},
    {865, "IBM865", "CP865"},
    {866, "IBM866", "CP866"},
    {869, "IBM869", "CP869"},
};
constexpr std::size_t codePageCount = std::size(codePages);

constexpr char16_t undefined = 0xFFFF;
using Table = std::array<char16_t, 256>;
std::array<Table, codePageCount> tables;
std::array<const xmlCharEncodingHandler*, codePageCount> handlers;

// Windows fills the gaps of these code pages with the C1 control of the same
// number (0x81 becomes U+0081); iconv, like the code pages' published tables,
// leaves them undefined.
Table tableOf(unsigned codePage)
{
    Table table;
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char in = static_cast<char>(byte);
        wchar_t out = 0;
        const bool converted
            = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) == 1;
        const bool gap = byte >= 0x80 && byte <= 0x9F && out == byte;
        table[byte] = converted && !gap ? static_cast<char16_t>(out) : undefined;
    }
    return table;
}

// libxml2's input function: as many bytes as fit into `out` as UTF-8; -2 at a byte
// the code page leaves undefined, with what came before it converted, as iconv does.
int toUtf8(
    const Table& table, unsigned char* out, int* outLength, const unsigned char* in, int* inLength)
{
    unsigned char* const outStart = out;
    unsigned char* const outEnd = out + *outLength;
    const unsigned char* const inStart = in;
    const unsigned char* const inEnd = in + *inLength;
    int result = 0;
    for (; in < inEnd; ++in) {
        const char16_t code = table[*in];
        if (code == undefined) {
            result = -2;
            break;
        }
        const int length = code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
        if (outEnd - out < length)
            break;
        if (length == 1) {
            *out++ = static_cast<unsigned char>(code);
        } else if (length == 2) {
            *out++ = static_cast<unsigned char>(0xC0 | (code >> 6));
            *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else {
            *out++ = static_cast<unsigned char>(0xE0 | (code >> 12));
            *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
        }
    }
    *outLength = static_cast<int>(out - outStart);
    *inLength = static_cast<int>(in - inStart);
    return result < 0 ? result : *outLength;
}

// libxml2 passes no context to an input function: one function per table.
template <std::size_t Index>
int codePageToUtf8(unsigned char* out, int* outLength, const unsigned char* in, int* inLength)
{
    return toUtf8(tables[Index], out, outLength, in, inLength);
}

template <std::size_t... Indexes>
constexpr std::array<xmlCharEncodingInputFunc, codePageCount> inputFunctions(
    std::index_sequence<Indexes...>)
{
    return {&codePageToUtf8<Indexes>...};
}

void registerAll()
{
    const auto functions = inputFunctions(std::make_index_sequence<codePageCount>());
    for (std::size_t i = 0; i < codePageCount; ++i) {
        const CodePage& codePage = codePages[i];
        if (!IsValidCodePage(codePage.number))
            continue;
        tables[i] = tableOf(codePage.number);
        xmlNewCharEncodingHandler(codePage.name, functions[i], nullptr);
        if (codePage.alias)
            xmlAddEncodingAlias(codePage.name, codePage.alias);
        // Found again rather than kept from above: libxml2 frees a handler it has
        // no room for.
        const xmlCharEncodingHandler* found = xmlFindCharEncodingHandler(codePage.name);
        handlers[i] = found && found->input == functions[i] ? found : nullptr;
    }
}

} // namespace

void registerCodePages()
{
    static const bool registered = (registerAll(), true);
    (void)registered;
}

bool isCodePageHandler(const xmlCharEncodingHandler* handler)
{
    for (const xmlCharEncodingHandler* known : handlers) {
        if (handler && handler == known)
            return true;
    }
    return false;
}

} // namespace esiti::libxml

#else

namespace esiti::libxml {

void registerCodePages() {}

bool isCodePageHandler(const xmlCharEncodingHandler*)
{
    return false;
}

} // namespace esiti::libxml

#endif
