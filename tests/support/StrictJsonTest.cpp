// The strict JSON reader the fuzz target holds the check's JSON to: what it
// must refuse, so that it misses no fault of the output, and what it must take.
#include "StrictJson.h"

#include <gtest/gtest.h>

#include <string>

namespace esiti::test {
namespace {

TEST(StrictJson, RefusesWhatALaxReaderWouldForgive)
{
    for (const std::string json : {"", "{", "{\"a\":1,}", "[1,]", "{\"a\":1,\"a\":2}", "\"a\nb\"",
             "\"\x01\"", "\"\xC3\"", "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "\"\\ud800\"",
             "\"\\udc00x\"", "\"\\x41\"", "01", "1.", "-", "{a:1}", "'a'", "[1] [2]", "nul"})
        EXPECT_FALSE(parseJson(json)) << json;
}

TEST(StrictJson, ReadsValuesAndEscapes)
{
    const auto value
        = parseJson(" {\"a\":[1,-2.5e3,true,false,null],\"b\":\"\\\"\\\\\\/\\n\\u00e8\\ud834\\udd1e"
                    "\xc3\xa0\"} ");
    ASSERT_TRUE(value);
    const JsonValue* a = value->member("a");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->items.size(), 5u);
    EXPECT_EQ(a->items[1].text, "-2.5e3");
    EXPECT_TRUE(a->items[2].boolean);
    EXPECT_EQ(a->items[4].kind, JsonValue::Kind::Null);
    EXPECT_EQ(value->member("b")->text, "\"\\/\n\xc3\xa8\xf0\x9d\x84\x9e\xc3\xa0");
    EXPECT_FALSE(value->member("c"));
}

} // namespace
} // namespace esiti::test
