/*
 * Gives callers the built-in banner picture's bytes as a view.
 */
#include "Banner.h"

#include "bannerJpg.h"

namespace esiti {

std::string_view bannerJpeg()
{
    return resources::bannerJpg.bytes();
}

} // namespace esiti
