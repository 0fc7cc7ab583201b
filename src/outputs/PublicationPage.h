#pragma once

#include "CheckPage.h"
#include "Publication.h"

#include <optional>
#include <string>
#include <vector>

namespace esiti {

// The check page of a publication, self-contained like a file's: the verdict
// over its files, a table of the files (each linking to its own section), the
// findings across them, then each file's section as its own page would show it.
// `pages` holds, in the order of result.files, what each file's page would show;
// a file without one gets its row and no section.
std::string publicationPage(
    const PublicationResult& result, const std::vector<std::optional<CheckPageFindings>>& pages);

} // namespace esiti
