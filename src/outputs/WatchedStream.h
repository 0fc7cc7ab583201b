#pragma once

#include <ostream>
#include <streambuf>
#include <string>

#include "SystemReason.h"

namespace esiti {

// A stream that writes through to another one's buffer and remembers the first
// write that did not go through, with the system's reason: lines lost on a full
// disk or a closed pipe must not pass for told. After it, nothing more is written.
class WatchedStream : public std::ostream {
public:
    explicit WatchedStream(std::ostream& target);
    WatchedStream(const WatchedStream&) = delete;
    WatchedStream& operator=(const WatchedStream&) = delete;

    // Whether a write failed; flush() first, for what the target still holds.
    bool failed() const { return m_buffer.m_failed; }
    // Why, in the words of reasonOfErrno; empty when the system gave none.
    const SystemReason& reason() const { return m_buffer.m_reason; }

private:
    struct Buffer : std::streambuf {
        explicit Buffer(std::streambuf* target)
            : m_target(target)
        {
        }
        std::streamsize xsputn(const char* text, std::streamsize size) override;
        int_type overflow(int_type c) override;
        int sync() override;
        void fail();

        std::streambuf* m_target;
        bool m_failed = false;
        SystemReason m_reason;
    };

    Buffer m_buffer;
};

} // namespace esiti
