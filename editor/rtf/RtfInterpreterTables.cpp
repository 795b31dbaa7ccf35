#include "editor/rtf/RtfInterpreter.h"

#include <cstring>
#include <string_view>

namespace dayvell::rtf {

namespace {

bool isAsciiLetter(char c)
{
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

// The \\row words of each run of table rows, in document order. A paragraph that ends after a row before
// any paragraph or cell of a table (\\par before \\intbl or \\cell) ends the run.
QList<int> tableRowRuns(QByteArrayView rtf)
{
    QList<int> runs;
    if (rtf.isEmpty())
        return runs;
    int rows = 0;
    bool afterRow = false;
    const char* at = rtf.data();
    const char* const end = at + rtf.size();
    while ((at = static_cast<const char*>(std::memchr(at, '\\', static_cast<std::size_t>(end - at))))) {
        const char* const word = ++at;
        while (at < end && isAsciiLetter(*at))
            ++at;
        const std::string_view name(word, static_cast<std::size_t>(at - word));
        if (name.empty() && at < end) {
            ++at;   // a control symbol, such as an escaped backslash
        } else if (name == "row") {
            ++rows;
            afterRow = true;
        } else if (name == "par" && afterRow) {
            runs.append(rows);
            rows = 0;
            afterRow = false;
        } else if (name == "intbl" || name == "cell") {
            afterRow = false;
        }
    }
    if (rows > 0)
        runs.append(rows);
    return runs;
}

}

void RtfInterpreter::announceTableRows(QByteArrayView rtf)
{
    m_tables.setRowRuns(tableRowRuns(rtf));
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
