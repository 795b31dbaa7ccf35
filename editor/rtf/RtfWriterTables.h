#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextFormat>

namespace dayvell::rtf {

// The font, colour and list tables of an RTF file being written, grown as its documents are written:
// font 0 is the default family given at the start and colour 0 the automatic colour; the other fonts and
// colours, and the lists, in the order the documents first use them. A number once given never changes,
// so a header written after the documents still covers every one of them. Only distinct fonts, colours
// and list formats are held, and one number for each list.
class RtfWriterTables {
public:
    explicit RtfWriterTables(const QString& defaultFamily);

    const QStringList& fonts() const { return fonts_; }
    // The colours after the automatic one.
    const QList<QColor>& colours() const { return colours_; }

    // The family's number in the font table, added when new.
    int fontIndex(const QString& family);
    // The colour's number in the colour table, added when new; 0 for an invalid colour.
    int colourIndex(const QColor& colour);

    // A new list of the format: its number, from 1, for \\listid and \\ls.
    int addList(const QTextListFormat& format);
    int listCount() const { return static_cast<int>(formatOfList_.size()); }
    // The format of a list by its number.
    const QTextListFormat& listFormat(int number) const { return listFormats_[formatOfList_[number - 1]]; }

private:
    QStringList fonts_;
    QHash<QString, int> fontIndexes_;
    QList<QColor> colours_;
    QList<QTextListFormat> listFormats_;
    QList<int> formatOfList_;  // an index into listFormats_ for each list
};

}  // namespace dayvell::rtf
