#pragma once

#include <QPixmap>

namespace dayvell {

// Pictures of the main window's and the splash's picture buttons, drawn on
// transparent ground at their one fixed size. The dialogs' push buttons
// take scalable icons of their own (widgets/DialogButtonIcons.h).
namespace glyphs {

QPixmap okCheck();  // green check mark beside "OK"
QPixmap arrowLeft();  // one day back
QPixmap arrowRight();  // one day forward
QPixmap arrowLeftToBar();  // first entry: arrow against a bar on the left
QPixmap arrowRightToBar();  // last entry: arrow against a bar on the right
QPixmap calendar();  // small calendar sheet

}  // namespace glyphs
}  // namespace dayvell
