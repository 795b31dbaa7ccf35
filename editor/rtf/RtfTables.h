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
    int right = 0;  // the cell's right boundary (\\cellx), in twips
    RtfCellMerge horizontal = RtfCellMerge::None;
    RtfCellMerge vertical = RtfCellMerge::None;

    bool operator==(const RtfCellDefinition&) const = default;
};

struct RtfFont {
    QString name;
    int codePage = 0;  // 0: the document's code page
    bool symbolCharset = false;  // \\fcharset2
    RtfSymbolFont symbols = RtfSymbolFont::None;
};

// The fonts and colours a document declares, its hyperlinks and the row definition in force: what the
// formatting numbers in the reader's states refer to.
class RtfTables {
public:
    static constexpr int kMaxCellsPerRow = 63;

    // The font of a number; -1 and undeclared numbers give the default font, or null without one.
    const RtfFont* font(int number) const;
    RtfFont& declareFont(int number)
    {
        ++fontsAndColoursChanged_;
        return fonts_[number];
    }
    void setDefaultFont(int number)
    {
        ++fontsAndColoursChanged_;
        defaultFont_ = number;
    }

    // An invalid colour for automatic and undeclared indexes.
    QColor colour(int index) const { return colours_.value(index); }
    void addColour(const QColor& colour)
    {
        ++fontsAndColoursChanged_;
        colours_.append(colour);
    }

    // Counts the changes to fonts and colours: a format made from them holds while the count stays.
    // A font or colour table met after text changes what its numbers stand for.
    unsigned fontsAndColoursChanged() const { return fontsAndColoursChanged_; }

    // Lists by their \\listid, and the numbers (\\ls) paragraphs refer to them by.
    void defineList(int id, const QList<RtfListLevel>& levels) { lists_.insert(id, levels); }
    void addListOverride(int number, int listId) { listOverrides_.insert(number, listId); }
    // The level of the list a paragraph's \\ls and \\ilvl name, or null when there is none.
    const RtfListLevel* listLevel(int override, int level) const;

    const QString& linkTarget(int link) const { return links_[link]; }
    int addLink(const QString& target);

    // The row definition in force: its cells in order. \\trowd starts one, each \\cellx adds a cell with
    // the merge words read since the one before.
    const QList<RtfCellDefinition>& rowCells() const { return rowCells_; }
    void clearRowDefinition();
    void setNextCellMerge(bool vertical, RtfCellMerge merge);
    void addCellBoundary(int twips);
    // The right boundaries of a nested table's row, from its \\nesttableprops.
    const QList<int>& nestedRowBoundaries() const { return nestedRowBoundaries_; }
    void clearNestedRowDefinition() { nestedRowBoundaries_.clear(); }
    void addNestedCellBoundary(int twips)
    {
        if (nestedRowBoundaries_.size() < kMaxCellsPerRow)
            nestedRowBoundaries_.append(twips);
    }
    // True when a row definition started since the last \\row: it is the coming row's own, not one
    // carried over from the row before (some writers state a row's definition only after its cells).
    bool rowDefinedAhead() const { return rowDefinedAhead_; }

    void rowRead() { rowDefinedAhead_ = false; }

    int codePage() const { return codePage_; }
    void setCodePage(int codePage) { codePage_ = codePage; }

private:
    QHash<int, RtfFont> fonts_;
    int defaultFont_ = 0;
    QList<QColor> colours_;
    QList<QString> links_;
    QHash<int, QList<RtfListLevel>> lists_;
    QHash<int, int> listOverrides_;
    QList<RtfCellDefinition> rowCells_;
    QList<int> nestedRowBoundaries_;
    RtfCellDefinition nextCell_;
    bool rowDefinedAhead_ = false;
    int codePage_ = 1252;
    unsigned fontsAndColoursChanged_ = 0;
};

}  // namespace dayvell::rtf
