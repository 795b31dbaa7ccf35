#include "editor/rtf/RtfInterpreter.h"

namespace dayvell::rtf {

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
