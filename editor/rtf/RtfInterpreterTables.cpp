#include "editor/rtf/RtfInterpreter.h"

#include <cctype>
#include <string_view>

namespace dayvell::rtf {

namespace {

int countRowWords(QByteArrayView rtf)
{
    const std::string_view text(rtf.data(), static_cast<std::size_t>(rtf.size()));
    int rows = 0;
    for (std::size_t at = text.find("\\row"); at != std::string_view::npos; at = text.find("\\row", at + 4)) {
        const std::size_t next = at + 4;
        if (next == text.size() || !std::isalpha(static_cast<unsigned char>(text[next])))
            ++rows;
    }
    return rows;
}

}

void RtfInterpreter::announceTableRows(QByteArrayView rtf)
{
    m_tables.setRowsAhead(countRowWords(rtf));
}

// Words of rows and cells; false for any other word.
bool RtfInterpreter::tableWord(RtfKeyword keyword, int parameter)
{
    switch (keyword) {
    case RtfKeyword::Cell:
        if (!state().paragraph.inTable) {
            appendCharacter(u'\t');
            return true;
        }
        flushText();
        m_sink.cellEnd(state().character, state().paragraph);
        return true;
    case RtfKeyword::NestedCell:
        if (!state().paragraph.inNestedTable) {
            appendCharacter(u'\t');
            return true;
        }
        flushText();
        m_sink.nestedCellEnd(state().character, state().paragraph);
        return true;
    case RtfKeyword::NestedRow:
        flushText();
        m_sink.nestedRowEnd();
        return true;
    case RtfKeyword::Row:
        m_tables.rowRead();
        if (!state().paragraph.inTable) {
            endParagraph();
            return true;
        }
        flushText();
        m_sink.rowEnd();
        return true;
    case RtfKeyword::RowDefaults:
        if (state().nestedTableProperties)
            m_tables.clearNestedRowDefinition();
        else
            m_tables.clearRowDefinition();
        return true;
    case RtfKeyword::CellBoundary:
        if (state().nestedTableProperties)
            m_tables.addNestedCellBoundary(qBound(-maxLengthTwips, parameter, maxLengthTwips));
        else
            m_tables.addCellBoundary(qBound(-maxLengthTwips, parameter, maxLengthTwips));
        return true;
    case RtfKeyword::CellMergeFirst:
    case RtfKeyword::CellMergeContinued:
    case RtfKeyword::CellVerticalMergeFirst:
    case RtfKeyword::CellVerticalMergeContinued:
        if (!state().nestedTableProperties)
            m_tables.setNextCellMerge(keyword == RtfKeyword::CellVerticalMergeFirst
                                          || keyword == RtfKeyword::CellVerticalMergeContinued,
                                      keyword == RtfKeyword::CellMergeFirst || keyword == RtfKeyword::CellVerticalMergeFirst
                                          ? RtfCellMerge::First
                                          : RtfCellMerge::Continued);
        return true;
    default:
        return false;
    }
}

}
