/*
 * Finds every diary entry in a date range whose text matches a pattern, and passes each piece's
 * matches to the caller in the order asked for. run narrows the date-sorted entry list by binary
 * search and maps walk positions to entries newest or oldest first. OrderedWalk works the pieces
 * on up to two threads; each worker fills the PieceResult slot of its piece, and the delivering
 * thread moves that slot out under the same mutex and adds its counts into the Summary. Entries
 * removed since opening are visited but not searched, and read failures are counted with only the
 * first message kept.
 */
#include "store/EntryMatchScan.h"

#include "editor/TextPattern.h"
#include "editor/rtf/RtfParagraphs.h"
#include "store/MatchContext.h"
#include "store/OrderedWalk.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace dayvell {
namespace {

// The first match of the pattern in the entry, as a line of context; nothing when there is none.
std::optional<ContextLine> firstMatch(const editor::TextPattern& pattern, QByteArrayView rtf)
{
    std::optional<ContextLine> line;
    rtf::anyParagraph(rtf, [&](QStringView paragraph) {
        if (!pattern.matches(paragraph))
            return false;
        // matches is checked first, so a span is only taken from a paragraph known to hold the
        // pattern.
        const editor::TextPattern::Span span = pattern.find(paragraph);
        line = ContextLine::around(paragraph, span.start, span.length);
        return true;
    });
    return line;
}

// What one piece of the walk found, kept until the pieces before it are handed back.
struct PieceResult {
    std::vector<EntryMatch> matches;
    // Every entry begun counts here, including removed and unreadable ones; run compares the total
    // with count to tell whether stop cut the scan short.
    std::size_t visited = 0;
    std::size_t searched = 0;
    std::size_t unreadable = 0;
    std::string firstError;
};

}  // namespace

EntryMatchScan::EntryMatchScan(const ReadOnlyDiary& diary, const QString& text, Order order)
    : diary_(diary), text_(text), order_(order)
{}

void EntryMatchScan::limitTo(const QDate& from, const QDate& until)
{
    from_ = from;
    until_ = until;
}

EntryMatchScan::Summary EntryMatchScan::run(const std::function<void(std::vector<EntryMatch>&& matches)>& found,
                                            const std::atomic<bool>& stop) const
{
    // The entries in range, in the order asked for.
    const std::vector<DiaryEntryRef>& all = diary_.entries();
    auto first = all.begin();
    auto last = all.end();
    // The first entry dated on or after from_.
    if (from_.isValid())
        first = std::lower_bound(all.begin(), all.end(), from_,
                                 [](const DiaryEntryRef& entry, const QDate& date) { return entry.date < date; });
    // Searching from first keeps count from going negative: with until_ before from_, upper_bound
    // returns first and count is 0.
    if (until_.isValid())
        last = std::upper_bound(first, all.end(), until_,
                                [](const QDate& date, const DiaryEntryRef& entry) { return date < entry.date; });
    const std::size_t count = std::size_t(last - first);
    const bool newestFirst = order_ == Order::NewestFirst;
    // Newest first reads backward from last: for entries of 5 and 9 March, i = 0 gives 9 March and
    // i = 1 gives 5 March.
    auto entryAt = [&](std::size_t i) -> const DiaryEntryRef& { return newestFirst ? *(last - 1 - i) : *(first + i); };

    Summary summary;
    std::size_t visited = 0;
    const editor::TextPattern pattern(text_);
    // An empty pattern gives a zero Summary, not stopped, and found is never called.
    if (pattern.isEmpty())
        return summary;
    // One slot per piece, addressed by piece.index, so the two threads never write the same slot;
    // the mutex orders a worker's move in against the delivering thread's move out.
    std::vector<PieceResult> results(OrderedWalk::pieceCount(count));
    std::mutex resultsMutex;
    const auto work = [&](const OrderedWalk::Piece& piece) {
        const editor::TextPattern own = pattern;  // it keeps a buffer of its own: one per thread
        PieceResult result;
        // Stop is checked before each entry, so a piece can end part way; what it found is still
        // delivered, and its visited count falls short.
        for (std::size_t i = piece.begin; i < piece.end && !stop.load(std::memory_order_relaxed); ++i) {
            const DiaryEntryRef& entry = entryAt(i);
            ++result.visited;
            try {
                const std::optional<std::string> text = diary_.entryText(entry);
                if (!text)
                    continue;  // removed since the scan began
                ++result.searched;
                if (auto line = firstMatch(own, QByteArrayView(text->data(), qsizetype(text->size()))))
                    result.matches.push_back({entry.date, std::move(line->text), line->markStart, line->markLength});
            } catch (const std::exception& error) {
                // Post-increment keeps only the first error message of the piece.
                if (result.unreadable++ == 0)
                    result.firstError = error.what();
            }
        }
        const std::lock_guard lock(resultsMutex);
        results[piece.index] = std::move(result);
    };
    const auto done = [&](const OrderedWalk::Piece& piece) {
        PieceResult result;
        {
            const std::lock_guard lock(resultsMutex);
            result = std::move(results[piece.index]);
        }
        visited += result.visited;
        summary.searched += result.searched;
        summary.matched += result.matches.size();
        // Checked before adding, so the Summary keeps the error of the earliest delivered piece
        // that had one.
        if (result.unreadable > 0 && summary.unreadable == 0)
            summary.firstError = result.firstError;
        summary.unreadable += result.unreadable;
        if (!result.matches.empty())
            found(std::move(result.matches));
    };
    OrderedWalk::run(count, work, done, stop);
    summary.stopped = visited < count;
    return summary;
}

}  // namespace dayvell
