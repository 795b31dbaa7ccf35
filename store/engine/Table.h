#pragma once

#include "store/engine/ProgressReporter.h"
#include "store/engine/TableCursor.h"
#include "store/engine/TableFileNames.h"
#include "store/engine/TableIndexes.h"
#include "store/engine/TableOptions.h"
#include "store/engine/TableRewriter.h"
#include "store/engine/crypto/MemoCipher.h"
#include "store/engine/crypto/MemoSealing.h"
#include "store/engine/dbf/FieldDefinition.h"
#include "store/engine/dbf/TableFile.h"
#include "store/engine/memo/MemoFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dayvell::engine {

// An xBase table (FoxPro 2.x table, memo file and compound index) open for
// exclusive use. The table stands on one record at a time, or at its end;
// movement follows the active order: 0 is record order, n the n-th open tag.
// Every failure raises EngineError naming the file and what failed.
class Table {
public:
    // Writes a new empty table (and its memo file when a field is a memo) and
    // leaves it closed. Fails when the table file exists, or the memo file
    // does (a table lost beside its memo file must not cost the texts).
    static void create(const std::filesystem::path& file, const std::vector<FieldDefinition>& fields,
                       platform::FileSystem& files = platform::FileSystem::posix(),
                       const platform::Clock& clock = platform::systemClock());

    // Opens `file` for exclusive use: a second open, from this process or
    // another, fails until this object is destroyed or the process ends. A pack
    // that a crash interrupted is finished first. The structural index opens
    // with the table when it exists, is checked against the records and
    // rebuilt where it disagrees; when it cannot be read it is left closed
    // (`tagOrder` finds no tag), to be created anew. The active order is 0.
    // When the header counters disagree with the files (findCounterDisagreements),
    // the table opens read-only: see `damage`.
    explicit Table(const std::filesystem::path& file, TableOptions options = {});
    // Writes index files whose keys changed; failures are dropped, since the
    // next open rebuilds an index that disagrees with the table.
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::filesystem::path& path() const { return names_.table; }
    const std::vector<FieldDefinition>& fields() const { return table_->header().fields; }
    std::uint32_t recordCount() const { return table_->recordCount(); }

    // Why the table is open read-only, one line per disagreement between its
    // header counters and its files; empty when it can be changed. A
    // read-only table can be read, searched and ordered (index keys are kept
    // in memory, and every whole record the file holds is counted), but every
    // change (edit, append, delete, pack, encryption) fails before anything
    // is written, and no file of the table is written, not even at open.
    const std::vector<std::string>& damage() const { return damage_; }
    bool isReadOnly() const { return !damage_.empty(); }

    // Index tags. An empty `indexFile` means the table's structural compound
    // index (same name as the table, extension CDX). The key expression must
    // name a character field; conditions, descending and unique tags are
    // refused. The new tag becomes the active order.
    void createIndexTag(const std::filesystem::path& indexFile, const std::string& tagName,
                        const std::string& expression, const std::string& condition = {}, bool descending = false,
                        bool unique = false);
    // Returns the previous order.
    int setOrder(int order);
    int order() const { return cursor_.order(); }
    // The order of the open tag with that name, 0 when there is none.
    int tagOrder(const std::string& tagName) const { return indexes_.orderOf(tagName); }
    // The index file of order n, empty when there is no such order.
    std::filesystem::path indexFile(int order) const { return indexes_.fileOf(order); }
    void closeIndexes();
    // Opens an index file (its name matched without regard to case); its
    // first tag becomes the active order. The position stays where it was.
    void openIndex(const std::filesystem::path& indexFile);

    // Positions. A seek compares the key with the start of the keys of the
    // active order; not found leaves the table at its end.
    bool seek(const std::string& key);
    void first();
    void next();
    void last();
    bool atEnd() const { return cursor_.atEnd(); }
    // 1-based; recordCount() + 1 at the end.
    std::uint32_t recordNumber() const { return cursor_.recno(); }
    bool isDeleted() const;

    // Field values of the current record (or of the record being edited).
    // Character fields come without trailing blanks; at the end every field is empty.
    std::string fieldText(const std::string& field) const;
    // The memo's text; empty when the record has none. A damaged memo
    // reference, or a sealed memo that the password set cannot open, raises
    // EngineError for this record only.
    std::string memoText(const std::string& field) const;

    // Changes: append or edit, set fields, post. Nothing reaches the file
    // before `post`, which stores new memo texts first and then the record,
    // and returns once both are on disk. A failing post drops the change and
    // puts the table file back as it was (as far as the disk still lets it);
    // the memo file keeps what it held, at most grown by unused blocks.
    void append();
    void edit();
    void setFieldText(const std::string& field, const std::string& text);
    void setMemoText(const std::string& field, const std::string& text);
    void post();
    // Drops the record being edited or appended; nothing was written. Does
    // nothing when no record is being edited.
    void cancel();
    bool isEditing() const { return editing_ != Editing::None; }
    // Marks the current record deleted; its key stays in the indexes.
    void deleteRecord();
    // Sets or clears the deletion mark of the record being edited, so that a
    // change and the mark reach the file in one write.
    void setDeletedMark(bool deleted);
    // Reads the records again from the file.
    void reread();

    // When true, records marked deleted are skipped by seek and movement.
    void setDeletedHidden(bool hidden) { cursor_.setDeletedHidden(hidden); }
    bool deletedHidden() const { return cursor_.deletedHidden(); }
    // Only the empty filter (every record) is supported.
    const std::string& filter() const { return filter_; }
    void setFilter(const std::string& expression);

    // One change of a batch: the record it edits (its number), or 0 to
    // append one; character fields by name; memo texts by field name (empty:
    // no memo); the deletion mark.
    struct BatchChange {
        std::uint32_t recno = 0;
        std::map<std::string, std::string> fields;
        std::map<std::string, std::string> memos;
        bool deleted = false;
    };
    // Applies the changes in one rewrite of the table, swapped in like a pack
    // (a crash leaves the table wholly as it was or wholly changed), instead
    // of flushed writes per record: many changes cost about one copy of the
    // table. Sealed memos are bound to their records as post binds them; an
    // edit that changes the binding text names every memo field. The indexes
    // are rebuilt; afterwards the table stands on its first record.
    void applyBatch(const std::vector<BatchChange>& changes);

    // Removes deleted records and unused memo blocks, renumbers the records
    // and rebuilds the open index tags; afterwards the table stands on the
    // first record of the active order.
    void pack();
    // Receives 0..100 while packing, encrypting, decrypting or creating an
    // index tag; empty for none.
    void setProgressReceiver(ProgressReceiver receiver) { progress_ = std::move(receiver); }

    // ---- encryption
    //
    // An encrypted table keeps every memo sealed under a key derived from its
    // password, and bound to the text of the record's first character field
    // (the diary's date key), so a memo moved to another record does not
    // open. The other fields, and so the index keys, stay plain. Reading a
    // sealed memo and every change (post, delete) need the password that
    // matches the table's key check; with any other password they fail before
    // anything is read or written.

    // The password for later reads and writes; empty for none. Checks nothing.
    // Keys derived from other passwords are dropped and wiped.
    void setPassword(std::string_view password) { sealing_.setPassword(password); }
    // Known right after open, without a password.
    bool isEncrypted() const { return sealing_.isEncrypted(); }
    // Whether `candidate` opens the table; any password opens a plain table.
    // Changes nothing, not even the password set. Keys are derived once per
    // password and kept, so setting a checked password costs nothing.
    bool checkPassword(std::string_view candidate) const;
    // A copy of the key of the password set, for a reader of this table's
    // files that must not derive it again (a scan beside the open table);
    // nothing for a plain table. Throws EngineError when no password is set
    // or it is not the table's.
    std::optional<MemoCipher> memoKey() const;
    // The Argon2id cost of the table's key: the one recorded for an encrypted
    // table, else the one a new key gets.
    MemoCipher::KeyDerivationCost keyCost() const;
    // Seals every memo under the password last set, with a fresh salt; does
    // nothing more than check the password when the table is encrypted
    // already. Crash-safe like pack: the table is found wholly plain or wholly
    // encrypted. Record numbers, the position and the indexes stay.
    void encryptAll();
    // Seals every memo under `newPassword` (not empty) instead of the password
    // set, in one rewrite of the table: each memo is opened and sealed again
    // in memory, so no entry text reaches a file in plain form, and a crash
    // leaves the table wholly under the old or wholly under the new password.
    // The new password is the one set afterwards. A plain table is encrypted.
    void changePassword(std::string_view newPassword);
    // Stores every memo plain again, opened with the password last set. The
    // table is plain afterwards: later changes are stored plain, whatever
    // password is still set. Does nothing to a plain table. Crash-safe, and
    // keeps record numbers, position and indexes, like encryptAll.
    void decryptAll();

    // Writes the index files whose keys changed since they were written.
    void flush() { indexes_.writeChanged(); }

    // The file system the table's files live in.
    platform::FileSystem& files() const { return options_.files(); }

private:
    enum class Editing { None, Edit, Append };

    void openMemoFile();
    void removeStrayTemporaryFiles();
    void settleUncountedRecord();
    bool isFinishedAppend(std::string_view record) const;
    std::size_t fieldIndex(const std::string& name) const;
    std::string_view currentRecord() const;
    void requireNotEditing(const char* operation) const;
    void requireWritable(const char* operation) const;
    void requireRecord(const char* operation) const;
    void requireEditing(const char* operation) const;
    void storeMemos(const std::map<std::size_t, std::string>& memos, std::string& record, const MemoCipher* key);
    void placeField(std::string& record, std::size_t index, const std::string& text) const;
    RecordImage batchImage(const BatchChange& change, const MemoCipher* key) const;
    void clearReplacedMemos(std::string_view before, std::string_view after);
    // Whether a record of the table points to the memo at `block`.
    bool isMemoReferenced(std::uint32_t block) const;
    void resealMovedMemos(std::map<std::size_t, std::string>& memos, std::string_view before, std::string_view after,
                          const MemoCipher& key) const;
    // Every memo of every record, deleted ones too.
    void
    forEachMemo(const std::function<void(std::uint32_t recno, std::string_view record, const Memo& memo)>& visit) const;
    // Writes a copy of the table by `plan` and swaps it in for the live files.
    void swapInCopy(const TableCopyPlan& plan, ProgressReporter& progress);
    // Runs a pack or rewrite; when it fails after its commit point the files
    // this object holds may no longer be the live ones, so it refuses all
    // further work until the table is opened again (which finishes the swap).
    void runSwap(const TableRewriter& rewriter, const std::function<void()>& swap);

    TableFileNames names_;
    TableOptions options_;
    std::unique_ptr<TableFile> table_;
    std::unique_ptr<MemoFile> memo_;
    TableIndexes indexes_;
    TableCursor cursor_;
    MemoSealing sealing_;
    std::string filter_;
    ProgressReceiver progress_;
    Editing editing_ = Editing::None;
    std::string buffer_;
    std::map<std::size_t, std::string> pendingMemos_;
    std::string unusableReason_;
    std::vector<std::string> damage_;
};

}  // namespace dayvell::engine
