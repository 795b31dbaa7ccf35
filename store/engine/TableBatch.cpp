/*
 * Turns a list of batch changes into whole record images, with their memo contents, and hands them
 * to a table rewriter that writes a new copy of the table and memo file. batchImage checks each
 * change and builds its record bytes, sealing memos when a key is given. applyBatch collects the
 * images into a copy plan, split into appended and changed records, and runs the rewrite under
 * runSwap. Once the copy is in, the cursor is reattached, the memo file is reopened and the
 * indexes are rebuilt before the rewriter finishes.
 */
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "store/engine/memo/MemoReference.h"

// Many changes at once: one rewrite of the table swapped in through the
// commit marker, instead of flushed writes for every record.

namespace dayvell::engine {

RecordImage Table::batchImage(const BatchChange& change, const MemoCipher* key) const
{
    const std::string where = path().string() + ": cannot apply the changes: ";
    // Record number 0 means append, so only numbers above the count are refused; with 10 records,
    // recno 11 fails.
    if (change.recno > table_->recordCount())
        throw EngineError(where + "there is no record " + std::to_string(change.recno));
    RecordImage image;
    // An edit starts from the stored bytes and an append from a blank record of the header's
    // length, so unnamed fields keep their old value or stay blank.
    image.record =
        change.recno != 0 ? std::string(table_->record(change.recno)) : std::string(table_->header().recordLength, ' ');
    for (const auto& [field, text] : change.fields) {
        const std::size_t index = fieldIndex(field);
        if (fields()[index].type == 'M')
            throw EngineError(where + "the field " + field + " is a memo field");
        placeField(image.record, index, text);
    }
    // Byte 0 is the deletion mark; it is set from the change and overwrites whatever mark the
    // stored record had.
    image.record[0] = change.deleted ? TableHeader::kDeletedMark : TableHeader::kLiveMark;
    // Memos are handled after the fields, so a sealed memo is bound to the record's new field
    // text.
    for (const auto& [field, text] : change.memos) {
        const std::size_t index = fieldIndex(field);
        if (fields()[index].type != 'M')
            throw EngineError(where + "the field " + field + " is not a memo field");
        // An empty text becomes nullopt, which means no memo at all rather than an empty memo
        // block.
        if (text.empty())
            image.memos[index] = std::nullopt;
        else if (key == nullptr)
            image.memos[index] = Memo{MemoBlockType::Text, text};
        else
            image.memos[index] = Memo{MemoBlockType::Sealed, sealing_.seal(*key, text, image.record)};
    }
    // A sealed memo opens only beside the binding text it was sealed with.
    if (key != nullptr && change.recno != 0 &&
        sealing_.bindingText(table_->record(change.recno)) != sealing_.bindingText(image.record)) {
        // A memo field left out of the change would keep a memo sealed for the old text, so the
        // whole batch is refused instead.
        for (std::size_t index = 0; index < fields().size(); ++index) {
            if (fields()[index].type == 'M' && !image.memos.contains(index))
                throw EngineError(where + "record " + std::to_string(change.recno) +
                                  " changes its key text but not its memo field " + fields()[index].name);
        }
    }
    return image;
}

void Table::applyBatch(const std::vector<BatchChange>& changes)
{
    requireWritable("apply changes");
    // The key is fetched before any image is built, so a wrong password fails before anything is
    // written; a plain table gets text memos.
    const MemoCipher* key = isEncrypted() ? &sealing_.key("apply changes") : nullptr;
    TableCopyPlan plan;
    for (const BatchChange& change : changes) {
        RecordImage image = batchImage(change, key);
        // Any number of appends may occur, but emplace refuses a second change of the same record
        // number; nothing has been written at that point.
        if (change.recno == 0)
            plan.appendedRecords.push_back(std::move(image));
        else if (!plan.changedRecords.emplace(change.recno, std::move(image)).second)
            throw EngineError(path().string() + ": cannot apply the changes: record " + std::to_string(change.recno) +
                              " is changed twice");
    }
    ProgressReporter progress(progress_);
    TableRewriter rewriter(files(), names_);
    runSwap(rewriter, [&] {
        std::unique_ptr<platform::File> copy = rewriter.rewrite(*table_, memo_.get(), plan, progress);
        // The cursor keeps a pointer to the table file, so it must be attached again to the
        // replacement.
        table_ = std::make_unique<TableFile>(std::move(copy), options_.syncWrites);
        cursor_.attach(*table_);
        openMemoFile();
        // Record contents and count have changed, so every open tag is rebuilt from the new file
        // and written.
        indexes_.rebuild(*table_);
        indexes_.writeChanged();
        rewriter.finish();
    });
    // The old position may no longer fit the rewritten table.
    first();
}

}  // namespace dayvell::engine
