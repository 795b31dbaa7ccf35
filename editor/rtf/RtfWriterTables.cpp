/*
 * Keeps the numbered tables that an RTF header is written from. A lookup returns the number an
 * entry already has, or appends the entry and numbers it.
 */
#include "editor/rtf/RtfWriterTables.h"

namespace dayvell::rtf {

RtfWriterTables::RtfWriterTables(const QString& defaultFamily)
{
    // The table is empty here, so the default family becomes font 0.
    fontIndex(defaultFamily);
}

int RtfWriterTables::fontIndex(const QString& family)
{
    const auto known = fontIndexes_.constFind(family);
    if (known != fontIndexes_.constEnd())
        return known.value();
    const int index = static_cast<int>(fonts_.size());
    fonts_.append(family);
    fontIndexes_.insert(family, index);
    return index;
}

int RtfWriterTables::colourIndex(const QColor& colour)
{
    if (!colour.isValid())
        return 0;
    const QColor rgb = colour.toRgb();
    qsizetype index = colours_.indexOf(rgb);
    if (index < 0) {
        index = colours_.size();
        colours_.append(rgb);
    }
    // Stored colours are numbered from 1, since 0 is the automatic colour: the colour at index 0
    // is colour 1.
    return static_cast<int>(index + 1);
}

int RtfWriterTables::addList(const QTextListFormat& format)
{
    qsizetype index = listFormats_.indexOf(format);
    if (index < 0) {
        index = listFormats_.size();
        listFormats_.append(format);
    }
    // Equal formats share one entry, but each call adds a list numbered by the new count, so the
    // first list is 1.
    formatOfList_.append(static_cast<int>(index));
    return listCount();
}

}  // namespace dayvell::rtf
