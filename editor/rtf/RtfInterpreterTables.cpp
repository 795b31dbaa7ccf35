/*
 * Handles the control words that end cells and rows or define a row's cells. Inside a table, a
 * cell or row word first flushes the pending text run, so the cell's text reaches the sink before
 * the boundary does; outside one, it falls back to a tab or a paragraph end. Row definitions go to
 * the tables object, into the nested row while the group reads \nesttableprops.
 */
#include "editor/rtf/RtfInterpreter.h"

namespace dayvell::rtf {

// Words of rows and cells; false for any other word.
bool RtfInterpreter::tableWord(RtfKeyword keyword, int parameter)
{
    switch (keyword) {
    case RtfKeyword::Cell:
        // A \cell in a paragraph not marked as in a table becomes a tab, so the cells' texts stay
        // apart on one line.
        if (!state().paragraph.inTable) {
            appendCharacter(u'\t');
            return true;
        }
        flushText();
        sink_.cellEnd(state().character, state().paragraph);
        return true;
    case RtfKeyword::NestedCell:
        if (!state().paragraph.inNestedTable) {
            appendCharacter(u'\t');
            return true;
        }
        flushText();
        sink_.nestedCellEnd(state().character, state().paragraph);
        return true;
    case RtfKeyword::NestedRow:
        flushText();
        sink_.nestedRowEnd();
        return true;
    case RtfKeyword::Row:
        // The row is counted in the tables even outside a table, where it then ends as a plain
        // paragraph.
        tables_.rowRead();
        if (!state().paragraph.inTable) {
            endParagraph();
            return true;
        }
        flushText();
        sink_.rowEnd();
        return true;
    case RtfKeyword::RowDefaults:
        if (state().nestedTableProperties)
            tables_.clearNestedRowDefinition();
        else
            tables_.clearRowDefinition();
        return true;
    case RtfKeyword::CellBoundary:
        // Boundaries are clamped to ±kMaxLengthTwips, so an overlong parameter becomes the limit
        // rather than an extreme cell width.
        if (state().nestedTableProperties)
            tables_.addNestedCellBoundary(qBound(-kMaxLengthTwips, parameter, kMaxLengthTwips));
        else
            tables_.addCellBoundary(qBound(-kMaxLengthTwips, parameter, kMaxLengthTwips));
        return true;
    case RtfKeyword::CellMergeFirst:
    case RtfKeyword::CellMergeContinued:
    case RtfKeyword::CellVerticalMergeFirst:
    case RtfKeyword::CellVerticalMergeContinued:
        // Merge words in nested row definitions are accepted but not recorded; returning true
        // still marks them as handled.
        if (!state().nestedTableProperties)
            tables_.setNextCellMerge(
                keyword == RtfKeyword::CellVerticalMergeFirst || keyword == RtfKeyword::CellVerticalMergeContinued,
                keyword == RtfKeyword::CellMergeFirst || keyword == RtfKeyword::CellVerticalMergeFirst
                    ? RtfCellMerge::First
                    : RtfCellMerge::Continued);
        return true;
    default:
        return false;
    }
}

}  // namespace dayvell::rtf
