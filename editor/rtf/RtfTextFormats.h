#pragma once

#include "editor/rtf/RtfState.h"
#include "editor/rtf/RtfTables.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextListFormat>

namespace dayvell::rtf {

// Qt's formats for what the RTF states: the formatting words read into character and paragraph states,
// and a list level, become the text formats of Qt's document.
inline const QString defaultFontFamily = QStringLiteral("Arial");
inline constexpr double defaultPointSize = 10.0;
inline constexpr double twipsPerPixel = 15.0;  // 96 pixels to the inch

inline double pixels(int twips)
{
    return twips / twipsPerPixel;
}

QTextCharFormat textCharFormat(const RtfCharacterState& character, const RtfTables& tables);
QTextBlockFormat textBlockFormat(const RtfParagraphState& paragraph, bool pageBreakBefore);
QTextListFormat textListFormat(const RtfListLevel& listLevel, int level);

}  // namespace dayvell::rtf
