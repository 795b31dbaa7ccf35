#pragma once

#include <QIcon>

namespace dayvell::glyphs {

// Small pictures for the buttons of the date selector and the spell-check
// dialog, drawn in code. OK and Cancel take the dialogs' common icons
// (widgets/DialogButtonIcons.h).
QIcon singleArrowGlyph(Qt::ArrowType direction);  // one month
QIcon doubleArrowGlyph(Qt::ArrowType direction);  // one year
QIcon skipGlyph();  // arrow over a word: leave it and go on
QIcon replaceGlyph();  // pencil: write the replacement
QIcon addGlyph();  // plus: into the user dictionary

}  // namespace dayvell::glyphs
