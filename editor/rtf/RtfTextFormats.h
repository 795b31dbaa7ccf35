#pragma once

#include "editor/rtf/RtfState.h"
#include "editor/rtf/RtfTables.h"
#include "editor/rtf/RtfUnits.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextListFormat>

namespace dayvell::rtf {

// Qt's formats for what the RTF states: the formatting words read into character and paragraph states,
// and a list level, become the text formats of Qt's document.
inline const QString kDefaultFontFamily = QStringLiteral("Arial");
inline constexpr double kDefaultPointSize = 10.0;

QTextCharFormat textCharFormat(const RtfCharacterState& character, const RtfTables& tables);
QTextBlockFormat textBlockFormat(const RtfParagraphState& paragraph, bool pageBreakBefore);
QTextListFormat textListFormat(const RtfListLevel& listLevel, int level);

}  // namespace dayvell::rtf
