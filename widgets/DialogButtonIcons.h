#pragma once

#include <QIcon>

namespace dayvell {

// Icons for the standard push buttons of the dialogs (password, date selector,
// spell check), drawn in code at normal and double pixel density.
QIcon checkGlyph();  // green tick: OK
QIcon crossGlyph();  // red cross: Cancel and Close
QIcon unlockGlyph();  // open padlock: removing the password

}  // namespace dayvell
