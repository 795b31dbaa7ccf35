#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <functional>

class QTextDocument;

namespace dayvell::tools {

// Renames every picture of the document: `rename` gets the picture's PNG
// bytes and its number (from 1) and returns the picture's new name, which the
// Markdown or HTML of the document then refers to.
void renamePictures(QTextDocument& document, const std::function<QString(const QByteArray& png, int number)>& rename);

// Writes link targets with their spaces escaped, so that Markdown, which ends
// a target at a space, keeps the whole link.
void escapeLinkTargets(QTextDocument& document);

// Joins the paragraphs of each table cell into one, marked where they met by
// kCellBreakMark: Markdown's table rows hold one line per cell, so the
// Markdown writer would run them together. markdownCellBreaks turns the marks
// into <br>, which Markdown readers take as a break inside the cell.
inline constexpr QChar kCellBreakMark{0xE000};
void markCellParagraphs(QTextDocument& document);
QString markdownCellBreaks(QString markdown);

// The document's HTML body: what lies between <body ...> and </body>.
QString htmlBody(const QString& html);

}  // namespace dayvell::tools
