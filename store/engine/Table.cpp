/*
 * Implements Table, a record-at-a-time view over a table file, its optional memo file and its
 * index tags. Opening runs the rewriter's recovery, opens the memo file and keeps the counter
 * disagreements in damage_; a read-only table keeps its files read-only and its indexes in memory,
 * while a writable one settles a record left past the count and removes stray temporary index
 * files. Changes follow append or edit, setFieldText and setMemoText, then post or cancel: they
 * build up in buffer_ and pendingMemos_, and post writes memos, then the record, then updates
 * indexes and clears replaced memos. Moves, seeks, edits and packs refuse to run while a record is
 * being edited or after a failed committed rewrite.
 */
#include "store/engine/Table.h"

#include "platform/NameCase.h"
#include "store/engine/CounterCheck.h"
#include "store/engine/EngineError.h"
#include "store/engine/memo/MemoFileWriter.h"
#include "store/engine/memo/MemoReference.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace dayvell::engine {
namespace {

std::string withoutTrailingBlanks(std::string_view text)
{
    // Only spaces are trimmed; an all-blank value finds npos and gives an empty string.
    const auto end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

}  // namespace

void Table::create(const std::filesystem::path& file, const std::vector<FieldDefinition>& fields,
                   platform::FileSystem& files, const platform::Clock& clock)
{
    const TableFileNames names = TableFileNames::find(files, file);
    TableHeader header = TableHeader::forNewTable(file, fields);
    header.lastUpdate = clock.today();
    // Both checks run before any file is touched, so a refused creation writes nothing.
    if (files.exists(names.table))
        throw EngineError(file.string() + ": cannot create the table: the file " + names.table.filename().string() +
                          " already exists");
    // A memo file whose table was lost still holds every text; never replace it.
    if (header.hasMemoFields() && files.exists(names.memo))
        throw EngineError(file.string() + ": cannot create the table: its memo file " + names.memo.string() +
                          " already exists without it");
    // Leftover ".new" files of an interrupted creation are removed before new ones are written
    // under those names.
    files.remove(names.newTable);
    files.remove(names.newMemo);
    // The table file appears last, so an interrupted creation leaves no table.
    if (header.hasMemoFields()) {
        // The memo file is finished, renamed into place and the folder synced before the table
        // exists, so a table with memo fields never appears without its memo file.
        MemoFileWriter memo(files, names.newMemo, MemoFileHeader::forNewFile());
        memo.finish();
        files.rename(names.newMemo, names.memo);
        files.syncFolder(names.folder());
    }
    // An empty table: the header and no records.
    TableFile::writeImage(files, names.newTable, header, {});
    files.rename(names.newTable, names.table);
    files.syncFolder(names.folder());
}

Table::Table(const std::filesystem::path& file, TableOptions options)
    : names_(TableFileNames::find(options.files(), file)), options_(options),
      indexes_(options.files(), options.syncWrites), cursor_(indexes_), sealing_(file, options.keyCost)
{
    // The locked file goes through the rewriter's recover before anything reads it, and the file
    // recover returns is the one kept.
    std::unique_ptr<platform::File> locked = openLockedTableFile(files(), names_.table);
    locked = TableRewriter(files(), names_, options_.clock()).recover(std::move(locked));
    table_ = std::make_unique<TableFile>(std::move(locked), options_.syncWrites, options_.clock());
    cursor_.attach(*table_);
    openMemoFile();
    // Runs before settleUncountedRecord: the check tolerates one record past the count, which
    // settling then counts or cuts.
    damage_ = findCounterDisagreements(*table_, memo_.get());
    if (isReadOnly()) {
        table_->makeReadOnly();
        if (memo_)
            memo_->makeReadOnly();
        indexes_.keepInMemory();
    } else {
        settleUncountedRecord();
        removeStrayTemporaryFiles();
    }
    // Files an older version made readable by others are made private.
    for (const std::filesystem::path& part : {names_.table, names_.memo, names_.structuralIndex})
        platform::keepPrivate(files(), part);
    const TableHeader& header = table_->header();
    // sealing_ is given the offset and width of the first non-memo field; the loop stops there,
    // and a table of memo fields only sets none.
    for (std::size_t i = 0; i < fields().size(); ++i) {
        if (fields()[i].type != 'M') {
            sealing_.setBindingField(MemoSealing::BindingField{header.fieldOffsets[i], fields()[i].width});
            break;
        }
    }

    if (files().exists(names_.structuralIndex)) {
        try {
            indexes_.open(names_.structuralIndex, *table_);
        } catch (const platform::FileError&) {
            // Unreadable, or holding tags this engine cannot keep: it stays
            // closed and is replaced when a tag is created.
        }
    }
    // Puts the cursor on the first record of the current order.
    first();
}

Table::~Table()
{
    // A destructor must not throw, so any failure writing changed indexes is swallowed.
    try {
        indexes_.writeChanged();
    } catch (...) {
        // The next open finds the index out of step and rebuilds it.
    }
}

// An index replacement that a crash interrupted leaves its temporary file,
// named after the index and a unique 6-character suffix.
void Table::removeStrayTemporaryFiles()
{
    const std::string prefix = names_.structuralIndex.filename().string() + ".";
    for (const std::string& name : files().list(names_.folder())) {
        // Example: for an index named TAGS.X the prefix is "TAGS.X." and "tags.x.a1B2c3" matches;
        // the prefix compares ignoring case, and the suffix must be exactly six letters or digits.
        const bool temporary = name.size() == prefix.size() + 6 &&
                               platform::sameNameIgnoringCase(name.substr(0, prefix.size()), prefix) &&
                               std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                                           [](unsigned char c) { return std::isalnum(c) != 0; });
        if (temporary)
            files().remove(names_.folder() / name);
    }
}

// An append stopped between its record and its count leaves one record past
// the count, which other xBase readers would count. When that record is whole
// and live and its memos are its own and read whole, the save is finished, so
// that no typed entry is lost; otherwise the bytes are cut off.
void Table::settleUncountedRecord()
{
    const std::optional<std::string> record = table_->uncountedRecord();
    // With no uncounted record, cutUncountedTail is called as well.
    if (record && isFinishedAppend(*record))
        table_->countUncountedRecord();
    else
        table_->cutUncountedTail();
}

bool Table::isFinishedAppend(std::string_view record) const
{
    // Any first byte other than the live mark rejects the record.
    if (record[0] != TableHeader::kLiveMark)
        return false;
    const TableHeader& header = table_->header();
    for (std::size_t index = 0; index < fields().size(); ++index) {
        if (fields()[index].type != 'M')
            continue;
        const auto block = parseMemoReference(record.substr(header.fieldOffsets[index], fields()[index].width));
        // A reference that does not parse rejects the record; block 0 (no memo) is accepted.
        if (!block)
            return false;
        if (*block == 0)
            continue;
        // Each memo must lie between the first data block and the next free block, and no record
        // already in the table may point to it, so finishing the append never ties two records to
        // one memo.
        if (!memo_ || *block < memo_->header().firstDataBlock() || *block >= memo_->header().nextFreeBlock ||
            isMemoReferenced(*block))
            return false;
        try {
            // An empty memo, or one whose read throws a FileError, rejects the record.
            if (memo_->read(*block).data.empty())
                return false;
        } catch (const platform::FileError&) {
            return false;
        }
    }
    return true;
}

void Table::openMemoFile()
{
    // Reset first, so a table without memo fields, or a throw below, leaves no memo file or
    // sealing settings from an earlier open, as when pack calls this again.
    memo_.reset();
    sealing_.setSettings(std::nullopt);
    if (!table_->header().hasMemoFields())
        return;
    if (!files().exists(names_.memo))
        throw EngineError(names_.memo.string() + ": the memo file of the table is missing");
    memo_ = std::make_unique<MemoFile>(files(), names_.memo, options_.syncWrites);
    sealing_.setSettings(EncryptionSettings::readFrom(memo_->header(), memo_->path()));
}

std::size_t Table::fieldIndex(const std::string& name) const
{
    const auto& all = fields();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Names match ignoring case; the first match wins.
        if (platform::sameNameIgnoringCase(all[i].name, name))
            return i;
    }
    throw EngineError(path().string() + ": the table has no field named \"" + name + "\"");
}

void Table::runSwap(const TableRewriter& rewriter, const std::function<void()>& swap)
{
    try {
        swap();
    } catch (const std::exception& error) {
        // Only a failure after the rewriter committed marks the table unusable; an earlier failure
        // just propagates and the table stays usable.
        if (rewriter.committed())
            unusableReason_ = error.what();
        throw;
    }
}

void Table::requireNotEditing(const char* operation) const
{
    // Once set, unusableReason_ blocks every later call that checks here, until the table is
    // opened again.
    if (!unusableReason_.empty())
        throw EngineError(path().string() + ": cannot " + operation +
                          ": the table must be opened again after a failed rewrite (" + unusableReason_ + ")");
    if (editing_ != Editing::None)
        throw EngineError(path().string() + ": cannot " + operation + " while a record is being edited; post it first");
}

void Table::requireWritable(const char* operation) const
{
    requireNotEditing(operation);
    if (isReadOnly())
        throw EngineError(path().string() + ": cannot " + operation +
                          ": the table is damaged and open read-only, so that no write makes it worse (" +
                          damage_.front() + ")");
}

void Table::requireRecord(const char* operation) const
{
    if (atEnd())
        throw EngineError(path().string() + ": cannot " + operation + ": the table stands at its end, not on a record");
}

void Table::requireEditing(const char* operation) const
{
    if (editing_ == Editing::None)
        throw EngineError(path().string() + ": cannot " + operation + ": no record is being edited or appended");
}

// ---- index orders

void Table::createIndexTag(const std::filesystem::path& indexFile, const std::string& tagName,
                           const std::string& expression, const std::string& condition, bool descending, bool unique)
{
    requireNotEditing("create an index tag");
    // An empty index path means the table's structural index.
    const bool structural = indexFile.empty();
    const std::filesystem::path file =
        platform::findIgnoringCase(files(), structural ? names_.structuralIndex : indexFile);
    TagDefinition definition;
    definition.name = tagName;
    definition.expression = expression;
    definition.filter = condition;
    definition.descending = descending;
    definition.unique = unique;
    ProgressReporter progress(progress_);
    // The new tag becomes the current order at once.
    cursor_.setOrder(indexes_.createTag(file, definition, *table_, progress));
    // The header flag is set only for the structural index, and only when the table may be
    // written.
    if (structural && !isReadOnly())
        table_->setFlags(table_->header().flags | TableHeader::kHasStructuralIndex);
}

int Table::setOrder(int order)
{
    // Order 0 is record order and 1 to tagCount are tags: with 2 tags open, 0, 1 and 2 are
    // accepted.
    if (order < 0 || order > indexes_.tagCount())
        throw EngineError(path().string() + ": there is no index order " + std::to_string(order) + "; " +
                          std::to_string(indexes_.tagCount()) + " tags are open");
    const int previous = cursor_.order();
    cursor_.setOrder(order);
    return previous;
}

void Table::closeIndexes()
{
    indexes_.closeAll();
    // Back to record order, since no tag remains open.
    cursor_.setOrder(0);
}

void Table::openIndex(const std::filesystem::path& indexFile)
{
    const std::filesystem::path file = platform::findIgnoringCase(files(), indexFile);
    if (!files().exists(file))
        throw EngineError(indexFile.string() + ": the index file does not exist");
    cursor_.setOrder(indexes_.open(file, *table_));
}

// ---- positions

bool Table::seek(const std::string& key)
{
    requireNotEditing("seek");
    if (cursor_.order() == 0)
        throw EngineError(path().string() + ": cannot seek in record order; select an index order first");
    return cursor_.seek(key);
}

void Table::first()
{
    requireNotEditing("move");
    cursor_.first();
}

void Table::next()
{
    requireNotEditing("move");
    cursor_.next();
}

void Table::last()
{
    requireNotEditing("move");
    cursor_.last();
}

bool Table::isDeleted() const
{
    // At the end there is no record, so it reads as not deleted.
    return !atEnd() && currentRecord()[0] == TableHeader::kDeletedMark;
}

// ---- field values

std::string_view Table::currentRecord() const
{
    // While editing or appending, reads see the unposted buffer, not the stored record.
    if (editing_ != Editing::None)
        return buffer_;
    return table_->record(recordNumber());
}

std::string Table::fieldText(const std::string& field) const
{
    const std::size_t index = fieldIndex(field);
    if (fields()[index].type == 'M')
        return memoText(field);
    // At the end with nothing being edited, every non-memo field reads as empty.
    if (atEnd() && editing_ == Editing::None)
        return {};
    return withoutTrailingBlanks(currentRecord().substr(table_->header().fieldOffsets[index], fields()[index].width));
}

std::string Table::memoText(const std::string& field) const
{
    const std::size_t index = fieldIndex(field);
    if (fields()[index].type != 'M')
        throw EngineError(path().string() + ": the field " + fields()[index].name + " is not a memo field");
    // Text set but not yet posted is returned as typed, without touching the memo file.
    if (const auto pending = pendingMemos_.find(index); pending != pendingMemos_.end())
        return pending->second;
    if (atEnd() && editing_ == Editing::None)
        return {};
    const std::string where =
        path().string() + ": record " + std::to_string(recordNumber()) + ", field " + fields()[index].name;
    const std::string_view reference =
        currentRecord().substr(table_->header().fieldOffsets[index], fields()[index].width);
    const auto block = parseMemoReference(reference);
    if (!block)
        throw EngineError(where + ": the memo reference \"" + std::string(reference) + "\" is not a block number");
    // Block 0 means the record has no memo in this field.
    if (*block == 0)
        return {};
    if (!memo_)
        throw EngineError(where + ": the table has no memo file");
    Memo memo = memo_->read(*block);
    if (memo.type != MemoBlockType::Sealed)
        return std::move(memo.data);
    if (!sealing_.isEncrypted())
        throw EngineError(where + ": the memo is encrypted, but the table keeps no key for it; it cannot be read");
    // A sealed memo is opened against the stored record; during an append there is none on disk
    // yet, so the buffer is used.
    const std::string_view stored = editing_ == Editing::Append ? currentRecord() : table_->record(recordNumber());
    return sealing_.open(sealing_.key("read record " + std::to_string(recordNumber())), memo.data, stored, where);
}

// ---- changes

void Table::append()
{
    requireWritable("append");
    // A new record starts as recordLength spaces; nothing reaches the file until post.
    buffer_.assign(table_->header().recordLength, ' ');
    editing_ = Editing::Append;
}

void Table::edit()
{
    requireWritable("edit");
    requireRecord("edit");
    // A copy, so the stored record is unchanged until post and cancel only drops the buffer.
    buffer_ = std::string(table_->record(recordNumber()));
    editing_ = Editing::Edit;
}

void Table::setFieldText(const std::string& field, const std::string& text)
{
    requireEditing("set a field");
    const std::size_t index = fieldIndex(field);
    const FieldDefinition& definition = fields()[index];
    if (definition.type == 'M') {
        setMemoText(field, text);
        return;
    }
    placeField(buffer_, index, text);
}

void Table::placeField(std::string& record, std::size_t index, const std::string& text) const
{
    const FieldDefinition& definition = fields()[index];
    // Over-long text is refused, not cut; shorter text is padded with spaces: "ab" in a 5-byte
    // field is stored as "ab   ".
    if (text.size() > definition.width)
        throw EngineError(path().string() + ": the text for field " + definition.name + " is " +
                          std::to_string(text.size()) + " bytes long; the field holds " +
                          std::to_string(definition.width));
    std::string value = text;
    value.resize(definition.width, ' ');
    record.replace(table_->header().fieldOffsets[index], definition.width, value);
}

void Table::setMemoText(const std::string& field, const std::string& text)
{
    requireEditing("set a memo");
    const std::size_t index = fieldIndex(field);
    if (fields()[index].type != 'M')
        throw EngineError(path().string() + ": the field " + fields()[index].name + " is not a memo field");
    // Kept only until post or cancel; a later call for the same field replaces it.
    pendingMemos_[index] = text;
}

void Table::storeMemos(const std::map<std::size_t, std::string>& memos, std::string& record, const MemoCipher* key)
{
    for (const auto& [index, text] : memos) {
        std::uint32_t block = 0;
        // Empty text writes no memo and stores reference 0.
        if (!text.empty()) {
            if (!memo_)
                throw EngineError(path().string() + ": the table has no memo file");
            // With a key the text is sealed with the record as built so far and stored as a sealed
            // block; without one it is stored as plain text.
            block = key == nullptr ? memo_->append(MemoBlockType::Text, text)
                                   : memo_->append(MemoBlockType::Sealed, sealing_.seal(*key, text, record));
        }
        record.replace(table_->header().fieldOffsets[index], fields()[index].width,
                       formatMemoReference(block, fields()[index].width));
    }
}

void Table::post()
{
    requireEditing("post");
    // Editing state is taken out first, so after any failure below nothing is being edited and the
    // unposted changes are gone.
    const Editing editing = std::exchange(editing_, Editing::None);
    std::string record = std::exchange(buffer_, {});
    std::map<std::size_t, std::string> memos = std::exchange(pendingMemos_, {});
    const MemoCipher* key = nullptr;
    if (isEncrypted())
        key = &sealing_.key(editing == Editing::Append ? std::string("append a record")
                                                       : "save record " + std::to_string(recordNumber()));
    if (key != nullptr && editing == Editing::Edit)
        resealMovedMemos(memos, table_->record(recordNumber()), record, *key);
    // Memos first: the record points to them only once they are on disk.
    const std::optional<MemoFile::End> memoEnd = memo_ ? std::optional(memo_->end()) : std::nullopt;
    try {
        storeMemos(memos, record, key);
    } catch (const platform::FileError&) {
        if (memoEnd)
            memo_->discardAppendedSince(*memoEnd);
        throw;
    }
    // A record that cannot be written is put back by the table file as far as
    // the disk lets it. Its new memos stay: should the disk have kept the new
    // record after all, it points to them; else they are unused until a pack.
    if (editing == Editing::Append) {
        // The table file picks the new record number; the indexes learn of it and the cursor moves
        // onto it.
        const std::uint32_t recno = table_->appendRecord(record);
        indexes_.recordAppended(recno, record);
        cursor_.goTo(recno);
    } else {
        const std::uint32_t recno = recordNumber();
        // record gives a string_view, so the old bytes are copied before the rewrite and kept for
        // the indexes and clearReplacedMemos.
        const std::string replaced(table_->record(recno));
        table_->rewriteRecord(recno, record);
        indexes_.recordChanged(recno, replaced, record);
        clearReplacedMemos(replaced, record);
    }
}

// The memos a rewritten record no longer points to are overwritten with
// zeros: a replaced text is gone from the file, and a pointer rolled back to
// it reads as an error, never as the older version. The new record is on
// disk by now, so a crash leaves either the old memo or zeros that no record
// points to. A memo another record points to as well (a damaged table) is kept.
void Table::clearReplacedMemos(std::string_view before, std::string_view after)
{
    if (!memo_)
        return;
    const TableHeader& header = table_->header();
    for (std::size_t index = 0; index < fields().size(); ++index) {
        if (fields()[index].type != 'M')
            continue;
        const auto old = parseMemoReference(before.substr(header.fieldOffsets[index], fields()[index].width));
        const auto now = parseMemoReference(after.substr(header.fieldOffsets[index], fields()[index].width));
        // Skipped: references that do not parse, block 0, unchanged references, and blocks another
        // record still points to; the new record is already stored, so any hit is another record.
        if (!old || *old == 0 || old == now || isMemoReferenced(*old))
            continue;
        try {
            memo_->clear(*old);
        } catch (const platform::FileError&) {
            // The change itself is stored; the next pack drops the old text.
        }
    }
}

// Most records are told apart by the last digit of their reference alone;
// only the others are parsed.
bool Table::isMemoReferenced(std::uint32_t block) const
{
    const TableHeader& header = table_->header();
    const std::string_view records = table_->allRecords();
    // Example: for block 1234 only references ending in '4', or not ending in a digit, are parsed.
    const char lastDigit = static_cast<char>('0' + block % 10);
    for (std::size_t index = 0; index < fields().size(); ++index) {
        if (fields()[index].type != 'M')
            continue;
        const std::size_t width = fields()[index].width;
        // at walks the same field through every record, one record length at a time, and stops
        // before a field that would run past the data.
        for (std::size_t at = header.fieldOffsets[index]; at + width <= records.size(); at += header.recordLength) {
            const char last = records[at + width - 1];
            // Fields of width 4 are always parsed.
            if (width != 4 && last >= '0' && last <= '9' && last != lastDigit)
                continue;
            if (parseMemoReference(records.substr(at, width)) == block)
                return true;
        }
    }
    return false;
}

void Table::cancel()
{
    // Needs no editing state, so it can be called at any time; nothing was written, so nothing is
    // undone.
    editing_ = Editing::None;
    buffer_.clear();
    pendingMemos_.clear();
}

void Table::deleteRecord()
{
    requireWritable("delete");
    requireRecord("delete");
    const std::uint32_t recno = recordNumber();
    // sealing_.key is called before the record changes, though its result is not used; if it
    // throws, the record stays as it was.
    if (isEncrypted())
        sealing_.key("delete record " + std::to_string(recno));
    std::string record(table_->record(recno));
    // Deleting only sets the mark; the record bytes and its memos stay in the files.
    record[0] = TableHeader::kDeletedMark;
    table_->rewriteRecord(recno, record);
}

void Table::setDeletedMark(bool deleted)
{
    requireEditing("mark a record deleted");
    // Changes only the buffer; it takes effect at post.
    buffer_[0] = deleted ? TableHeader::kDeletedMark : TableHeader::kLiveMark;
}

void Table::reread()
{
    requireNotEditing("re-read");
    table_->reload();
    // After reloading the table may count fewer records; a cursor beyond the new count moves to
    // the end.
    if (recordNumber() > table_->recordCount())
        cursor_.goToEnd();
}

void Table::setFilter(const std::string& expression)
{
    // Any non-blank expression is refused; an all-blank one counts as empty.
    if (expression.find_first_not_of(' ') != std::string::npos)
        throw EngineError(path().string() + ": cannot use the filter \"" + expression +
                          "\"; only the empty filter is supported");
    filter_.clear();
}

void Table::pack()
{
    requireWritable("pack");
    ProgressReporter progress(progress_);
    progress.report(0);
    TableRewriter packer(files(), names_, options_.clock());
    // Everything from the pack to finish runs under runSwap, so a failure once the packer has
    // committed leaves the table refusing further operations.
    runSwap(packer, [&] {
        std::unique_ptr<platform::File> packed = packer.pack(*table_, memo_.get(), progress);
        // The packed file becomes table_, and the cursor, memo file and indexes are set up again
        // on it before the packer finishes.
        table_ = std::make_unique<TableFile>(std::move(packed), options_.syncWrites, options_.clock());
        cursor_.attach(*table_);
        openMemoFile();
        indexes_.rebuild(*table_);
        indexes_.writeChanged();
        packer.finish();
    });
    // The cursor goes back to the first record once the packed files are in use, and progress then
    // reaches 100.
    first();
    progress.report(100);
}

}  // namespace dayvell::engine
