#pragma once

#include <string_view>

namespace esiti {

// The banner picture as JPEG (742 x 89, colour, baseline, quality 75): the bytes
// written beside every report as "esitix.jpg".
std::string_view bannerJpeg();

} // namespace esiti
