#pragma once

#include <QString>

#include <functional>

namespace esiti {

// Runs an event handler. This is the one place where failures are caught: the
// error box shows the message; OK goes on, Cancel ends the program. A run that
// stops because the program is ending (RunAborted) is no failure.
void callHandler(const std::function<void()>& handler);

// "MESSAGE.\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program."
QString errorBoxText(const QString& message);

} // namespace esiti
