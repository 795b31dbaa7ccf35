#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace dayvell::editor {
class RichTextEditor;
}

namespace dayvell::print {

// The stored RTF of one day, found by one lookup of its date; none when the day has no entry.
// Throws when the entry is there but cannot be read.
using EntryOfDay = std::function<std::optional<QByteArray>(const QDate& day)>;

enum class DayEntry { None, Empty, Loaded };

// A day whose entry could not be read and was left out of a printout.
struct UnreadableDay {
    QDate day;
    QString reason;
};

// Loads the entry of the day into the editor, which is cleared first when the day has one. Throws
// when the entry cannot be read or its RTF cannot be loaded.
DayEntry FetchDayEntry(const EntryOfDay& entryOf, const QDate& day, editor::RichTextEditor& target);

}  // namespace dayvell::print
