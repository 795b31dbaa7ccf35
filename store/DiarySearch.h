#pragma once

#include "editor/TextPattern.h"
#include "store/SearchStart.h"
#include "store/engine/Table.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace dayvell {

// Looks for a text in the entries of the diary table, in the table's active order (the date
// order), skipping what the table hides (deleted records) and records without a date key. Each
// entry is read as the editor would show it, in memory, and matched paragraph by paragraph by the
// editor's own rule; an encrypted entry is opened in memory only. Entries are read in batches of a
// fixed size and matched on two threads, so its memory does not grow with the diary.
class DiarySearch {
public:
    DiarySearch(engine::Table& table, const QString& text);

    // The record number of the first entry from `start` on that holds the text, with the table
    // standing on it; nothing, with the table at its end, when none does. An entry that cannot be
    // read is passed over; when no entry holds the text, the error of the first one reaches the
    // caller.
    std::optional<std::uint32_t> find(SearchStart start);

private:
    void standOn(const std::string& key, std::uint32_t record);

    engine::Table& table_;
    editor::TextPattern pattern_;
};

// Whether an RTF entry holds a match of the pattern in one of its paragraphs as the editor shows them.
bool EntryHoldsText(const editor::TextPattern& pattern, QByteArrayView rtf);

}  // namespace dayvell
