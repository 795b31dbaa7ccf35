#pragma once

#include "store/ReadOnlyDiary.h"
#include "store/SearchStart.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace dayvell {

namespace engine {
class Table;
}
class DiaryStorage;
class PasswordProtection;

// What the main window needs of the diary table: open it, stand on the record
// of a date, and move the entry of that date in and out as RTF.
class EntryStore {
public:
    virtual ~EntryStore() = default;

    // Opens the table, creating it and its index when missing. False on
    // failure, with the reason in lastError().
    virtual bool OpenDiaryFile() = 0;
    virtual QString lastError() const = 0;
    // Why the open diary can only be read (its damage, one line per fault);
    // empty when it can be changed.
    virtual QString readOnlyReason() const { return {}; }

    // Seeks the live record of the date; true (EntryFound) when there is one.
    virtual bool FindDateRecord(const QDate& date) = 0;
    // RTF of the record found by the last lookup; empty when none was found.
    virtual QByteArray LoadRichText() = 0;
    // Stores the document as the entry of the date last looked up: edits the
    // record found, appends one when there was none, deletes it when the
    // document is empty.
    virtual void SaveRichText(const QByteArray& rtf, bool documentIsEmpty) = 0;

    // Date of the earliest and the latest live record; today when the table
    // holds none.
    virtual QDate FirstEntryDate() = 0;
    virtual QDate LastEntryDate() = 0;

    // Search across the entries, in date order: the date of the first entry
    // from `start` on that holds the text, standing on its record; nothing
    // when none does. Records without a date key hold no text.
    virtual std::optional<QDate> FindEntryContaining(const QString& text, SearchStart start) = 0;
    // The table that the rebuild command packs and indexes anew; null when
    // the entries lie in no such table. A lookup must follow the rebuild.
    virtual engine::Table* RebuildTarget() { return nullptr; }
    // The dates of a month that hold an entry, known from the date index
    // alone: no entry is read or decrypted. Loads and saves still concern
    // the date last looked up.
    virtual QList<QDate> EntryDatesOfMonth(int year, int month) = 0;

    // The diary's files opened anew, read-only, for a scan that runs beside
    // the window (every match, this day in earlier years, the figures), with
    // the key of an encrypted diary; null when the entries lie in no such
    // files. Throws when they cannot be opened.
    virtual std::unique_ptr<ReadOnlyDiary> OpenReadOnly() { return nullptr; }

    // The password handling of the entries; null when they cannot be kept
    // under a password.
    virtual PasswordProtection* passwordProtection() { return nullptr; }

    // The diary that a sync folder exchanges entries with; null when the
    // entries lie in no such diary.
    virtual DiaryStorage* syncedDiary() { return nullptr; }
};

}  // namespace dayvell
