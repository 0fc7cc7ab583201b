/*
 * Writes UTF-8 through an ostream into a ConsoleTextBuffer and compares the UTF-16 that its writer
 * callback receives. The writer from recorder() stores each piece in a Shown, and
 * shownInWritesOf() cuts a text into flushed writes of a given size before joining the pieces
 * again. The cases cover characters cut by a flush, line ends, malformed bytes and a writer that
 * refuses its text.
 */
#include "ConsoleText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace esiti {
namespace {

// What a console would be handed, piece by piece.
struct Shown {
    std::vector<std::u16string> pieces;
    std::u16string all() const
    {
        std::u16string text;
        for (const auto& piece : pieces)
            text += piece;
        return text;
    }
};

ConsoleTextBuffer::Writer recorder(Shown& shown)
{
    // The lambda keeps a reference, so the Shown has to outlive the buffer. The view is copied
    // into a string of its own, and true tells the buffer that the text was taken.
    return [&shown](std::u16string_view text) {
        shown.pieces.emplace_back(text);
        return true;
    };
}

// The text as it reaches a console when written in writes of `size` bytes, each flushed.
std::u16string shownInWritesOf(const std::string& utf8, std::size_t size)
{
    Shown shown;
    {
        ConsoleTextBuffer buffer(recorder(shown));
        std::ostream out(&buffer);
        for (std::size_t i = 0; i < utf8.size(); i += size)
            out << utf8.substr(i, size) << std::flush;
    }
    // Each piece is checked by itself, since half a character converted at a flush would show up
    // as U+FFFD. This holds only for callers that pass well-formed UTF-8.
    for (const auto& piece : shown.pieces)
        EXPECT_EQ(piece.find(u'\uFFFD'), std::u16string::npos) << "a character was split";
    return shown.all();
}

TEST(ConsoleText, CharactersSplitBetweenWritesReachTheConsoleWhole)
{
    const std::string check = "a.xml:3: errore CIG-MALFORMATO: lotto 1: perch\xc3\xa9 \xe2\x82\xac "
                              "citt\xc3\xa0 \xc8\x99 \xf0\x9f\x93\x84";
    const std::u16string expected
        = u"a.xml:3: errore CIG-MALFORMATO: lotto 1: perch\u00e9 \u20ac citt\u00e0 \u0219 "
          u"\U0001F4C4";
    // Writes of 1 byte cut every multi-byte character, while 1000 takes the whole text at once.
    for (std::size_t size : {1, 2, 3, 5, 1000})
        EXPECT_EQ(shownInWritesOf(check, size), expected) << "writes of " << size;
}

TEST(ConsoleText, LineFeedsBecomeLineBreaksAndCarriageReturnsStay)
{
    const struct {
        std::string written;
        std::u16string shown;
    } cases[] = {
        {"uno\ndue\n", u"uno\r\ndue\r\n"},
        {"<p>\r\n</p>\r\n", u"<p>\r\n</p>\r\n"}, // the report's own CR LF, not doubled
        {"\rlot 1 of 9\r          \r", u"\rlot 1 of 9\r          \r"}, // the progress line
        {"\n\n", u"\r\n\r\n"},
    };
    for (const auto& c : cases) {
        // With writes of 1 byte the CR and its LF arrive in separate flushes, so the buffer has to
        // remember the CR to avoid doubling it.
        for (std::size_t size : {1, 100})
            EXPECT_EQ(shownInWritesOf(c.written, size), c.shown) << c.written;
    }
}

TEST(ConsoleText, BytesThatAreNotUtf8AndAnUnfinishedEndBecomeReplacementCharacters)
{
    Shown shown;
    {
        // The last two bytes begin a three-byte character and are never flushed. They come out
        // when the buffer is destroyed at the end of this block, one U+FFFD for each byte, so the
        // result is compared only after it.
        ConsoleTextBuffer buffer(recorder(shown));
        std::ostream out(&buffer);
        out << "citt\xe0 " << std::flush << "\xff!" << std::flush << "fine \xe2\x82";
    }
    EXPECT_EQ(shown.all(), u"citt\uFFFD \uFFFD!fine \uFFFD\uFFFD");
}

TEST(ConsoleText, AConsoleThatTakesNothingFailsTheStream)
{
    ConsoleTextBuffer buffer([](std::u16string_view) { return false; });
    std::ostream out(&buffer);
    out << "testo" << std::flush;
    EXPECT_FALSE(out);
}

} // namespace
} // namespace esiti
