/*
 * Keeps diary entries in a map owned by the caller, keyed by date, so a test can seed and inspect
 * them directly. FindDateRecord sets `current` and `found`, and LoadRichText and SaveRichText act
 * on that date, so a lookup must come before either. `opens`, `unreadable` and `saveFails` make
 * opening, reading or saving fail when a test asks. FindEntryContaining moves `current` and
 * `found` to its match just as a lookup does.
 */
#pragma once

#include "app/EntryStore.h"
#include "store/DiarySearch.h"

#include <map>
#include <stdexcept>

// Entries kept in memory, with the lookup and save rules of the diary table.
class MemoryEntryStore : public dayvell::EntryStore {
public:
    // A reference: the map must outlive the store.
    std::map<QDate, QByteArray>& entries;
    bool opens = true;
    QDate current;
    bool found = false;
    QDate unreadable;  // the entry of this date cannot be read
    bool saveFails = false;

    explicit MemoryEntryStore(std::map<QDate, QByteArray>& storage) : entries(storage) {}

    bool OpenDiaryFile() override { return opens; }
    QString lastError() const override { return opens ? QString() : QStringLiteral("Cannot open /x/DAYVELL.DBF"); }
    bool FindDateRecord(const QDate& date) override
    {
        current = date;
        found = entries.count(date) > 0;
        return found;
    }
    QByteArray LoadRichText() override
    {
        // Only a found entry whose date equals `unreadable` throws.
        if (found && current == unreadable)
            throw std::runtime_error("The memo of record 1 in /x/DAYVELL.FPT lies beyond the end of the file");
        return found ? entries.at(current) : QByteArray();
    }
    void SaveRichText(const QByteArray& rtf, bool documentIsEmpty) override
    {
        // A failing save throws before anything changes, so `entries` and `found` stay as they
        // were.
        if (saveFails)
            throw std::runtime_error("Unable to write to /x/DAYVELL.FPT: No space left on device");
        // An empty document removes the date's entry, so a later lookup of that date finds
        // nothing.
        if (documentIsEmpty) {
            entries.erase(current);
            found = false;
        } else {
            entries[current] = rtf;
            found = true;
        }
    }
    // With no entries, both the first and the last date are today.
    QDate FirstEntryDate() override { return entries.empty() ? QDate::currentDate() : entries.begin()->first; }
    QDate LastEntryDate() override { return entries.empty() ? QDate::currentDate() : entries.rbegin()->first; }
    // Like the table: Find Next goes on after the entry looked up last, and
    // from the end of the table when that date had none.
    std::optional<QDate> FindEntryContaining(const QString& text, dayvell::SearchStart start) override
    {
        auto entry = entries.begin();
        if (start == dayvell::SearchStart::AfterCurrentRecord)
            entry = found ? entries.upper_bound(current) : entries.end();
        const dayvell::editor::TextPattern pattern(text);
        for (; entry != entries.end(); ++entry) {
            if (dayvell::EntryHoldsText(pattern, entry->second)) {
                current = entry->first;
                found = true;
                return entry->first;
            }
        }
        // A miss clears `found` but leaves `current` where it was.
        found = false;
        return std::nullopt;
    }

    QList<QDate> EntryDatesOfMonth(int year, int month) override
    {
        QList<QDate> dates;
        const QDate first(year, month, 1);
        // Both ends are inclusive: for year 2024, month 2 the range runs from 1 February to
        // first.addMonths(1).addDays(-1), 29 February.
        for (auto entry = entries.lower_bound(first); entry != entries.upper_bound(first.addMonths(1).addDays(-1));
             ++entry)
            dates << entry->first;
        return dates;
    }
};
