#pragma once

#include "editor/rtf/RtfOutput.h"
#include "editor/rtf/RtfWriterTables.h"

#include <QByteArray>
#include <QString>

class QImage;
class QTextBlock;
class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;
class QTextFragment;
class QTextFrame;
class QTextImageFormat;
class QTextListFormat;
class QTextTable;

namespace dayvell::rtf {

// Writes one QTextDocument as RTF: header and tables, then its paragraphs, tables, images and links.
class RtfDocumentWriter {
public:
    explicit RtfDocumentWriter(const QTextDocument& document);

    QByteArray write();

private:
    enum class BlockEnd { None, Paragraph, Cell, NestedCell };

    void writeHeader();
    void writeKeptGroups();
    void writeListTables();
    void writeListLevel(const QTextListFormat& format, int level);
    void writeFrame(const QTextFrame* frame, bool inTable, const QTextBlock& lastBlock, BlockEnd lastEnd);
    void writeChildFrame(const QTextFrame* child, bool inTable, const QTextBlock& lastBlock, BlockEnd lastEnd);
    void writeTable(const QTextTable* table);
    void writeRowDefinition(const QTextTable* table, int row);
    void writeBlock(const QTextBlock& block, bool inTable, BlockEnd end);
    void writeListMembership(const QTextBlock& block);
    void writeListMarker(const QTextBlock& block);
    void writeParagraphFormat(const QTextBlockFormat& format, bool inTable);
    void writeCharacterFormat(const QTextCharFormat& format);
    void writeFragment(const QTextFragment& fragment);
    void writeNote(const QTextCharFormat& format, const QString& text);
    void writeImage(const QTextImageFormat& format);
    void switchLink(const QString& target);

    const QTextDocument& m_document;
    RtfWriterTables m_tables;
    RtfOutput m_out;
    QString m_openLink;
    int m_tableDepth = 0;   // of the table whose cell is being written
};

}
