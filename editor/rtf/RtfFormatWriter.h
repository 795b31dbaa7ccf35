#pragma once

class QTextBlockFormat;
class QTextCharFormat;

namespace dayvell::rtf {

class RtfOutput;
class RtfWriterTables;

// Writes the words of paragraph and character formats.
class RtfFormatWriter {
public:
    // `indentWidth` is the document's width of one indent step, in pixels.
    RtfFormatWriter(RtfOutput& out, const RtfWriterTables& tables, double indentWidth);

    // \\pard and the paragraph's words; `tableDepth` is that of the table whose cell holds the paragraph,
    // 0 outside tables.
    void paragraph(const QTextBlockFormat& format, int tableDepth);
    void character(const QTextCharFormat& format);

private:
    RtfOutput& m_out;
    const RtfWriterTables& m_tables;
    double m_indentWidth;
};

}
