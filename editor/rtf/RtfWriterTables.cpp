#include "editor/rtf/RtfWriterTables.h"

namespace dayvell::rtf {

RtfWriterTables::RtfWriterTables(const QString& defaultFamily)
{
    fontIndex(defaultFamily);
}

int RtfWriterTables::fontIndex(const QString& family)
{
    const auto known = m_fontIndexes.constFind(family);
    if (known != m_fontIndexes.constEnd())
        return known.value();
    const int index = static_cast<int>(m_fonts.size());
    m_fonts.append(family);
    m_fontIndexes.insert(family, index);
    return index;
}

int RtfWriterTables::colourIndex(const QColor& colour)
{
    if (!colour.isValid())
        return 0;
    const QColor rgb = colour.toRgb();
    qsizetype index = m_colours.indexOf(rgb);
    if (index < 0) {
        index = m_colours.size();
        m_colours.append(rgb);
    }
    return static_cast<int>(index + 1);
}

int RtfWriterTables::addList(const QTextListFormat& format)
{
    qsizetype index = m_listFormats.indexOf(format);
    if (index < 0) {
        index = m_listFormats.size();
        m_listFormats.append(format);
    }
    m_formatOfList.append(static_cast<int>(index));
    return listCount();
}

}
