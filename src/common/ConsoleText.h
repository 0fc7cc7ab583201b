#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace esiti {

// Text for a console, which shows characters, not bytes: the program's UTF-8 is
// handed on as UTF-16, complete characters only (a character split between two
// writes waits for its rest), and a line feed not already after a carriage
// return goes on as CR LF. Bytes that are not UTF-8 become U+FFFD.
class ConsoleTextBuffer : public std::streambuf {
public:
    // Takes each piece of text; false when it could not be shown, which fails the stream.
    using Writer = std::function<bool(std::u16string_view)>;

    explicit ConsoleTextBuffer(Writer writer);
    // Hands on what is left, an unfinished character as U+FFFD.
    ~ConsoleTextBuffer() override;
    ConsoleTextBuffer(const ConsoleTextBuffer&) = delete;
    ConsoleTextBuffer& operator=(const ConsoleTextBuffer&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int sync() override;

private:
    bool handOn(bool unfinishedToo);

    Writer m_writer;
    std::string m_bytes;
    bool m_afterCarriageReturn = false;
};

#ifdef _WIN32
// How the program's text reaches a standard handle: as the UTF-8 bytes
// themselves (a file, a pipe, a device), or as characters on a console.
enum class TextPath { Bytes, Console };

TextPath textPathOf(void* handle);

// A writer for ConsoleTextBuffer that shows the text on the console `handle`
// (WriteConsoleW), whatever the console's code page.
ConsoleTextBuffer::Writer consoleWriter(void* handle);

// Standard output or standard error as the program writes to it: `bytes` (the
// C++ stream of the handle) unless the handle is a console, which then gets
// the text through a ConsoleTextBuffer. Flushed when destroyed.
class StandardStream {
public:
    enum Which { StandardOutput, StandardError };
    StandardStream(Which which, std::ostream& bytes);
    ~StandardStream();
    StandardStream(const StandardStream&) = delete;
    StandardStream& operator=(const StandardStream&) = delete;

    std::ostream& stream() { return m_console ? *m_console : m_bytes; }
    TextPath path() const { return m_console ? TextPath::Console : TextPath::Bytes; }

private:
    std::ostream& m_bytes;
    std::unique_ptr<ConsoleTextBuffer> m_buffer;
    std::unique_ptr<std::ostream> m_console;
};
#endif

} // namespace esiti
