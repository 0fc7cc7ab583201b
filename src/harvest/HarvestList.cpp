/*
 * Reads the whole stream into lines, then lets the first line that is not blank decide between a
 * CSV and a plain list. For a CSV, the separator is guessed from that header, the address column
 * is found in it, and later rows are split the same way, their other columns becoming JSON text.
 * Records end at the line's end, so a quoted field cannot run over two lines. Entries keep the
 * order of the list, duplicates included.
 */
#include "HarvestList.h"

#include "Error.h"
#include "HarvestPhrases.h"

#include <algorithm>
#include <istream>
#include <optional>

namespace esiti {

namespace {

// The carriage return goes from the end alone, where getline leaves it for a file with CRLF line
// ends.
std::string trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return std::string(text);
}

// The fields of one CSV line; quotes as RFC 4180 has them.
std::vector<std::string> fields(std::string_view line, char separator)
{
    // Starting with one empty field keeps back() valid, so an empty line gives one field and
    // "a,,b" gives three.
    std::vector<std::string> result(1);
    bool quoted = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (quoted) {
            // A doubled quote inside quotes stands for one: "say ""hi""" in quotes gives say "hi".
            // The second is skipped so that it does not close the field.
            if (c == '"' && at + 1 < line.size() && line[at + 1] == '"') {
                result.back() += '"';
                ++at;
            } else if (c == '"') {
                quoted = false;
            } else {
                result.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            result.emplace_back();
        } else {
            result.back() += c;
        }
    }
    // Trimming comes after the quotes are gone, so blanks at the ends of a quoted field go too.
    for (std::string& field : result)
        field = trimmed(field);
    return result;
}

std::string lowered(std::string text)
{
    // Changes ASCII letters alone, whatever the locale, leaving the bytes of accented UTF-8
    // letters as they are.
    std::transform(text.begin(), text.end(), text.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// The column of the addresses in a header: one named url, indirizzo or link
// first, else one whose name holds one of them.
std::optional<std::size_t> addressColumn(const std::vector<std::string>& header)
{
    // The exact pass covers the whole header before the partial one starts: in "permalink;url" the
    // second column wins, though the first holds "link".
    for (const bool exact : {true, false}) {
        for (std::size_t i = 0; i < header.size(); ++i) {
            const std::string name = lowered(header[i]);
            for (const std::string_view word : {"url", "indirizzo", "link"}) {
                if (exact ? name == word : name.find(word) != std::string::npos)
                    return i;
            }
        }
    }
    return std::nullopt;
}

std::string jsonString(std::string_view text)
{
    std::string result = "\"";
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            result += '\\';
            result += c;
        } else if (u < 0x20) {
            static constexpr char hex[] = "0123456789abcdef";
            result += "\\u00";
            result += hex[u >> 4];
            result += hex[u & 15];
        } else {
            result += c;
        }
    }
    return result + "\"";
}

char separatorOf(std::string_view header)
{
    char best = ',';
    std::size_t most = 0;
    // The strict comparison leaves a tie to the earlier separator, comma first. "a;b,c;d" has two
    // fields by comma and three by semicolon, so semicolon wins.
    for (const char separator : {',', ';', '\t'}) {
        const std::size_t count = fields(header, separator).size();
        if (count > most) {
            most = count;
            best = separator;
        }
    }
    return best;
}

} // namespace

std::vector<ListedAddress> readHarvestList(std::istream& in, const std::string& name)
{
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // A UTF-8 byte order mark would otherwise stick to the first address or column name.
    if (!lines.empty() && lines.front().starts_with("\xEF\xBB\xBF"))
        lines.front().erase(0, 3);

    // A CSV's header is its first line that is not blank; a list of addresses
    // starts with an address or a comment.
    std::size_t first = 0;
    while (first < lines.size() && trimmed(lines[first]).empty())
        ++first;
    std::vector<ListedAddress> result;
    const std::string head = first < lines.size() ? trimmed(lines[first]) : std::string();
    const bool csv = !head.empty() && head.front() != '#' && head.find("://") == std::string::npos
        && fields(head, separatorOf(head)).size() > 1;
    // A header of a single column has no separator to show it, so it must hold one of the address
    // words.
    const bool oneColumn = !head.empty() && head.front() != '#'
        && head.find("://") == std::string::npos && addressColumn({head}).has_value();
    if (csv || oneColumn) {
        const char separator = separatorOf(head);
        const std::vector<std::string> header = fields(head, separator);
        const std::optional<std::size_t> column = addressColumn(header);
        if (!column)
            throw Error(say(phrases::HarvestListWithoutAddresses, name));
        for (std::size_t i = first + 1; i < lines.size(); ++i) {
            if (trimmed(lines[i]).empty())
                continue;
            const std::vector<std::string> row = fields(lines[i], separator);
            std::string columns;
            // A row may be shorter or longer than the header; pairs stop at the shorter. With
            // header "url;anno;ente" and row "x;2023;y" this builds {"anno":"2023","ente":"y"}.
            for (std::size_t c = 0; c < header.size() && c < row.size(); ++c) {
                if (c == *column)
                    continue;
                columns += (columns.empty() ? "{" : ",") + jsonString(header[c]) + ":"
                    + jsonString(row[c]);
            }
            if (!columns.empty())
                columns += "}";
            // A row too short to reach the address column is still returned, with an empty
            // address, so its line number is not lost.
            result.push_back({*column < row.size() ? row[*column] : std::string(), i + 1, columns});
        }
        return result;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = trimmed(lines[i]);
        if (line.empty() || line.front() == '#')
            continue;
        result.push_back({line, i + 1, {}});
    }
    return result;
}

} // namespace esiti
