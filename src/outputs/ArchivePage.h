#pragma once

#include "ArchiveFigures.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace esiti {

// The page: self-contained HTML (its style inside, the chart inline SVG, no
// script, nothing from the network), in Italian. `archiveName` is the name the
// user gave the archive; every value from the database is escaped.
std::string archivePage(const std::string& archiveName, const ArchiveFigures& figures);

} // namespace esiti
