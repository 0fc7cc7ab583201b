/*
 * Runs a handler and turns its exception into a question to the user; only a refusal leads to
 * requestTermination().
 */
#include "HandlerCall.h"

#include "Desktop.h"
#include "Termination.h"

#include <exception>
#include <new>

namespace esiti {

QString errorBoxText(const QString& message)
{
    const QString sentence = message.endsWith('.') ? message : message + '.';
    return sentence
        + "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";
}

void callHandler(const std::function<void()>& handler)
{
    QString message;
    try {
        handler();
        return;
    } catch (const RunAborted&) {
        // RunAborted has no base class, so the std::exception clause below would not catch it.
        return;
    } catch (const std::bad_alloc&) {
        // Must stand before std::exception, its base class, which would otherwise catch it first.
        message = "Out of memory";
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    }
    if (!desktop().error(applicationTitle(), errorBoxText(message)))
        requestTermination();
}

} // namespace esiti
