#include "FileUri.h"

#include <gtest/gtest.h>

namespace esiti {
namespace {

TEST(FileUri, EscapesAllButUnreservedCharactersAndMakesPathsAbsolute)
{
    EXPECT_EQ(fileUri("/home/anna/esiti 2024/r\xc3\xa9sum\xc3\xa9#1%.xml"),
        "file:///home/anna/esiti%202024/r%c3%a9sum%c3%a9%231%25.xml");
    EXPECT_EQ(fileUri("/a/-._~!$&'()*+,;=:@/b"), "file:///a/-._~!$&'()*+,;=:@/b");
    EXPECT_EQ(fileUri("/a\\b\"<>"), "file:///a%5cb%22%3c%3e");
    const std::string relative = fileUri("sub dir/x.xml");
    EXPECT_TRUE(relative.starts_with("file:///")) << relative;
    EXPECT_TRUE(relative.ends_with("/sub%20dir/x.xml")) << relative;
}

} // namespace
} // namespace esiti
