#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace esiti {

// The banner picture as JPEG (742 x 89, colour, baseline, quality 75), as the
// window has always encoded it.
std::string_view bannerJpeg();

// Where the banner goes beside the report file at `reportPath`: "esitix.jpg" in
// the same folder, the name the report shows it under.
std::string bannerPathBeside(const std::string& reportPath);

// Writes the banner beside the report file at `reportPath` under the name the
// report shows, then under each of `otherNames` in the same folder, in that
// order; each file is replaced whole. Throws Error "Unable to create file "PATH"".
void writeBannerBeside(
    const std::string& reportPath, std::initializer_list<std::string_view> otherNames = {});

} // namespace esiti
