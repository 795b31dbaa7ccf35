#pragma once

#include <QString>

class QTextDocument;

namespace dayvell::rtf::testing {

// A readable line-per-paragraph account of a document's text and every format the editor keeps, so that
// two documents can be compared with a useful difference on failure. Lengths are given in twips,
// fonts and sizes as they take effect (the document default where a format sets none).
QString describeDocument(const QTextDocument& document);

// The same account with what a document read from RTF holds beyond what the editor compares: whether
// a format sets a font and a size at all ("(default)" where it leaves them to the document), lengths
// as exact as they are, which pictures are one and the column widths of tables.
QString describeReadDocument(const QTextDocument& document);

// Text with the characters one cannot see written as escapes: a backslash as \\, a tab as \t and
// every other control, format or space character but the plain space as \u{hex}.
QString visibleText(QStringView text);

}  // namespace dayvell::rtf::testing
