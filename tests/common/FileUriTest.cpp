/*
 * Compares the file URIs that fileUri() builds from native paths, with one set of cases for
 * Windows and one for the other systems. Both expect UTF-8 bytes to be escaped one by one in
 * lower-case hex and relative paths to be made absolute first.
 */
#include "FileUri.h"

#include <gtest/gtest.h>

namespace esiti {
namespace {

#ifdef _WIN32

TEST(FileUri, DriveLettersUncPathsAndBackslashes)
{
    // A drive path gets an empty host and so three slashes, while a UNC path's server becomes the
    // host after two. Both kinds of slash end up as "/", and ".." is resolved before the URI is
    // built.
    const struct {
        std::string path;
        std::string uri;
    } cases[] = {
        {"C:\\Users\\anna\\esiti 2024\\r\xc3\xa9sum\xc3\xa9#1%.xml",
            "file:///C:/Users/anna/esiti%202024/r%c3%a9sum%c3%a9%231%25.xml"},
        {"C:/dati/mixed\\slashes.xml", "file:///C:/dati/mixed/slashes.xml"},
        {"D:\\a\\-._~!$&'()+,;=@\\b", "file:///D:/a/-._~!$&'()+,;=@/b"},
        {"\\\\server\\share\\x.xml", "file://server/share/x.xml"},
        {"\\\\server\\share con spazi\\Citt\xc3\xa0.xml",
            "file://server/share%20con%20spazi/Citt%c3%a0.xml"},
        {"C:\\dati\\..\\esiti.xml", "file:///C:/esiti.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileUri(c.path), c.uri) << c.path;

    // A path without a drive takes the current one.
    for (const char* relative : {"sub dir\\x.xml", "\\sub dir\\x.xml"}) {
        const std::string uri = fileUri(relative);
        // The prefix takes indexes 0 to 7, so the drive letter is at 8 and its colon at 9.
        EXPECT_TRUE(uri.starts_with("file:///") && uri[9] == ':') << uri;
        EXPECT_TRUE(uri.ends_with("/sub%20dir/x.xml")) << uri;
    }
}

#else

TEST(FileUri, EscapesAllButUnreservedCharactersAndMakesPathsAbsolute)
{
    EXPECT_EQ(fileUri("/home/anna/esiti 2024/r\xc3\xa9sum\xc3\xa9#1%.xml"),
        "file:///home/anna/esiti%202024/r%c3%a9sum%c3%a9%231%25.xml");
    EXPECT_EQ(fileUri("/a/-._~!$&'()*+,;=:@/b"), "file:///a/-._~!$&'()*+,;=:@/b");
    // Here a backslash is an ordinary character of a file name, so it is escaped and not turned
    // into a separator.
    EXPECT_EQ(fileUri("/a\\b\"<>"), "file:///a%5cb%22%3c%3e");
    // The current folder is not known to the test, so only the two ends of the URI are compared.
    const std::string relative = fileUri("sub dir/x.xml");
    EXPECT_TRUE(relative.starts_with("file:///")) << relative;
    EXPECT_TRUE(relative.ends_with("/sub%20dir/x.xml")) << relative;
}

#endif

} // namespace
} // namespace esiti
