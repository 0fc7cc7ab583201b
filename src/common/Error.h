#pragma once

#include <stdexcept>
#include <string>

namespace esiti {

// Every failure the user can see. The message is exactly the text shown to the
// user, by the window's error box or by the command line's error line.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // A file the system refused: `reason` says why, in plain words ("no such
    // file or folder"). The window shows the message alone; the command line
    // adds the reason (withReason).
    Error(const std::string& message, std::string reason)
        : std::runtime_error(message)
        , m_reason(std::move(reason))
    {
    }

    // Empty when there is none.
    const std::string& reason() const { return m_reason; }

private:
    std::string m_reason;
};

// "MESSAGE: REASON", or the message alone when there is no reason.
inline std::string withReason(const Error& error)
{
    return error.reason().empty() ? error.what() : error.what() + (": " + error.reason());
}

} // namespace esiti
