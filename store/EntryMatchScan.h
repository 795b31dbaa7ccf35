#pragma once

#include "store/ReadOnlyDiary.h"

#include <QDate>
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace dayvell {

// An entry that holds the text, with a line of context around its first match.
struct EntryMatch {
    QDate date;
    QString context;
    int markStart = 0;
    int markLength = 0;
};

// Every entry of a read-only diary that holds a text, by the rule of the diary search (the editor's
// own find: case folded, '*' for any run within a paragraph, paragraph by paragraph as the editor
// shows them). Entries are read and matched on two threads and their matches handed back in date
// order, newest or oldest first, as they are found.
class EntryMatchScan {
public:
    enum class Order { NewestFirst, OldestFirst };

    struct Summary {
        std::size_t searched = 0;  // entries read and matched
        std::size_t matched = 0;
        // Entries that could not be read (damaged, or encrypted without the key), and why the
        // first of them could not.
        std::size_t unreadable = 0;
        std::string firstError;
        bool stopped = false;  // `stop` ended the scan before the last entry
    };

    EntryMatchScan(const ReadOnlyDiary& diary, const QString& text, Order order = Order::NewestFirst);

    // Only the entries from `from` to `until`, both included; an invalid date leaves that end open.
    void limitTo(const QDate& from, const QDate& until);

    // Scans, handing each run of matches found to `found` on the calling thread, in order. Once
    // `stop` is set no further entry is begun.
    Summary run(const std::function<void(std::vector<EntryMatch>&& matches)>& found,
                const std::atomic<bool>& stop) const;

private:
    const ReadOnlyDiary& diary_;
    QString text_;
    Order order_;
    QDate from_;
    QDate until_;
};

}  // namespace dayvell
