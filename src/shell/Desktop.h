#pragma once

#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace esiti {

// What the window asks of the desktop. The program uses the real message boxes,
// browser and event loop; tests put observers in their place.
struct Desktop {
    // A modal information box with the single button OK.
    std::function<void(QWidget* parent, const QString& text)> information;
    // The error box; true when the user chose OK (go on), false for Cancel or close.
    std::function<bool(const QString& caption, const QString& text)> error;
    std::function<bool(const std::string& path)> openInBrowser;
    // Ends the event loop, and with it the program, with exit code 0.
    std::function<void()> quit;
};

// The desktop in use; starts as realDesktop().
Desktop& desktop();
Desktop realDesktop();

// The folder the open dialog starts in: the program's own folder; then, as the
// Windows dialog does for the same call, the folder of the file last chosen in
// this run (empty before). A program installed among the system's programs starts
// in the user's home folder instead, where the files are.
QString openDialogFolder(const QString& programFolder, const QString& lastChosenFolder);

// The caption of the program's boxes: the executable's file name without extension.
QString applicationTitle();

} // namespace esiti
