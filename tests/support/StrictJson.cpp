/*
 * Reads JSON by recursive descent into a tree of JsonValue and refuses what the standard does not
 * allow. document() checks the encoding, then parseValue() chooses by the first byte, and object()
 * and array() call it again for what they contain. The functions share the cursor m_at, and each
 * leaves it just past what it has read. A false result travels straight up to document(), while
 * the reason stays in `error`. One Parser serves one document, since the cursor is never set back.
 */
#include "StrictJson.h"

#include "Utf16.h"

#include <cstdint>

namespace esiti::test {

// The pointer leads into this value's own map, so it must not be used after the value is gone.
const JsonValue* JsonValue::member(const std::string& name) const
{
    const auto found = members.find(name);
    return kind == Kind::Object && found != members.end() ? &found->second : nullptr;
}

namespace {

class Parser {
public:
    explicit Parser(std::string_view json)
        : m_json(json)
    {
    }

    std::optional<JsonValue> document()
    {
        // Bytes that are no UTF-8 come back from the round trip as U+FFFD.
        if (utf16ToUtf8(utf8ToUtf16(m_json)) != m_json)
            return fail("not UTF-8");
        JsonValue value;
        blanks();
        if (!parseValue(value, 0))
            return std::nullopt;
        blanks();
        // For "[1] [2]" the value ends before byte 3, the blank is skipped, and the error names
        // byte 4.
        if (m_at != m_json.size())
            return fail("text after the value");
        return value;
    }

    std::string error;

private:
    std::nullopt_t fail(const std::string& why)
    {
        // The first reason wins, because callers may add a vaguer one on the way up: for an
        // unfinished member name string() says "unclosed string", and the "no member name" of
        // object() is then ignored.
        if (error.empty())
            error = why + " at byte " + std::to_string(m_at);
        return std::nullopt;
    }

    bool failed(const std::string& why) { return (fail(why), false); }

    void blanks()
    {
        while (m_at < m_json.size()
            && (m_json[m_at] == ' ' || m_json[m_at] == '\t' || m_json[m_at] == '\n'
                || m_json[m_at] == '\r'))
            ++m_at;
    }

    bool literal(std::string_view word)
    {
        // Near the end of the input substr() returns fewer bytes, so "nul" simply does not match.
        // Letters after the word, as in "nullx", are left for the caller to refuse.
        if (m_json.substr(m_at, word.size()) != word)
            return failed("unknown literal");
        m_at += word.size();
        return true;
    }

    bool parseValue(JsonValue& value, int depth)
    {
        // Bounds the recursion, so that a long run of '[' ends in an error and not in a stack
        // overflow. The outermost value has depth 0, so 201 levels pass.
        if (depth > 200)
            return failed("nested too deep");
        if (m_at >= m_json.size())
            return failed("no value");
        switch (m_json[m_at]) {
        case '{':
            return object(value, depth);
        case '[':
            return array(value, depth);
        case '"':
            value.kind = JsonValue::Kind::String;
            return string(value.text);
        case 't':
            value.kind = JsonValue::Kind::Boolean;
            value.boolean = true;
            return literal("true");
        case 'f':
            value.kind = JsonValue::Kind::Boolean;
            // Neither `boolean` here nor `kind` for null is set where the default already fits;
            // this relies on callers passing a fresh JsonValue.
            return literal("false");
        case 'n':
            return literal("null");
        default:
            value.kind = JsonValue::Kind::Number;
            // Whatever starts no other value is tried as a number, so a stray byte such as ']' or
            // a single quote ends as "not a value". number() may read the current byte at once,
            // since the end was checked above.
            return number(value.text);
        }
    }

    bool object(JsonValue& value, int depth)
    {
        value.kind = JsonValue::Kind::Object;
        ++m_at;
        blanks();
        // The empty object is settled before the loop. Inside it a '}' is accepted only after a
        // member, so the one in {"a":1,} fails as "no member name".
        if (m_at < m_json.size() && m_json[m_at] == '}')
            return ++m_at, true;
        for (;;) {
            blanks();
            std::string name;
            if (m_at >= m_json.size() || m_json[m_at] != '"' || !string(name))
                return failed("no member name");
            blanks();
            // The cursor moves on even when the byte is wrong, so the error names the position
            // after it: {"a" 1} fails at byte 6, although the 1 is byte 5.
            if (m_at >= m_json.size() || m_json[m_at++] != ':')
                return failed("no colon");
            blanks();
            JsonValue member;
            if (!parseValue(member, depth + 1))
                return false;
            if (!value.members.emplace(name, std::move(member)).second)
                return failed("member \"" + name + "\" twice");
            blanks();
            if (m_at >= m_json.size())
                return failed("unclosed object");
            const char next = m_json[m_at++];
            if (next == '}')
                return true;
            if (next != ',')
                return failed("no comma between members");
        }
    }

    bool array(JsonValue& value, int depth)
    {
        value.kind = JsonValue::Kind::Array;
        ++m_at;
        blanks();
        if (m_at < m_json.size() && m_json[m_at] == ']')
            return ++m_at, true;
        for (;;) {
            blanks();
            // The item is added first and filled in place. Nested arrays grow their own lists, so
            // the reference to back() stays good; a half-filled item does no harm, since a failure
            // discards the whole value.
            value.items.emplace_back();
            if (!parseValue(value.items.back(), depth + 1))
                return false;
            blanks();
            if (m_at >= m_json.size())
                return failed("unclosed array");
            const char next = m_json[m_at++];
            if (next == ']')
                return true;
            if (next != ',')
                return failed("no comma between items");
        }
    }

    bool digits()
    {
        const std::size_t start = m_at;
        while (m_at < m_json.size() && m_json[m_at] >= '0' && m_json[m_at] <= '9')
            ++m_at;
        // False when there was no digit at all, which callers turn into an error of their own.
        return m_at > start;
    }

    bool number(std::string& text)
    {
        const std::size_t start = m_at;
        if (m_json[m_at] == '-')
            ++m_at;
        // A leading zero stands alone: in "01" the number ends after the 0, and the 1 is then
        // refused as text after the value. "0.5" and "-0" pass.
        if (m_at < m_json.size() && m_json[m_at] == '0')
            ++m_at;
        else if (!digits())
            return failed("not a value");
        // The comma expression steps over the point before digits() looks, so "1." fails here.
        if (m_at < m_json.size() && m_json[m_at] == '.' && (++m_at, !digits()))
            return failed("no digits after the point");
        if (m_at < m_json.size() && (m_json[m_at] == 'e' || m_json[m_at] == 'E')) {
            ++m_at;
            if (m_at < m_json.size() && (m_json[m_at] == '+' || m_json[m_at] == '-'))
                ++m_at;
            if (!digits())
                return failed("no digits in the exponent");
        }
        // Kept as written and never converted, so no precision is lost and no size is too large:
        // "-2.5e3" stays "-2.5e3".
        text = m_json.substr(start, m_at - start);
        return true;
    }

    bool hex4(std::uint32_t& unit)
    {
        unit = 0;
        for (int i = 0; i < 4; ++i, ++m_at) {
            if (m_at >= m_json.size())
                return failed("short \\u escape");
            const char c = m_json[m_at];
            const int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'             ? c - 'a' + 10
                : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                                   : -1;
            if (digit < 0)
                return failed("bad \\u escape");
            unit = unit * 16 + static_cast<std::uint32_t>(digit);
        }
        return true;
    }

    bool string(std::string& text)
    {
        ++m_at;
        for (;;) {
            if (m_at >= m_json.size())
                return failed("unclosed string");
            // Unsigned, because where char is signed a byte from 0x80 up would be negative and be
            // taken for a control character below.
            const auto c = static_cast<unsigned char>(m_json[m_at]);
            if (c == '"')
                return ++m_at, true;
            if (c < 0x20)
                return failed("raw control character in a string");
            ++m_at;
            if (c != '\\') {
                text += static_cast<char>(c);
                continue;
            }
            if (m_at >= m_json.size())
                return failed("unclosed string");
            const char escape = m_json[m_at++];
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                text += escape;
                break;
            case 'b':
                text += '\b';
                break;
            case 'f':
                text += '\f';
                break;
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 't':
                text += '\t';
                break;
            case 'u': {
                std::uint32_t unit = 0;
                if (!hex4(unit))
                    return false;
                std::u16string units{static_cast<char16_t>(unit)};
                // A low surrogate is legal only as the second half of a pair, and that half is
                // read below, so one met here has no partner.
                if (unit >= 0xDC00 && unit <= 0xDFFF)
                    return failed("lone low surrogate");
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    std::uint32_t low = 0;
                    // The second escape must follow at once. If its digits are bad, the message of
                    // hex4() stands, being the first.
                    if (m_json.substr(m_at, 2) != "\\u" || (m_at += 2, !hex4(low)) || low < 0xDC00
                        || low > 0xDFFF)
                        return failed("lone high surrogate");
                    units += static_cast<char16_t>(low);
                }
                text += utf16ToUtf8(units);
                break;
            }
            default:
                return failed("unknown escape");
            }
        }
    }

    std::string_view m_json;
    std::size_t m_at = 0;
};

} // namespace

std::optional<JsonValue> parseJson(std::string_view json, std::string* error)
{
    // The parser only views the text, but the values own their strings, so the result may outlive
    // `json`.
    Parser parser(json);
    std::optional<JsonValue> value = parser.document();
    // Written on success too, when it is empty, so a message from an earlier call does not linger.
    if (error)
        *error = parser.error;
    return value;
}

} // namespace esiti::test
