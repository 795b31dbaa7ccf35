/*
 * Holds what a document's formatting numbers refer to: fonts, list levels, hyperlinks and the row
 * definition being read. Each \cellx call closes one cell, carrying the merge flags set since the
 * previous cell.
 */
#include "editor/rtf/RtfTables.h"

namespace dayvell::rtf {

const RtfFont* RtfTables::font(int number) const
{
    if (number >= 0) {
        const auto found = fonts_.constFind(number);
        if (found != fonts_.constEnd())
            return &found.value();
    }
    // A negative or undeclared number falls back to the default font, and the result is null when
    // that font is undeclared too.
    const auto fallback = fonts_.constFind(defaultFont_);
    return fallback == fonts_.constEnd() ? nullptr : &fallback.value();
}

const RtfListLevel* RtfTables::listLevel(int override, int level) const
{
    const auto listId = listOverrides_.constFind(override);
    if (listId == listOverrides_.constEnd())
        return nullptr;
    const auto list = lists_.constFind(listId.value());
    if (list == lists_.constEnd() || level < 0 || level >= list->size())
        return nullptr;
    return &(*list)[level];
}

int RtfTables::addLink(const QString& target)
{
    links_.append(target);
    return static_cast<int>(links_.size() - 1);
}

void RtfTables::clearRowDefinition()
{
    rowCells_.clear();
    nextCell_ = RtfCellDefinition();
    rowDefinedAhead_ = true;
}

void RtfTables::setNextCellMerge(bool vertical, RtfCellMerge merge)
{
    (vertical ? nextCell_.vertical : nextCell_.horizontal) = merge;
}

void RtfTables::addCellBoundary(int twips)
{
    nextCell_.right = twips;
    // Cells past kMaxCellsPerRow are dropped, but nextCell_ is still reset, so their merge words
    // carry over to no later cell.
    if (rowCells_.size() < kMaxCellsPerRow)
        rowCells_.append(nextCell_);
    nextCell_ = RtfCellDefinition();
}

}  // namespace dayvell::rtf
