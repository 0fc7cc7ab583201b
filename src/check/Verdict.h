#pragma once

#include "CheckSummary.h"

#include <array>
#include <string>

namespace esiti {

// The check's verdict in two plain Italian lines: whether ANAC's schema takes
// the file, so that ANAC will load it; then how many faults must be mended
// before it is published, errors first.
std::array<std::string, 2> verdictLines(const CheckSummary& summary);

} // namespace esiti
