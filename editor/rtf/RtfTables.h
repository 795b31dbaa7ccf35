#pragma once

#include "editor/rtf/RtfState.h"
#include "editor/rtf/RtfSymbolFonts.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

namespace dayvell::rtf {

// How a cell of a row definition joins its neighbours: the first of merged cells, or one merged into
// the cell before it (\\clmgf/\\clmrg) or above it (\\clvmgf/\\clvmrg).
enum class RtfCellMerge { None, First, Continued };

struct RtfCellDefinition {
    int right = 0;   // the cell's right boundary (\\cellx), in twips
    RtfCellMerge horizontal = RtfCellMerge::None;
    RtfCellMerge vertical = RtfCellMerge::None;

    bool operator==(const RtfCellDefinition&) const = default;
};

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
    RtfFont& declareFont(int number)
    {
        ++m_fontsAndColoursChanged;
        return m_fonts[number];
    }
    void setDefaultFont(int number)
    {
        ++m_fontsAndColoursChanged;
        m_defaultFont = number;
    }

    // An invalid colour for automatic and undeclared indexes.
    QColor colour(int index) const { return m_colours.value(index); }
    void addColour(const QColor& colour)
    {
        ++m_fontsAndColoursChanged;
        m_colours.append(colour);
    }

    // Counts the changes to fonts and colours: a format made from them holds while the count stays.
    // A font or colour table met after text changes what its numbers stand for.
    unsigned fontsAndColoursChanged() const { return m_fontsAndColoursChanged; }

    // Lists by their \\listid, and the numbers (\\ls) paragraphs refer to them by.
    void defineList(int id, const QList<RtfListLevel>& levels) { m_lists.insert(id, levels); }
    void addListOverride(int number, int listId) { m_listOverrides.insert(number, listId); }
    // The level of the list a paragraph's \\ls and \\ilvl name, or null when there is none.
    const RtfListLevel* listLevel(int override, int level) const;

    const QString& linkTarget(int link) const { return m_links[link]; }
    int addLink(const QString& target);

    // The row definition in force: its cells in order. \\trowd starts one, each \\cellx adds a cell with
    // the merge words read since the one before.
    const QList<RtfCellDefinition>& rowCells() const { return m_rowCells; }
    void clearRowDefinition();
    void setNextCellMerge(bool vertical, RtfCellMerge merge);
    void addCellBoundary(int twips);
    // The right boundaries of a nested table's row, from its \\nesttableprops.
    const QList<int>& nestedRowBoundaries() const { return m_nestedRowBoundaries; }
    void clearNestedRowDefinition() { m_nestedRowBoundaries.clear(); }
    void addNestedCellBoundary(int twips)
    {
        if (m_nestedRowBoundaries.size() < maxCellsPerRow)
            m_nestedRowBoundaries.append(twips);
    }
    // True when a row definition started since the last \\row: it is the coming row's own, not one
    // carried over from the row before (some writers state a row's definition only after its cells).
    bool rowDefinedAhead() const { return m_rowDefinedAhead; }

    void rowRead() { m_rowDefinedAhead = false; }

    int codePage() const { return m_codePage; }
    void setCodePage(int codePage) { m_codePage = codePage; }

private:
    QHash<int, RtfFont> m_fonts;
    int m_defaultFont = 0;
    QList<QColor> m_colours;
    QList<QString> m_links;
    QHash<int, QList<RtfListLevel>> m_lists;
    QHash<int, int> m_listOverrides;
    QList<RtfCellDefinition> m_rowCells;
    QList<int> m_nestedRowBoundaries;
    RtfCellDefinition m_nextCell;
    bool m_rowDefinedAhead = false;
    int m_codePage = 1252;
    unsigned m_fontsAndColoursChanged = 0;
};

}
