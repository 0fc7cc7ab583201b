#include "ConsoleText.h"

#include "Utf16.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#endif

namespace esiti {

namespace {

// Enough to keep calls to the console few, little enough to show text promptly.
constexpr std::size_t HandOnSize = 1 << 14;

// Where the bytes end in a whole character: a last sequence whose lead byte
// announces more bytes than follow it is left for the next write.
std::size_t completeLength(std::string_view bytes)
{
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, size); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: its lead is further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

} // namespace

ConsoleTextBuffer::ConsoleTextBuffer(Writer writer)
    : m_writer(std::move(writer))
{
}

ConsoleTextBuffer::~ConsoleTextBuffer()
{
    handOn(true);
}

ConsoleTextBuffer::int_type ConsoleTextBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize ConsoleTextBuffer::xsputn(const char* bytes, std::streamsize count)
{
    for (std::streamsize i = 0; i < count; ++i) {
        const char byte = bytes[i];
        if (byte == '\n' && !m_afterCarriageReturn)
            m_bytes += '\r';
        m_bytes += byte;
        m_afterCarriageReturn = byte == '\r';
    }
    if (m_bytes.size() >= HandOnSize && !handOn(false))
        return 0;
    return count;
}

int ConsoleTextBuffer::sync()
{
    return handOn(false) ? 0 : -1;
}

bool ConsoleTextBuffer::handOn(bool unfinishedToo)
{
    const std::size_t length = unfinishedToo ? m_bytes.size() : completeLength(m_bytes);
    if (length == 0)
        return true;
    const std::u16string text = utf8ToUtf16(std::string_view(m_bytes).substr(0, length));
    m_bytes.erase(0, length);
    return m_writer(text);
}

#ifdef _WIN32

TextPath textPathOf(void* handle)
{
    DWORD mode = 0;
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR
            && GetConsoleMode(handle, &mode)
        ? TextPath::Console
        : TextPath::Bytes;
}

ConsoleTextBuffer::Writer consoleWriter(void* handle)
{
    return [handle](std::u16string_view text) {
        while (!text.empty()) {
            // In pieces a console takes whole, never between the halves of a pair.
            std::size_t size = std::min<std::size_t>(text.size(), 8192);
            if (size < text.size() && text[size - 1] >= 0xD800 && text[size - 1] <= 0xDBFF)
                --size;
            DWORD written = 0;
            if (!WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.data()),
                    static_cast<DWORD>(size), &written, nullptr)
                || written == 0)
                return false;
            text.remove_prefix(std::min<std::size_t>(written, size));
        }
        return true;
    };
}

StandardStream::StandardStream(Which which, std::ostream& bytes)
    : m_bytes(bytes)
{
    const HANDLE handle
        = GetStdHandle(which == StandardOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (textPathOf(handle) != TextPath::Console)
        return;
    m_buffer = std::make_unique<ConsoleTextBuffer>(consoleWriter(handle));
    m_console = std::make_unique<std::ostream>(m_buffer.get());
    // As std::cerr: each message shown at once.
    if (which == StandardError)
        m_console->setf(std::ios::unitbuf);
}

StandardStream::~StandardStream()
{
    if (m_console)
        m_console->flush();
}

#endif

} // namespace esiti
