#pragma once

#include "CheckSummary.h"
#include "Publication.h"

#include <array>
#include <string>

namespace esiti {

// The check's verdict in two plain Italian lines, for whoever reads a published
// file: whether it conforms to ANAC's schema of its version; then how many
// errors and warnings its data have.
std::array<std::string, 2> verdictLines(const CheckSummary& summary);

// The verdict over a publication's files in two plain Italian lines, as
// verdictLines tells one file's: whether ANAC's schema takes every file, then how
// many errors and warnings there are, in the files and across them.
std::array<std::string, 2> publicationVerdict(const PublicationResult& result);

// What the window says once a check is over: "Verifica completata." and the
// verdict's two lines, of the one file or of the publication.
std::string checkCompleted(const PublicationResult& result);

} // namespace esiti
