#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <functional>

namespace dayvell::rtf {

// Hands the paragraphs of an RTF document, as the editor shows them, to `accept` in document order
// and stops handing them on once it returns true; answers whether it did. Each table cell is a
// paragraph of its own; a line break stays inside its paragraph as U+2028 and a picture as U+FFFC,
// the characters the editor's paragraph texts hold for them. No QTextDocument is built. Never throws
// for malformed input.
bool anyParagraph(QByteArrayView rtf, const std::function<bool(QStringView paragraph)>& accept);

}  // namespace dayvell::rtf
