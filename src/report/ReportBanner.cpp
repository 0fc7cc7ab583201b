/*
 * Supplies the embedded banner picture and writes copies of it into the report's folder, so the
 * page's relative picture link resolves.
 */
#include "ReportBanner.h"

#include "AtomicFile.h"
#include "FileSystem.h"

#include "bannerJpg.h"

namespace esiti {

std::string_view bannerJpeg()
{
    return resources::bannerJpg.bytes();
}

std::string bannerPathBeside(const std::string& reportPath)
{
    // The name the header template's picture takes ("./esitix.jpg").
    return folderOf(reportPath) + "esitix.jpg";
}

void writeBannerBeside(
    const std::string& reportPath, std::initializer_list<std::string_view> otherNames)
{
    writeFileAtomically(bannerPathBeside(reportPath), bannerJpeg());
    // If one write throws, the later names are not tried and files already written stay.
    for (std::string_view name : otherNames)
        writeFileAtomically(folderOf(reportPath) + std::string(name), bannerJpeg());
}

} // namespace esiti
