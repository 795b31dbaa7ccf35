#include "editor/rtf/RtfTableRowCounter.h"

#include "editor/rtf/RtfPictureDecoder.h"
#include "editor/rtf/RtfSource.h"
#include "editor/rtf/RtfTables.h"

namespace dayvell::rtf {

// The builder leaves out pictures it cannot decode; they are decoded here only where they would open,
// close or move on a table.
void RtfTableRowCounter::picture(const RtfPicture& picture, const RtfCharacterState&,
                                 const RtfParagraphState& paragraph)
{
    const bool changesTable = paragraph.inTable != inTable_ || (inTable_ && rowsEnded_ > 0);
    if (changesTable && !RtfPictureDecoder::decode(picture).isNull())
        content(paragraph.inTable);
}

void RtfTableRowCounter::rowEnd()
{
    if (inTable_)
        ++rowsEnded_;
}

void RtfTableRowCounter::documentEnd(const RtfCharacterState&, const RtfParagraphState&)
{
    if (inTable_)
        closeTable();
}

void RtfTableRowCounter::content(bool inTable)
{
    if (inTable && !inTable_) {
        inTable_ = true;
        rows_ = 1;
        rowsEnded_ = 0;
    } else if (inTable) {
        rows_ += rowsEnded_;
        rowsEnded_ = 0;
    } else if (inTable_) {
        closeTable();
    }
}

void RtfTableRowCounter::closeTable()
{
    tables_.append(rows_);
    inTable_ = false;
}

QList<int> countTableRows(QByteArrayView rtf)
{
    // Without a row end, every table is one row.
    if (!rtf.contains(QByteArrayView("\\row")))
        return {};
    RtfTables tables;
    RtfTableRowCounter counter;
    readRtfInto(rtf, tables, counter);
    return counter.rowsOfTables();
}

}  // namespace dayvell::rtf
