#pragma once

#include "editor/rtf/RtfState.h"
#include "editor/rtf/RtfSymbolFonts.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

namespace dayvell::rtf {

struct RtfFont {
    QString name;
    int codePage = 0;   // 0: the document's code page
    bool symbolCharset = false;   // \\fcharset2
    RtfSymbolFont symbols = RtfSymbolFont::None;
};

// The fonts and colours a document declares, its hyperlinks and the row definition in force: what the
// formatting numbers in the reader's states refer to.
class RtfTables {
public:
    static constexpr int maxCellsPerRow = 63;

    // The font of a number; -1 and undeclared numbers give the default font, or null without one.
    const RtfFont* font(int number) const;
    RtfFont& declareFont(int number) { return m_fonts[number]; }
    void setDefaultFont(int number) { m_defaultFont = number; }

    // An invalid colour for automatic and undeclared indexes.
    QColor colour(int index) const { return m_colours.value(index); }
    void addColour(const QColor& colour) { m_colours.append(colour); }

    // Lists by their \\listid, and the numbers (\\ls) paragraphs refer to them by.
    void defineList(int id, const QList<RtfListLevel>& levels) { m_lists.insert(id, levels); }
    void addListOverride(int number, int listId) { m_listOverrides.insert(number, listId); }
    // The level of the list a paragraph's \\ls and \\ilvl name, or null when there is none.
    const RtfListLevel* listLevel(int override, int level) const;

    const QString& linkTarget(int link) const { return m_links[link]; }
    int addLink(const QString& target);

    const QList<int>& cellBoundaries() const { return m_cellBoundaries; }
    void clearRowDefinition() { m_cellBoundaries.clear(); }
    void addCellBoundary(int twips);

    // How many table rows the rest of the document may still hold, counted from its \\row words before
    // reading: a hint for building tables, never exact.
    int rowsAhead() const { return m_rowsAhead; }
    void setRowsAhead(int rows) { m_rowsAhead = rows; }
    void rowRead() { m_rowsAhead = qMax(0, m_rowsAhead - 1); }

    int codePage() const { return m_codePage; }
    void setCodePage(int codePage) { m_codePage = codePage; }

private:
    QHash<int, RtfFont> m_fonts;
    int m_defaultFont = 0;
    QList<QColor> m_colours;
    QList<QString> m_links;
    QHash<int, QList<RtfListLevel>> m_lists;
    QHash<int, int> m_listOverrides;
    QList<int> m_cellBoundaries;
    int m_codePage = 1252;
    int m_rowsAhead = 0;
};

}
