#pragma once

#include "platform/Clock.h"
#include "platform/ClockDates.h"
#include "print/DateWriting.h"
#include "print/DayEntry.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace dayvell::editor {
class RichTextEditor;
}

namespace dayvell::print {

class PrintOutput;

// Shows on screen, in the toolkit's print preview dialog, the pages that printing would give: the
// stored entry of one day, or the entries from a day through today merged into one document. The
// dialog's own Print button prints them.
class PrintPreview {
public:
    PrintPreview(EntryOfDay entryOf, PrintOutput& output, const editor::RichTextEditor& documentDefaults,
                 DateWriting dates, QWidget* parent);

    // False, showing nothing, when the day has no entry or an empty one. Throws when the entry cannot
    // be read.
    bool showEntry(const QDate& day);
    // Entries that cannot be read are left out and listed in unreadableDays().
    void showMerged(const QDate& first, const platform::Clock& clock = platform::systemClock());

    const QList<UnreadableDay>& unreadableDays() const { return unreadable_; }

private:
    void show(editor::RichTextEditor& document, const QString& headerText);

    EntryOfDay entryOf_;
    PrintOutput& output_;
    const editor::RichTextEditor& documentDefaults_;
    DateWriting dates_;
    QWidget* parent_;
    QList<UnreadableDay> unreadable_;
};

}  // namespace dayvell::print
