#pragma once

#include <cstddef>

namespace esiti {

// Told about the lots as a file is read for its report or its check; every call
// may throw, which ends the run.
class ReportProgress {
public:
    virtual ~ReportProgress() = default;
    // Once for every `data` element, before its first lot.
    virtual void BeginLots(std::size_t count) = 0;
    // Once for every lot, before it is handled; the index counts from 0 within its `data`.
    virtual void LotReached(std::size_t index) = 0;
    // Now and then while the file is first read and checked, before any other
    // call: a window can answer its user meanwhile. Nothing by default.
    virtual void stillReading() {}
};

// A progress sink that shows nothing, for callers without a window or terminal.
class NoProgress : public ReportProgress {
public:
    void BeginLots(std::size_t) override {}
    void LotReached(std::size_t) override {}
};

} // namespace esiti
