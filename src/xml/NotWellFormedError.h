#pragma once

#include "Error.h"

#include <string>

namespace esiti {

// The reading error of a file that is not well-formed XML (or whose encoding the
// reader refuses): "In 'URI' (line L pos P): DESCRIPTION". A check shows it as its
// finding; everywhere else it is an Error like any other.
class NotWellFormedError : public Error {
public:
    NotWellFormedError(const std::string& message, int line)
        : Error(message)
        , m_line(line)
    {
    }
    // The line where the reader stopped.
    int line() const { return m_line; }

private:
    int m_line;
};

} // namespace esiti
