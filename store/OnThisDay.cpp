/*
 * Lists a diary's entries written on the same day and month in earlier years and reads the first
 * non-blank paragraph of each as a one-line preview. entriesOnThisDay steps down from the year
 * before day to the earliest entry's year, looking each candidate date up by binary search in the
 * date-sorted list. onThisDay reads each found entry's text and keeps a read error on its entry
 * instead of dropping it.
 */
#include "store/OnThisDay.h"

#include "editor/rtf/RtfParagraphs.h"
#include "store/MatchContext.h"

#include <algorithm>

namespace dayvell {
namespace {

const DiaryEntryRef* entryOf(const std::vector<DiaryEntryRef>& entries, const QDate& date)
{
    const auto at =
        std::lower_bound(entries.begin(), entries.end(), date,
                         [](const DiaryEntryRef& entry, const QDate& wanted) { return entry.date < wanted; });
    // lower_bound lands on the first date not before the one wanted; the equality check gives null
    // when no entry has that date.
    return at != entries.end() && at->date == date ? &*at : nullptr;
}

}  // namespace

std::vector<DiaryEntryRef> entriesOnThisDay(const std::vector<DiaryEntryRef>& entries, const QDate& day)
{
    std::vector<DiaryEntryRef> found;
    if (entries.empty() || !day.isValid())
        return found;
    // The 29th of February has no day of its own in a common year: its entries show on the 28th.
    const bool leapDaysToo = day.month() == 2 && day.day() == 28 && !QDate::isLeapYear(day.year());
    for (int year = day.year() - 1; year >= entries.front().date.year(); --year) {
        if (leapDaysToo)
            if (const DiaryEntryRef* entry = entryOf(entries, QDate(year, 2, 29)))
                found.push_back(*entry);
        if (const QDate date(year, day.month(), day.day()); date.isValid())
            if (const DiaryEntryRef* entry = entryOf(entries, date))
                found.push_back(*entry);
    }
    return found;
}

QString firstLineOf(QByteArrayView rtf, int width)
{
    QString line;
    rtf::anyParagraph(rtf, [&](QStringView paragraph) {
        const auto text =
            std::find_if(paragraph.begin(), paragraph.end(), [](QChar c) { return !isBlankOnOneLine(c); });
        if (text == paragraph.end())
            return false;
        line = ContextLine::around(paragraph.mid(text - paragraph.begin()), 0, 0, width).text;
        return true;
    });
    return line;
}

std::vector<EarlierEntry> onThisDay(const ReadOnlyDiary& diary, const QDate& day)
{
    std::vector<EarlierEntry> earlier;
    for (const DiaryEntryRef& entry : entriesOnThisDay(diary.entries(), day)) {
        EarlierEntry shown{entry.date, {}, {}};
        try {
            const std::optional<std::string> text = diary.entryText(entry);
            // A removed entry is left out of the list.
            if (!text)
                continue;
            shown.firstLine = firstLineOf(QByteArrayView(text->data(), qsizetype(text->size())));
        } catch (const std::exception& error) {
            // The entry stays listed with an empty first line and the reason in error.
            shown.error = QString::fromStdString(error.what());
        }
        earlier.push_back(std::move(shown));
    }
    return earlier;
}

}  // namespace dayvell
