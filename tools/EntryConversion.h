#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace dayvell::tools {

// Entries stored by the diary are RTF documents; these make them.
// A new document in the diary's own look: text without a font of its own is written in the font and
// size a new page starts with, not in the system's.
void useDiaryFont(QTextDocument& document);
QByteArray plainTextToRtf(const QString& text);
QByteArray documentToRtf(const QTextDocument& document);
// The stored entry with the new one's paragraphs below it.
QByteArray appendEntry(const QByteArray& storedRtf, const QByteArray& addedRtf);
// Whether the RTF holds no text at all (nothing worth storing).
bool isEmptyEntry(const QByteArray& rtf);

}  // namespace dayvell::tools
