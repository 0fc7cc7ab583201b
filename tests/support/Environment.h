#pragma once

#include <optional>
#include <string>

namespace esiti::test {

// Sets an environment variable, or removes it (nullopt), for the life of the
// object; then puts back what was there. Values are UTF-8. On Windows an empty
// value removes the variable, as the system knows no empty ones.
class ScopedVariable {
public:
    ScopedVariable(std::string name, const std::optional<std::string>& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

} // namespace esiti::test
