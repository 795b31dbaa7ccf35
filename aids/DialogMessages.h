#pragma once

#include <QString>

#include <functional>

namespace dayvell {

// How the dialogs of the editing aids speak to the user: the main window
// hands in its own message boxes, tests hand in recorders.
struct DialogMessages {
    // A box captioned "Information" with an OK button.
    std::function<void(const QString& text)> showInformation;
    // The text of an error that ended a handler of the dialog.
    std::function<void(const QString& text)> reportError;
};

}  // namespace dayvell
