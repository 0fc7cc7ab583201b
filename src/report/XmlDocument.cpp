#include "XmlDocument.h"

#include "Error.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace esiti {

Node::Node(NodeKind kind, std::string name, std::string value)
    : m_kind(kind)
    , m_name(std::move(name))
    , m_value(std::move(value))
{
}

const Node* Node::child(std::size_t index) const
{
    return index < m_children.size() ? &m_children[index] : nullptr;
}

const std::string& Node::elementText() const
{
    static const std::string empty;
    return m_children.empty() ? empty : m_children.front().value();
}

namespace {

struct XmlDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDeleter>;
using XmlParserCtxtPtr = std::unique_ptr<xmlParserCtxt, XmlDeleter>;

Error unableToOpen(const std::string& path)
{
    return Error("Unable to open file \"" + path + "\"");
}

#ifdef _WIN32

std::wstring widen(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int length = MultiByteToWideChar(
        CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
        wide.data(), length);
    return wide;
}

struct FileHandle {
    int fd = -1;
    ~FileHandle()
    {
        if (fd >= 0)
            _close(fd);
    }
};

// Others may read the file while it is open, but not write it.
std::string readFileBytes(const std::string& path)
{
    FileHandle file;
    const std::wstring wide = widen(path);
    if (wide.empty()
        || _wsopen_s(&file.fd, wide.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYWR, 0) != 0)
        throw unableToOpen(path);
    std::string data;
    char buffer[1 << 16];
    for (;;) {
        const int count = _read(file.fd, buffer, sizeof buffer);
        if (count < 0)
            throw unableToOpen(path);
        if (count == 0)
            break;
        data.append(buffer, static_cast<std::size_t>(count));
    }
    return data;
}

#else

struct FileHandle {
    int fd = -1;
    ~FileHandle()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string readFileBytes(const std::string& path)
{
    FileHandle file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0)
        throw unableToOpen(path);
    // Pipes are fine (the file may come from another program); folders and devices are not.
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode))
        throw unableToOpen(path);
    std::string data;
    if (S_ISREG(info.st_mode))
        data.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(file.fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw unableToOpen(path);
        if (count == 0)
            break;
        data.append(buffer, static_cast<std::size_t>(count));
    }
    return data;
}

#endif

bool isUriSafe(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    for (char allowed : std::string_view("-._~!$&'()*+,;=:@/")) {
        if (c == static_cast<unsigned char>(allowed))
            return true;
    }
    return false;
}

// The first fatal error wins: it is where the parser stopped. Non-fatal errors
// (such as an unbound namespace prefix, which we do not process) are only kept
// in case no fatal one follows.
struct ParseFailure {
    bool recorded = false;
    bool fatal = false;
    int line = 0;
    int column = 0;
    std::string message;

    template <typename ErrorPtr> void record(ErrorPtr error)
    {
        if (error->level < XML_ERR_ERROR || error->domain == XML_FROM_NAMESPACE)
            return;
        const bool isFatal = error->level == XML_ERR_FATAL;
        if (recorded && (fatal || !isFatal))
            return;
        recorded = true;
        fatal = isFatal;
        line = error->line;
        column = error->int2;
        message = error->message ? error->message : "";
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
    }
};

bool isWhitespaceOnly(const xmlChar* text)
{
    for (const xmlChar* p = text; p && *p; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            return false;
    }
    return true;
}

std::string text(const xmlChar* value)
{
    return value ? reinterpret_cast<const char*>(value) : "";
}

} // namespace

// Copies libxml2's tree into ours. Recursion is bounded by the parser's own
// nesting limit.
struct TreeBuilder {
    static Node element(const xmlNode* source)
    {
        std::string name = text(source->name);
        if (source->ns && source->ns->prefix)
            name = text(source->ns->prefix) + ":" + name;
        Node node(NodeKind::Element, std::move(name), {});
        std::size_t count = 0;
        for (const xmlNode* c = source->children; c; c = c->next)
            ++count;
        node.m_children.reserve(count);
        for (const xmlNode* c = source->children; c; c = c->next)
            append(node, c);
        node.m_children.shrink_to_fit();
        return node;
    }

    static void append(Node& parent, const xmlNode* source)
    {
        auto& children = parent.m_children;
        switch (source->type) {
        case XML_ELEMENT_NODE:
            children.push_back(element(source));
            break;
        case XML_TEXT_NODE:
            if (!isWhitespaceOnly(source->content))
                children.emplace_back(NodeKind::Text, "#text", text(source->content));
            break;
        case XML_CDATA_SECTION_NODE:
            children.emplace_back(NodeKind::CData, "#cdata-section", text(source->content));
            break;
        case XML_COMMENT_NODE:
            children.emplace_back(NodeKind::Comment, "#comment", text(source->content));
            break;
        case XML_PI_NODE:
            children.emplace_back(
                NodeKind::ProcessingInstruction, text(source->name), text(source->content));
            break;
        case XML_ENTITY_REF_NODE:
            // Entities declared by the document itself stay unexpanded references.
            children.emplace_back(NodeKind::EntityReference, text(source->name), std::string());
            break;
        default:
            break;
        }
    }
};

std::string ReadWholeFile(const std::string& path)
{
    return readFileBytes(path);
}

std::string FileUri(const std::string& path)
{
#ifdef _WIN32
    std::string full = path;
    const bool driveLetter
        = full.size() >= 2 && std::isalpha(static_cast<unsigned char>(full[0])) && full[1] == ':';
    if (!driveLetter && (full.empty() || full[0] != '\\')) {
        const auto absolute = std::filesystem::absolute(std::filesystem::path(widen(path)));
        const std::u8string u8 = absolute.u8string();
        full.assign(u8.begin(), u8.end());
    }
    for (char& c : full) {
        if (c == '\\')
            c = '/';
    }
    std::string uri = (full.size() >= 2 && full[1] == ':') ? "file:///" : "file://";
#else
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        std::error_code ignored;
        full = std::filesystem::absolute(std::filesystem::path(path), ignored).string();
    }
    std::string uri = "file://";
#endif
    static const char hex[] = "0123456789abcdef";
    for (unsigned char c : full) {
        if (isUriSafe(c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0x0f];
        }
    }
    return uri;
}

Document ReadXmlFile(const std::string& path)
{
    const std::string bytes = ReadWholeFile(path);
    return ParseXml(bytes, FileUri(path));
}

Document ParseXml(std::string_view data, const std::string& uri)
{
    auto parseError = [&](int line, int column, const std::string& message) {
        return Error("In '" + uri + "' (line " + std::to_string(line) + " pos "
            + std::to_string(column) + "): " + message);
    };
    if (data.size() > static_cast<std::size_t>(INT_MAX))
        throw parseError(1, 1, "File too large");

    XmlParserCtxtPtr ctxt(xmlNewParserCtxt());
    if (!ctxt)
        throw std::bad_alloc();
    ParseFailure failure;
    ctxt->_private = &failure;
    ctxt->sax->serror = [](void* userData, auto error) {
        auto* parser = static_cast<xmlParserCtxtPtr>(userData);
        static_cast<ParseFailure*>(parser->_private)->record(error);
    };

    // No XML_PARSE_NOENT or XML_PARSE_DTDLOAD: nothing outside the file is read.
    const XmlDocPtr doc(xmlCtxtReadMemory(ctxt.get(), data.data(), static_cast<int>(data.size()),
        uri.c_str(), nullptr, XML_PARSE_NONET));
    if (!doc || !ctxt->wellFormed || failure.fatal) {
        if (!failure.recorded)
            throw parseError(1, 1, "Document is not well-formed");
        throw parseError(failure.line, failure.column, failure.message);
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root)
        throw parseError(1, 1, "Document has no root element");
    return Document(TreeBuilder::element(root));
}

} // namespace esiti
