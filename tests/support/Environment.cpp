/*
 * Sets or removes an environment variable for a limited time. The constructor saves the old state
 * before it changes anything, and the destructor passes that state to the same setVariable, where
 * nullopt means removal, so a variable that did not exist is gone again.
 */
#include "Environment.h"

#include <cstdlib>

#ifdef _WIN32
#include "Utf16.h"
#endif

namespace esiti::test {

namespace {

#ifdef _WIN32
std::optional<std::string> variable(const std::string& name)
{
    const wchar_t* value = _wgetenv(widen(name).c_str());
    return value ? std::optional(narrow(value)) : std::nullopt;
}

// _wputenv_s changes the system's copy too, which the system's calls read.
void setVariable(const std::string& name, const std::optional<std::string>& value)
{
    _wputenv_s(widen(name).c_str(), value ? widen(*value).c_str() : L"");
}
#else
std::optional<std::string> variable(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void setVariable(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}
#endif

} // namespace

// The old value is looked up under m_name, so m_name must stay declared before m_previous: members
// are initialised in that order.
ScopedVariable::ScopedVariable(std::string name, const std::optional<std::string>& value)
    : m_name(std::move(name))
    , m_previous(variable(m_name))
{
    setVariable(m_name, value);
}

ScopedVariable::~ScopedVariable()
{
    setVariable(m_name, m_previous);
}

} // namespace esiti::test
