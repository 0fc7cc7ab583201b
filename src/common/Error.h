#pragma once

#include <stdexcept>

namespace esiti {

// Every failure the user can see. The message is exactly the text shown to the
// user, by the window's error box or by the command line's error line.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace esiti
