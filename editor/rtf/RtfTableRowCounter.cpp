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
    const bool changesTable = paragraph.inTable != m_inTable || (m_inTable && m_rowsEnded > 0);
    if (changesTable && !RtfPictureDecoder::decode(picture).isNull())
        content(paragraph.inTable);
}

void RtfTableRowCounter::rowEnd()
{
    if (m_inTable)
        ++m_rowsEnded;
}

void RtfTableRowCounter::documentEnd(const RtfCharacterState&, const RtfParagraphState&)
{
    if (m_inTable)
        closeTable();
}

void RtfTableRowCounter::content(bool inTable)
{
    if (inTable && !m_inTable) {
        m_inTable = true;
        m_rows = 1;
        m_rowsEnded = 0;
    } else if (inTable) {
        m_rows += m_rowsEnded;
        m_rowsEnded = 0;
    } else if (m_inTable) {
        closeTable();
    }
}

void RtfTableRowCounter::closeTable()
{
    m_tables.append(m_rows);
    m_inTable = false;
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

}
