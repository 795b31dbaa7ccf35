#pragma once

#include "editor/rtf/RtfFormatWriter.h"
#include "editor/rtf/RtfOutput.h"
#include "editor/rtf/RtfTableWriter.h"
#include "editor/rtf/RtfWriterTables.h"

#include <QByteArray>
#include <QString>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;
class QTextFragment;
class QTextFrame;

namespace dayvell::rtf {

// Writes one QTextDocument as RTF: header and tables, then its paragraphs, tables, images and links.
class RtfDocumentWriter {
public:
    explicit RtfDocumentWriter(const QTextDocument& document);

    QByteArray write();

private:
    void writeHeader();
    void writeKeptGroups();
    void writeFrame(const QTextFrame* frame, const QTextBlock& lastBlock, RtfBlockEnd lastEnd);
    void writeChildFrame(const QTextFrame* child, const QTextBlock& lastBlock, RtfBlockEnd lastEnd);
    void writeCellContent(const QTextTableCell& cell, RtfBlockEnd end);
    void writeBlock(const QTextBlock& block, RtfBlockEnd end);
    void writeFragment(const QTextFragment& fragment);
    void writeNote(const QTextCharFormat& format, const QString& text);
    void switchLink(const QString& target);

    const QTextDocument& m_document;
    RtfWriterTables m_tables;
    RtfOutput m_out;
    RtfFormatWriter m_formats;
    RtfTableWriter m_tableWriter;
    QString m_openLink;
    int m_tableDepth = 0;   // of the table whose cell is being written
};

}
