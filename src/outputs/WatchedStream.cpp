#include "WatchedStream.h"

#include "SystemReason.h"

#include <cerrno>

namespace esiti {

WatchedStream::WatchedStream(std::ostream& target)
    : std::ostream(nullptr)
    , m_buffer(target.rdbuf())
{
    rdbuf(&m_buffer);
    // As the target: standard error shows each message at once.
    flags(target.flags());
}

std::streamsize WatchedStream::Buffer::xsputn(const char* text, std::streamsize size)
{
    if (m_failed)
        return 0;
    errno = 0;
    const std::streamsize written = m_target ? m_target->sputn(text, size) : 0;
    if (written != size)
        fail();
    return written;
}

WatchedStream::Buffer::int_type WatchedStream::Buffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char character = traits_type::to_char_type(c);
    return xsputn(&character, 1) == 1 ? c : traits_type::eof();
}

int WatchedStream::Buffer::sync()
{
    if (m_failed)
        return -1;
    errno = 0;
    if (m_target && m_target->pubsync() == 0)
        return 0;
    fail();
    return -1;
}

void WatchedStream::Buffer::fail()
{
    // errno as the failed write left it, read before anything else can change it.
    const int error = errno;
    m_failed = true;
    if (error != 0)
        m_reason = reasonOfErrno(error);
}

} // namespace esiti
