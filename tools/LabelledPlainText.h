#pragma once

#include <QByteArrayView>
#include <QString>

namespace dayvell::tools {

// An entry's plain text as the text export writes it: paragraphs separated
// by '\n', table cells by '\t', and each list item's label as the editor
// shows it before the item's text, indented four spaces for each level below
// the first. An entry without lists is the plain text the search sees.
QString labelledPlainText(QByteArrayView rtf);

}  // namespace dayvell::tools
