#pragma once

#include <QString>

class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;

namespace dayvell::rtf {

class RtfOutput;
class RtfWriterTables;

// Writes the words of a document's paragraph and character formats; fonts and colours are numbered in
// the tables. What a format leaves unsaid is the document's default.
class RtfFormatWriter {
public:
    RtfFormatWriter(RtfOutput& out, RtfWriterTables& tables, const QTextDocument& document);

    // \\pard and the paragraph's words; `tableDepth` is that of the table whose cell holds the paragraph,
    // 0 outside tables.
    void paragraph(const QTextBlockFormat& format, int tableDepth);
    void character(const QTextCharFormat& format);

private:
    QString familyOf(const QTextCharFormat& format) const;
    // The size in half-points.
    int halfPointsOf(const QTextCharFormat& format) const;

    RtfOutput& out_;
    RtfWriterTables& tables_;
    double indentWidth_;  // of one indent step, in pixels
    QString defaultFamily_;
    double defaultPointSize_ = 10.0;
};

}  // namespace dayvell::rtf
