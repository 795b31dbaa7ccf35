/*
 * Computes a diary's figures. Entry counts, per-year and per-month day counts and day runs come
 * from the sorted dates. Words are then counted from each entry's RTF text, in pieces run by
 * OrderedWalk. Each piece counts into its own slot, and done adds that slot into the figures. The
 * stop flag ends the reading early.
 */
#include "store/DiaryFigures.h"

#include "editor/rtf/RtfParagraphs.h"
#include "store/MatchContext.h"
#include "store/OrderedWalk.h"

namespace dayvell {

double DiaryFigures::averageWords() const
{
    // Unreadable entries are left out of the average: 10 entries, 2 of them unreadable, with 400
    // words give 50.
    const int counted = entries - unreadable;
    return counted > 0 ? double(words) / counted : 0.0;
}

DiaryFigures DiaryFigures::ofDates(const std::vector<QDate>& dates, const QDate& today)
{
    DiaryFigures figures;
    figures.entries = int(dates.size());
    figures.currentYear = today.year();
    if (dates.empty())
        return figures;
    figures.firstDate = dates.front();
    figures.lastDate = dates.back();
    DayRun run;
    for (const QDate& date : dates) {
        ++figures.daysPerYear[date.year()];
        if (date.year() == today.year())
            ++figures.daysPerMonth[std::size_t(date.month() - 1)];
        // A date one day after the run's last extends the run; any other date starts a run of one.
        // With 3, 4 and 6 March, the run reaches 2 days and then restarts at 6 March.
        if (run.days > 0 && run.last.addDays(1) == date) {
            run.last = date;
            ++run.days;
        } else {
            run = {date, date, 1};
        }
        // The strict comparison keeps the earliest of equally long runs.
        if (run.days > figures.longestRun.days)
            figures.longestRun = run;
        // Holds when the run began no later than today and reaches at least yesterday. With today
        // 10 May and entries on 7 to 9 May, the current run is 3 days.
        if (run.first <= today && run.last >= today.addDays(-1))
            figures.currentRun = run;
    }
    return figures;
}

std::int64_t countWords(QStringView text)
{
    std::int64_t words = 0;
    bool inWord = false;
    bool wordCounted = false;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // ASCII, by far the most common text, without the Unicode tables.
        const bool blank = code < 0x80 ? code <= u' ' || code == 0x7F : isBlankOnOneLine(c);
        if (blank) {
            inWord = false;
            continue;
        }
        if (!inWord) {
            inWord = true;
            wordCounted = false;
        }
        // Once the word holds a letter or digit it has been counted, and its remaining characters
        // are skipped.
        if (wordCounted)
            continue;
        const bool letterOrDigit =
            code < 0x80 ? (code >= u'0' && code <= u'9') || ((code | 0x20) >= u'a' && (code | 0x20) <= u'z')
                        : c.isLetterOrNumber() || c.isSurrogate();
        if (letterOrDigit) {
            ++words;
            wordCounted = true;
        }
    }
    return words;
}

std::int64_t countEntryWords(QByteArrayView rtf)
{
    std::int64_t words = 0;
    rtf::anyParagraph(rtf, [&words](QStringView paragraph) {
        words += countWords(paragraph);
        return false;
    });
    return words;
}

DiaryFigures computeDiaryFigures(const ReadOnlyDiary& diary, const QDate& today, const std::atomic<bool>& stop)
{
    const std::vector<DiaryEntryRef>& entries = diary.entries();
    std::vector<QDate> dates;
    dates.reserve(entries.size());
    for (const DiaryEntryRef& entry : entries)
        dates.push_back(entry.date);
    DiaryFigures figures = DiaryFigures::ofDates(dates, today);

    struct PieceWords {
        std::int64_t words = 0;
        int unreadable = 0;
        std::string firstError;
    };
    std::vector<PieceWords> pieces(OrderedWalk::pieceCount(entries.size()));
    const auto work = [&](const OrderedWalk::Piece& piece) {
        PieceWords counted;
        // The stop flag is checked before each entry, so only the entry being read can finish
        // after it is set.
        for (std::size_t i = piece.begin; i < piece.end && !stop.load(std::memory_order_relaxed); ++i) {
            try {
                // An entry with no text adds no words and is not counted as unreadable.
                if (const std::optional<std::string> text = diary.entryText(entries[i]))
                    counted.words += countEntryWords(QByteArrayView(text->data(), qsizetype(text->size())));
            } catch (const std::exception& error) {
                // Only the piece's first error message is kept; later failures are only counted.
                if (counted.unreadable++ == 0)
                    counted.firstError = error.what();
            }
        }
        pieces[piece.index] = std::move(counted);  // each piece its own slot, read after the walk
    };
    const auto done = [&](const OrderedWalk::Piece& piece) {
        const PieceWords& counted = pieces[piece.index];
        figures.words += counted.words;
        if (counted.unreadable > 0 && figures.unreadable == 0)
            figures.firstError = counted.firstError;
        figures.unreadable += counted.unreadable;
    };
    OrderedWalk::run(entries.size(), work, done, stop);
    return figures;
}

}  // namespace dayvell
