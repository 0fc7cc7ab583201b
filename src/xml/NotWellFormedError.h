#pragma once

#include "Error.h"
#include "ReadingFaults.h"

#include <string>
#include <utility>

namespace esiti {

// The reading error of a file that is not well-formed XML (or whose encoding the
// reader refuses): "In 'URI' (line L pos P): DESCRIPTION", as the report command
// tells it. A check shows it as its finding; every other reader is told the
// finding's sentence (told()).
class NotWellFormedError : public Error {
public:
    NotWellFormedError(const std::string& message, int line, int column = 0,
        std::string description = std::string())
        : Error(message,
            Told{sentenceOfNotWellFormed(
                line, column, description.empty() ? std::string_view(message) : description)})
        , m_line(line)
        , m_column(column)
        , m_description(std::move(description))
    {
    }
    // The line and column where the reader stopped.
    int line() const { return m_line; }
    int column() const { return m_column; }
    // The reader's own words, without the place: "xmlParseEntityRef: no name".
    const std::string& description() const { return m_description; }

private:
    int m_line;
    int m_column;
    std::string m_description;
};

} // namespace esiti
