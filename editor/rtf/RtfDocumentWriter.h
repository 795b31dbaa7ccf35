#pragma once

#include "editor/rtf/RtfFormatWriter.h"
#include "editor/rtf/RtfOutput.h"
#include "editor/rtf/RtfTableWriter.h"
#include "editor/rtf/RtfWriterTables.h"

#include <QHash>
#include <QString>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;
class QTextFragment;
class QTextFrame;
class QTextList;

namespace dayvell::rtf {

// Writes the text of a QTextDocument as RTF, for the body of a file whose header comes from the tables:
// its paragraphs, tables, images, notes and links. Its fonts, colours and lists are added to the tables as
// they come.
class RtfDocumentWriter {
public:
    RtfDocumentWriter(const QTextDocument& document, RtfWriterTables& tables, RtfOutput& out);

    // The headers and footers the document was read with, as they were written there; they stand over the
    // whole file, so only a file of this one document has them.
    void writeKeptGroups();
    // The last paragraph is left open, for the end of the file or a \\par before the next document.
    void write();

private:
    void writeFrame(const QTextFrame* frame, const QTextBlock& lastBlock, RtfBlockEnd lastEnd);
    void writeChildFrame(const QTextFrame* child, const QTextBlock& lastBlock, RtfBlockEnd lastEnd);
    void writeCellContent(const QTextTableCell& cell, RtfBlockEnd end);
    void writeBlock(const QTextBlock& block, RtfBlockEnd end);
    void writeFragment(const QTextFragment& fragment);
    void writeNote(const QTextCharFormat& format, const QString& text);
    void switchLink(const QString& target);
    int listNumber(const QTextList* list);

    const QTextDocument& document_;
    RtfWriterTables& tables_;
    RtfOutput& out_;
    RtfFormatWriter formats_;
    RtfTableWriter tableWriter_;
    QHash<const QTextList*, int> listNumbers_;
    QString openLink_;
    int tableDepth_ = 0;  // of the table whose cell is being written
};

}  // namespace dayvell::rtf
