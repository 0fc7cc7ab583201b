#pragma once

// What the streaming reader and the reference reader each make of the same
// bytes, for the differential tests and the fuzzer.

#include <ostream>
#include <string>
#include <string_view>

namespace esiti::test {

struct ReaderRun {
    // Every node shown to a visitor, with its whole subtree, then the error if any.
    std::string nodes;
    // The progress calls of a report run, then the report's bytes or its error.
    std::string report;

    bool operator==(const ReaderRun&) const = default;
};

ReaderRun runStreamingReader(std::string_view xml);
ReaderRun runReferenceReader(std::string_view xml);

std::ostream& operator<<(std::ostream& out, const ReaderRun& run);

} // namespace esiti::test
