#pragma once

#include "SystemReason.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace esiti {

// The text of an error in the run's language, where it differs from the message
// the report command and the window's View XML show (which is fixed in English).
struct Told {
    std::string message;
};

// Every failure the user can see. The message (what()) is exactly the text the
// report command's error line and the window's error box show; told() is the
// same in the run's language, for every other reader (the check, the exports,
// the archive and its page).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // A file the system refused: `reason` says why, in plain words. The window
    // shows the message alone; the command line adds the reason (withReason).
    Error(const std::string& message, std::string reason)
        : std::runtime_error(message)
        , m_reason(reason)
        , m_toldReason(std::move(reason))
    {
    }
    Error(const std::string& message, SystemReason reason)
        : std::runtime_error(message)
        , m_reason(std::move(reason.specified))
        , m_toldReason(std::move(reason.told))
    {
    }
    Error(const std::string& message, Told told, SystemReason reason = {})
        : std::runtime_error(message)
        , m_reason(std::move(reason.specified))
        , m_toldMessage(std::move(told.message))
        , m_toldReason(std::move(reason.told))
    {
    }

    // The reason as the report command tells it; empty when there is none.
    const std::string& reason() const { return m_reason; }
    // The message and the reason in the run's language.
    std::string toldMessage() const { return m_toldMessage.empty() ? what() : m_toldMessage; }
    const std::string& toldReason() const { return m_toldReason; }

private:
    std::string m_reason;
    std::string m_toldMessage;
    std::string m_toldReason;
};

// "MESSAGE: REASON" in the run's language, or the message alone when there is
// no reason.
inline std::string withReason(const Error& error)
{
    return error.toldReason().empty() ? error.toldMessage()
                                      : error.toldMessage() + ": " + error.toldReason();
}

// The same as the report command's error line has always told it.
inline std::string specifiedWithReason(const Error& error)
{
    return error.reason().empty() ? error.what() : error.what() + (": " + error.reason());
}

} // namespace esiti
