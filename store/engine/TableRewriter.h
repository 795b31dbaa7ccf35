#pragma once

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "store/engine/ProgressReporter.h"
#include "store/engine/TableFileNames.h"
#include "store/engine/dbf/TableFile.h"
#include "store/engine/memo/MemoFile.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dayvell::engine {

// A record a rewritten copy holds in place of a live one, or appends: its
// bytes, and the memo of each memo field it names by index (nothing: no
// memo); a memo field not named keeps the live record's memo.
struct RecordImage {
    std::string record;
    std::map<std::size_t, std::optional<Memo>> memos;
};

// What a rewritten copy of a table changes.
struct TableCopyPlan {
    // Leave out the records marked deleted (a pack); otherwise every record
    // keeps its number.
    bool dropDeleted = false;
    // The head of the memo copy, with its table-wide data; the live one's when empty.
    std::optional<MemoFileHeader> memoHeader;
    // The memo the copy keeps for a memo of record `recno` (its bytes in
    // `record`); the memo as it is when empty. May throw to abandon the copy.
    std::function<Memo(std::uint32_t recno, std::string_view record, Memo memo)> convertMemo;
    // Records put in place of the live ones, by number, and records added after the last.
    std::map<std::uint32_t, RecordImage> changedRecords;
    std::vector<RecordImage> appendedRecords;
};

// Rewriting swaps whole files, in an order that survives a crash at any point:
//  1. the copies are written as *.new beside the live files and flushed;
//  2. the folder is flushed, then the commit marker, naming each copy with its
//     size, is created and flushed: from now on the new files win;
//  3. the memo copy, then the table copy are renamed over the live files;
//  4. (after the caller rebuilt the index) the marker is removed.
// A table opened while the marker exists is rolled forward (step 3 finished)
// only when every copy it names is there, whole and sound (its header, its
// record count, its memo references); else the rewrite is rolled back and
// the copies are kept aside, never swapped over a good table. One opened
// without the marker gets stray *.new files removed, keeping the old files.
class TableRewriter {
public:
    // The copies are dated by `clock`.
    TableRewriter(platform::FileSystem& files, const TableFileNames& names,
                  const platform::Clock& clock = platform::systemClock())
        : files_(files), names_(names), clock_(clock)
    {}

    // Steps 1 to 3 for a pack: records marked deleted are dropped and their
    // memos, with every memo block no record points to, are left behind.
    std::unique_ptr<platform::File> pack(const TableFile& table, const MemoFile* memo, ProgressReporter& progress);
    // Steps 1 to 3 for any copy; unused memo blocks are always left behind.
    // Reports 0 to 90 while copying. Returns the new table file, locked before
    // it took the table's name so that no other program can slip in. On
    // failure before step 2 the live files are untouched.
    std::unique_ptr<platform::File> rewrite(const TableFile& table, const MemoFile* memo, const TableCopyPlan& plan,
                                            ProgressReporter& progress);
    // Steps 1 to 3 for copies written elsewhere (a repaired, restored or
    // imported diary): `table` and `memo` (empty for none), complete and on
    // the same file system, are flushed, take the copies' names and are
    // swapped in. Returns the new table file, locked. The caller puts the
    // index in place, then calls finish().
    std::unique_ptr<platform::File> replaceWith(const std::filesystem::path& table, const std::filesystem::path& memo);
    // Step 4.
    void finish();
    // Whether step 2 was reached: from then on the live files may already be
    // the new ones, whatever the caller still has open.
    bool committed() const { return committed_; }

    // Finishes or discards a rewrite a crash interrupted. `lockedTable` is the
    // locked live table file; returns the file to use from now on (the rolled
    // forward copy, locked, or `lockedTable` itself).
    std::unique_ptr<platform::File> recover(std::unique_ptr<platform::File> lockedTable);

    // What the last recover() found.
    struct Recovery {
        enum class Outcome {
            None,  // no rewrite was under way
            Finished,  // the new files are in place
            Undone,  // the old files were kept; the copies are kept aside
        };
        Outcome outcome = Outcome::None;
        std::string reason;  // why an undone rewrite was not finished
        std::vector<std::filesystem::path> keptAside;
    };
    const Recovery& recovery() const { return recovery_; }

private:
    void writeCopies(const TableFile& table, const MemoFile* memo, const TableCopyPlan& plan,
                     ProgressReporter& progress);
    void removeCopies();
    void writeMarker(bool withMemo);
    // Why the copies the marker names may not replace the live files; empty when they may.
    std::string unsoundCopies();
    std::string unsoundTable(const std::filesystem::path& table, const std::filesystem::path& memo);
    void setAside(const std::filesystem::path& copy);
    void keepPermissions(const std::filesystem::path& live, const std::filesystem::path& copy);
    std::unique_ptr<platform::File> lockedCopy();
    void swapIn(const std::filesystem::path& copy, const std::filesystem::path& live);
    void swapIn(platform::File& copy, const std::filesystem::path& live);

    platform::FileSystem& files_;
    TableFileNames names_;
    const platform::Clock& clock_;
    bool committed_ = false;
    Recovery recovery_;
};

}  // namespace dayvell::engine
