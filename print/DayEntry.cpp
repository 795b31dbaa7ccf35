/*
 * Loads one day's stored RTF into an editor and reports whether the day had no entry, an empty
 * one, or text.
 */
#include "print/DayEntry.h"

#include "editor/RichTextEditor.h"

namespace dayvell::print {

DayEntry FetchDayEntry(const EntryOfDay& entryOf, const QDate& day, editor::RichTextEditor& target)
{
    const std::optional<QByteArray> rtf = entryOf(day);
    if (!rtf)
        return DayEntry::None;
    target.clear();
    if (!rtf->isEmpty())
        target.loadRtf(*rtf);
    return target.isEmpty() ? DayEntry::Empty : DayEntry::Loaded;
}

}  // namespace dayvell::print
