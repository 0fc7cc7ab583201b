#pragma once

#include <cstddef>
#include <string>

namespace esiti {

// What a run asks of the window it runs in. Every text is UTF-8. Both windows
// run on one thread: a run blocks it but for answerUser() and the boxes.
class RunWindow {
public:
    virtual ~RunWindow() = default;
    // The progress bar from 0 to `lots`, at 0, shown.
    virtual void showProgress(std::size_t lots) = 0;
    virtual void advanceProgress(std::size_t lot) = 0;
    virtual void hideProgress() = 0;
    // Lets the window's waiting messages be handled once (once per lot in a run).
    virtual void answerUser() = 0;
    // A modal information box with the single button OK.
    virtual void inform(const std::string& text) = 0;
    // The modal error box with OK and Cancel: true for OK, false for Cancel or
    // any other way of closing it.
    virtual bool askGoOn(const std::string& text) = 0;
    // Ends the message loop, and with it the program, with exit code 0, once the
    // current command has returned.
    virtual void quit() = 0;
};

} // namespace esiti
