/*
 * Moves a position over a table file, either in record order or along the sorted entries of an
 * open index tag. Every movement tries candidates in that order and stops at the first one stopAt
 * accepts; stopAt refuses deleted records only while they are hidden. When no candidate is left,
 * the cursor goes to the end, with recno set to count + 1. The table pointer must be refreshed
 * through attach whenever the file is replaced.
 */
#include "store/engine/TableCursor.h"

#include <algorithm>

namespace dayvell::engine {

bool TableCursor::isVisible(std::uint32_t recno) const
{
    return !(hideDeleted_ && table_->isDeleted(recno));
}

// Stands on `recno` when it is visible.
bool TableCursor::stopAt(std::uint32_t recno)
{
    if (!isVisible(recno))
        return false;
    goTo(recno);
    return true;
}

void TableCursor::goTo(std::uint32_t recno)
{
    recno_ = recno;
    atEnd_ = false;
}

void TableCursor::goToEnd()
{
    recno_ = table_->recordCount() + 1;
    atEnd_ = true;
}

bool TableCursor::seek(const std::string& key)
{
    const auto& entries = indexes_.tag(order_).entries;
    // Only the first key.size() characters of each entry are compared. For key "AB" against "AA1",
    // "AB2", "AC0", the search lands on "AB2".
    auto at =
        std::lower_bound(entries.begin(), entries.end(), key, [&](const IndexEntry& entry, const std::string& wanted) {
            return entry.key.compare(0, wanted.size(), wanted) < 0;
        });
    // Entries that share the prefix are tried in turn, so a hidden deleted match gives way to the
    // next one.
    for (; at != entries.end() && at->key.compare(0, key.size(), key) == 0; ++at) {
        if (stopAt(at->recno))
            return true;
    }
    goToEnd();
    return false;
}

void TableCursor::first()
{
    if (order_ == 0) {
        for (std::uint32_t recno = 1; recno <= table_->recordCount(); ++recno) {
            if (stopAt(recno))
                return;
        }
    } else {
        for (const IndexEntry& entry : indexes_.tag(order_).entries) {
            if (stopAt(entry.recno))
                return;
        }
    }
    goToEnd();
}

void TableCursor::last()
{
    if (order_ == 0) {
        // The count is unsigned, but the test recno >= 1 ends the loop at 0, and an empty table
        // skips it.
        for (std::uint32_t recno = table_->recordCount(); recno >= 1; --recno) {
            if (stopAt(recno))
                return;
        }
    } else {
        const auto& entries = indexes_.tag(order_).entries;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (stopAt(it->recno))
                return;
        }
    }
    goToEnd();
}

void TableCursor::next()
{
    if (atEnd_)
        return;
    if (order_ == 0) {
        for (std::uint32_t recno = recno_ + 1; recno <= table_->recordCount(); ++recno) {
            if (stopAt(recno))
                return;
        }
    } else {
        const OpenTag& tag = indexes_.tag(order_);
        // The current entry is rebuilt from the record's own key and number. upper_bound, ordering
        // by key and then recno, then finds the entry right after it, so the next step also works
        // after a plain goTo; this needs the entries sorted that way.
        const IndexEntry current{std::string(tag.key.keyOf(table_->record(recno_))), recno_};
        auto it = std::upper_bound(tag.entries.begin(), tag.entries.end(), current,
                                   [](const IndexEntry& a, const IndexEntry& b) {
                                       const int order = a.key.compare(b.key);
                                       return order < 0 || (order == 0 && a.recno < b.recno);
                                   });
        for (; it != tag.entries.end(); ++it) {
            if (stopAt(it->recno))
                return;
        }
    }
    goToEnd();
}

}  // namespace dayvell::engine
