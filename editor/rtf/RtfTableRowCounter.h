#pragma once

#include "editor/rtf/RtfSink.h"

#include <QList>

namespace dayvell::rtf {

// The rows of each table the document builder makes of a document, in order: a first reading that lets
// the builder make each table whole at once. Qt adds rows to a table one cell at a time, each time
// looking up where the cell goes and rebuilding the table's grid; a table made whole at once is made in
// a fraction of that time. The counter follows the builder's rules: content in a table opens one and
// content outside closes it, and content after a row's end starts the next row.
class RtfTableRowCounter final : public RtfSink {
public:
    const QList<int>& rowsOfTables() const { return tables_; }

    void text(QStringView, const RtfCharacterState&, const RtfParagraphState& paragraph) override
    {
        content(paragraph.inTable);
    }
    void hiddenText(QStringView, const RtfCharacterState&, const RtfParagraphState& paragraph) override
    {
        content(paragraph.inTable);
    }
    void note(QStringView, QByteArrayView, const RtfCharacterState&, const RtfParagraphState& paragraph) override
    {
        content(paragraph.inTable);
    }
    void keptGroup(QByteArrayView) override {}
    void picture(const RtfPicture& picture, const RtfCharacterState& character,
                 const RtfParagraphState& paragraph) override;
    void paragraphEnd(const RtfCharacterState&, const RtfParagraphState& paragraph) override
    {
        content(paragraph.inTable);
    }
    void pageBreak(const RtfCharacterState&, const RtfParagraphState& paragraph) override
    {
        if (!paragraph.inTable)
            content(false);
    }
    void cellEnd(const RtfCharacterState&, const RtfParagraphState&) override { content(true); }
    void rowEnd() override;
    void nestedCellEnd(const RtfCharacterState&, const RtfParagraphState&) override { content(true); }
    void nestedRowEnd() override {}
    void documentEnd(const RtfCharacterState&, const RtfParagraphState&) override;

private:
    void content(bool inTable);
    void closeTable();

    QList<int> tables_;
    bool inTable_ = false;
    int rows_ = 0;
    int rowsEnded_ = 0;  // rows of the open table ended since its last content
};

// The rows of each table readRtf makes of the document, in order.
QList<int> countTableRows(QByteArrayView rtf);

}  // namespace dayvell::rtf
