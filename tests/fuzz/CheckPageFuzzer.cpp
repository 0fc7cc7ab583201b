// libFuzzer target: the check page, on any bytes. A finding is a crash, a
// sanitizer report, a hang, or a page that is not well-formed HTML with every
// value escaped: read as tags and text, it has only the tags and attributes the
// page is made of, each element closed in order (but the void meta and br),
// each attribute value quoted (but details' open, which has none), no "<" or ">" in text or values
// and no "&" but the start of a character reference, and no character XML 1.0 forbids (a control,
// which an XML 1.1 file may carry as &#x1;). The file's name and the workbook's carry markup of
// their own, which must come out as text.
#include "CheckPage.h"
#include "FileCheck.h"
#include "FuzzChecks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace esiti::fuzz {

std::string targetMissing()
{
    return "";
}

namespace {

constexpr std::array tags{"html", "head", "meta", "title", "style", "body", "main", "h1", "h2",
    "h3", "p", "br", "ul", "li", "a", "table", "thead", "tbody", "tr", "th", "td", "span", "bdi",
    "code", "details", "summary", "footer"};
constexpr std::array attributes{"lang", "charset", "name", "content", "class", "href", "open"};
constexpr std::array entities{"amp", "lt", "gt", "quot", "#39", "apos", "euro", "hellip", "nbsp"};

template <std::size_t N> bool oneOf(const std::array<const char*, N>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool nameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

class PageReader {
public:
    PageReader(std::string_view page, std::string_view input)
        : m_page(page)
        , m_input(input)
    {
    }

    void read()
    {
        const std::string_view doctype = "<!DOCTYPE html>\n";
        if (!m_page.starts_with(doctype))
            fail("no DOCTYPE");
        m_at = doctype.size();
        while (m_at < m_page.size()) {
            if (m_page[m_at] == '<')
                tag();
            else
                text("<");
        }
        if (!m_open.empty())
            fail("<" + m_open.back() + "> is never closed");
    }

private:
    [[noreturn]] void fail(const std::string& why)
    {
        const std::size_t from = m_at > 200 ? m_at - 200 : 0;
        finding("The check page is not well-formed: " + why + " at byte " + std::to_string(m_at)
                + ":\n" + std::string(m_page.substr(from, 400)),
            m_input);
    }

    std::string name()
    {
        const std::size_t start = m_at;
        while (m_at < m_page.size() && nameCharacter(m_page[m_at]))
            ++m_at;
        return std::string(m_page.substr(start, m_at - start));
    }

    // Text up to one of `ends`, with its references.
    void text(std::string_view ends)
    {
        while (m_at < m_page.size() && ends.find(m_page[m_at]) == std::string_view::npos) {
            if (m_page[m_at] == '>')
                fail("\">\" in text");
            if (m_page[m_at] == '&') {
                const std::size_t end = m_page.find(';', m_at);
                const std::string_view entity = end == std::string_view::npos
                    ? std::string_view()
                    : m_page.substr(m_at + 1, end - m_at - 1);
                if (!oneOf(entities, entity))
                    fail("\"&\" that starts no reference");
                m_at = end;
            }
            ++m_at;
        }
    }

    void tag()
    {
        ++m_at;
        const bool closing = m_at < m_page.size() && m_page[m_at] == '/';
        m_at += closing;
        const std::string tagName = name();
        if (!oneOf(tags, tagName))
            fail("unknown tag <" + tagName + ">");
        if (closing) {
            if (m_open.empty() || m_open.back() != tagName)
                fail("</" + tagName + "> closes what it did not open");
            m_open.pop_back();
        }
        while (!closing && m_at < m_page.size() && m_page[m_at] == ' ') {
            ++m_at;
            const std::string attribute = name();
            if (!oneOf(attributes, attribute))
                fail("unknown attribute");
            if (attribute == "open")
                continue; // a boolean attribute, without a value
            if (m_page.substr(m_at, 2) != "=\"")
                fail("attribute value not quoted");
            m_at += 2;
            text("\"<");
            if (m_at >= m_page.size() || m_page[m_at] != '"')
                fail("\"<\" in an attribute value");
            ++m_at;
        }
        if (m_at >= m_page.size() || m_page[m_at] != '>')
            fail("tag not closed");
        ++m_at;
        if (closing || tagName == "meta" || tagName == "br")
            return;
        if (tagName == "style") {
            m_at = m_page.find("</style>", m_at);
            if (m_at == std::string_view::npos)
                fail("style never closed");
            m_at += 8;
            return;
        }
        m_open.push_back(tagName);
    }

    std::string_view m_page;
    std::string_view m_input;
    std::size_t m_at = 0;
    std::vector<std::string> m_open;
};

} // namespace
} // namespace esiti::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace esiti;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Few shown per kind: the count of those left out is on the page too.
    CheckPageFindings findings(size % 2 ? 3 : 200);
    NoProgress progress;
    const CheckSummary summary = checkBytes(bytes, "file:///fuzz.xml", findings, progress);
    const std::string page = checkPage("<i>marcatore</i> & \"'.xml", summary, findings,
        size % 3 ? "<b>foglio</b> & \"'.xlsx" : "");
    if (const std::size_t at = fuzz::forbiddenCharacter(page); at != std::string::npos)
        fuzz::finding("The check page holds a character XML forbids: "
                + page.substr(at > 100 ? at - 100 : 0, 200),
            bytes);
    fuzz::PageReader(page, bytes).read();
    return 0;
}
