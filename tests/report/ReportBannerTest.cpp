#include "ReportBanner.h"

#include "Templates.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace esiti {
namespace {

// The picture is written under the very name the report's header shows.
TEST(ReportBanner, LiesWhereTheHeaderLooksForIt)
{
    test::TempDir dir;
    const std::string report = dir.file("rapporto.html");
    const std::string picture = bannerPathBeside(report);
    EXPECT_EQ(test::pathOf(picture).parent_path(), test::pathOf(report).parent_path());
    const std::string shown = "src=\"./" + test::textOf(test::pathOf(picture).filename()) + "\"";
    EXPECT_NE(TemplateText(Template::memHeader).find(shown), std::string::npos) << shown;
}

// A report alone takes the one name; a window's report adds its own, and every
// file is replaced whole.
TEST(ReportBanner, IsWrittenBesideTheReportUnderEachName)
{
    test::TempDir alone;
    alone.write("esitix.jpg", "previous");
    writeBannerBeside(alone.file("rapporto.html"));
    EXPECT_EQ(test::filesIn(alone.path()), std::vector<std::string>{"esitix.jpg"});

    test::TempDir twice;
    twice.write("copia.jpg", "previous");
    writeBannerBeside(twice.file("rapporto.html"), {"copia.jpg"});
    EXPECT_EQ(test::filesIn(twice.path()), (std::vector<std::string>{"copia.jpg", "esitix.jpg"}));

    const std::string picture = test::readFile(test::banner());
    EXPECT_EQ(bannerJpeg(), picture);
    for (const std::string& file :
        {alone.file("esitix.jpg"), twice.file("esitix.jpg"), twice.file("copia.jpg")})
        EXPECT_EQ(test::readFile(test::pathOf(file)), picture) << file;
}

} // namespace
} // namespace esiti
