/*
 * Replaces a table's files so that a crash at any point can be finished or undone. rewrite() and
 * replaceWith() first put complete copies under the *.new names. They then write a commit marker
 * that names each copy with its size, and rename the memo copy and then the table copy over the
 * live files; finish() removes the marker. recover(), given the locked live table, reads any
 * leftover marker and either completes the renames or sets the copies aside. committed_ records
 * that a marker was written, and recovery_ records what the last recover() did.
 */
#include "store/engine/TableRewriter.h"

#include "store/engine/CounterCheck.h"
#include "store/engine/EngineError.h"
#include "store/engine/memo/MemoFileWriter.h"
#include "store/engine/memo/MemoReference.h"

#include <optional>
#include <sstream>

namespace dayvell::engine {
std::unique_ptr<platform::File> TableRewriter::lockedCopy()
{
    std::unique_ptr<platform::File> file = files_.open(names_.newTable, platform::OpenMode::ReadWrite);
    if (!file->tryLockExclusive())
        throw EngineError(names_.newTable.string() + ": the new copy of the table is locked by another program");
    return file;
}

void TableRewriter::swapIn(const std::filesystem::path& copy, const std::filesystem::path& live)
{
    files_.rename(copy, live);
    files_.syncFolder(names_.folder());
}

void TableRewriter::swapIn(platform::File& copy, const std::filesystem::path& live)
{
    files_.rename(copy, live);
    files_.syncFolder(names_.folder());
}

void TableRewriter::keepPermissions(const std::filesystem::path& live, const std::filesystem::path& copy)
{
    if (const std::optional<unsigned> permissions = files_.permissions(live))
        files_.open(copy, platform::OpenMode::ReadOnly)->setPermissions(*permissions & ~077u);
}

void TableRewriter::removeCopies()
{
    // This runs before the copies are written and again when writing them fails, so a half-written
    // copy does not outlive the attempt.
    files_.remove(names_.newTable);
    files_.remove(names_.newMemo);
}

void TableRewriter::writeCopies(const TableFile& table, const MemoFile* memo, const TableCopyPlan& plan,
                                ProgressReporter& progress)
{
    const TableHeader& header = table.header();
    std::optional<MemoFileWriter> memoCopy;
    // Without a live memo file no memo copy exists, and any memo field that then needs one throws.
    if (memo != nullptr)
        memoCopy.emplace(files_, names_.newMemo, plan.memoHeader.value_or(memo->header()));

    std::string records;
    records.reserve(table.allRecords().size() + plan.appendedRecords.size() * header.recordLength);
    std::uint32_t kept = 0;
    const std::uint32_t count = table.recordCount();
    // Each memo field of `record` points into the copy: to the memo `image` names for it, else to the
    // live record's memo (carried over as the plan converts it), else to none.
    const auto copyRecord = [&](std::uint32_t recno, std::string_view live, const RecordImage* image) {
        std::string record(image != nullptr ? std::string_view(image->record) : live);
        for (std::size_t f = 0; f < header.fields.size(); ++f) {
            if (header.fields[f].type != 'M')
                continue;
            const std::size_t width = header.fields[f].width;
            std::optional<Memo> text;
            const auto named =
                image != nullptr ? image->memos.find(f) : std::map<std::size_t, std::optional<Memo>>::const_iterator();
            if (image != nullptr && named != image->memos.end()) {
                text = named->second;
            } else if (!live.empty()) {
                // A reference that does not parse abandons the whole copy. Block 0 means no memo,
                // so only a nonzero block is read, passed through plan.convertMemo when it is set,
                // and added to the copy.
                const auto block = parseMemoReference(live.substr(header.fieldOffsets[f], width));
                if (!block)
                    throw EngineError(table.path().string() + ": cannot rewrite the table: record " +
                                      std::to_string(recno) + " has an unreadable memo reference in field " +
                                      header.fields[f].name);
                if (*block != 0) {
                    if (!memoCopy)
                        throw EngineError(table.path().string() + ": cannot rewrite the table: it has no memo file");
                    text = memo->read(*block);
                    if (plan.convertMemo)
                        text = plan.convertMemo(recno, live, std::move(*text));
                }
            }
            if (text && !memoCopy)
                throw EngineError(table.path().string() + ": cannot rewrite the table: it has no memo file");
            // Each memo field is repointed into the new memo file, or set to 0. Only the memos
            // that copied records reach are carried over.
            record.replace(header.fieldOffsets[f], width,
                           formatMemoReference(text ? memoCopy->add(text->type, text->data) : 0, width));
        }
        records += record;
        ++kept;
    };
    for (std::uint32_t recno = 1; recno <= count; ++recno) {
        // Dividing by count + 1 keeps an empty table from dividing by zero; for 3 records the
        // reports are 22, 45 and 67.
        progress.report(std::uint64_t(recno) * 90 / (count + 1));
        const auto changed = plan.changedRecords.find(recno);
        // A record the plan replaces is judged deleted by its replacement's first byte, not by the
        // live record.
        const bool deleted = changed != plan.changedRecords.end()
                                 ? changed->second.record[0] == TableHeader::kDeletedMark
                                 : table.isDeleted(recno);
        if (plan.dropDeleted && deleted)
            continue;
        copyRecord(recno, table.record(recno), changed != plan.changedRecords.end() ? &changed->second : nullptr);
    }
    for (const RecordImage& image : plan.appendedRecords)
        copyRecord(kept + 1, {}, &image);
    if (memoCopy)
        memoCopy->finish();
    TableHeader copy = header;
    // The record count is the number actually copied, and the date comes from the clock the
    // rewriter was given.
    copy.recordCount = kept;
    copy.lastUpdate = clock_.today();
    TableFile::writeImage(files_, names_.newTable, copy, records);
    // The copies take the live files' permissions (those of a stricter owner too).
    keepPermissions(table.path(), names_.newTable);
    if (memo != nullptr)
        keepPermissions(memo->path(), names_.newMemo);
}

std::unique_ptr<platform::File> TableRewriter::pack(const TableFile& table, const MemoFile* memo,
                                                    ProgressReporter& progress)
{
    TableCopyPlan plan;
    plan.dropDeleted = true;
    return rewrite(table, memo, plan, progress);
}

std::unique_ptr<platform::File> TableRewriter::rewrite(const TableFile& table, const MemoFile* memo,
                                                       const TableCopyPlan& plan, ProgressReporter& progress)
{
    // Copies from an earlier attempt are removed first. If writing fails they are removed again
    // and the error is rethrown, so the live files stay as they were.
    removeCopies();
    try {
        writeCopies(table, memo, plan, progress);
    } catch (...) {
        removeCopies();
        throw;
    }
    std::unique_ptr<platform::File> copy = lockedCopy();
    // The copies' folder entries reach the disk before the marker that names them.
    files_.syncFolder(names_.folder());
    // From here on a crash rolls forward on the next recover(). An exception from the renames
    // below leaves the marker in place for recover().
    writeMarker(memo != nullptr);
    committed_ = true;

    if (memo != nullptr)
        swapIn(names_.newMemo, names_.memo);
    swapIn(*copy, names_.table);
    return copy;
}

void TableRewriter::finish()
{
    files_.remove(names_.commitMarker);
    files_.syncFolder(names_.folder());
}

// The marker names each copy with its size, one "name size" line each.
void TableRewriter::writeMarker(bool withMemo)
{
    std::string text;
    // The memo line comes first and is left out when there is no memo; each size is read back from
    // the copy on disk, as in "diary.fpt.new 4096" and then "diary.dbf.new 1234".
    for (const auto& [copy, live] :
         {std::pair{names_.newMemo, names_.memo}, std::pair{names_.newTable, names_.table}}) {
        if (copy == names_.newMemo && !withMemo)
            continue;
        text += copy.filename().string() + " " +
                std::to_string(files_.open(copy, platform::OpenMode::ReadOnly)->size()) + "\n";
    }
    // An old marker is removed because the new one is opened with CreateNew; the marker's bytes
    // are synced, then the folder.
    files_.remove(names_.commitMarker);
    const std::unique_ptr<platform::File> marker = files_.open(names_.commitMarker, platform::OpenMode::CreateNew);
    marker->writeAt(0, text);
    marker->sync();
    files_.syncFolder(names_.folder());
}

std::unique_ptr<platform::File> TableRewriter::replaceWith(const std::filesystem::path& table,
                                                           const std::filesystem::path& memo)
{
    removeCopies();
    // The given files are synced in place and renamed to the copy names, and from there they
    // follow the same marker and swap steps as rewrite().
    for (const std::filesystem::path& file : {table, memo}) {
        if (!file.empty())
            files_.open(file, platform::OpenMode::ReadOnly)->sync();
    }
    if (!memo.empty())
        files_.rename(memo, names_.newMemo);
    files_.rename(table, names_.newTable);
    std::unique_ptr<platform::File> copy = lockedCopy();
    files_.syncFolder(names_.folder());
    writeMarker(!memo.empty());
    committed_ = true;

    if (!memo.empty())
        swapIn(names_.newMemo, names_.memo);
    swapIn(*copy, names_.table);
    return copy;
}

// The table at `table` with its memo file `memo` (empty for none) must read
// as a whole: a header that decodes, a record count its file holds, every
// memo reference a block number that lies in the memo file, whole.
std::string TableRewriter::unsoundTable(const std::filesystem::path& table, const std::filesystem::path& memo)
{
    // A FileError anywhere in the check becomes the returned reason; an empty string means the
    // table is sound.
    try {
        const TableFile copy(files_.open(table, platform::OpenMode::ReadOnly), false);
        const TableHeader& header = copy.header();
        std::unique_ptr<MemoFile> memoFile;
        if (header.hasMemoFields()) {
            // A memo file is required only when the header has memo fields.
            if (memo.empty() || !files_.exists(memo))
                return table.filename().string() + " has memo fields, but no memo file goes with it";
            memoFile = std::make_unique<MemoFile>(files_, memo, false);
        }
        for (std::uint32_t recno = 1; recno <= copy.recordCount(); ++recno) {
            for (std::size_t f = 0; f < header.fields.size(); ++f) {
                if (header.fields[f].type == 'M' &&
                    !parseMemoReference(copy.record(recno).substr(header.fieldOffsets[f], header.fields[f].width)))
                    return table.filename().string() + ": record " + std::to_string(recno) +
                           " has a memo reference that is not a block number";
            }
        }
        const std::vector<std::string> disagreements = findCounterDisagreements(copy, memoFile.get());
        if (!disagreements.empty())
            return disagreements.front();
    } catch (const platform::FileError& error) {
        return error.what();
    }
    return {};
}

// The marker names each copy with its size; an empty one (as an older version
// wrote) names nothing, and then the copies that are there are judged by
// their contents alone. A copy already swapped in is found under its live name.
std::string TableRewriter::unsoundCopies()
{
    const std::string text = files_.open(names_.commitMarker, platform::OpenMode::ReadOnly)->readAll();
    std::istringstream lines(text);
    std::string name;
    std::uint64_t size = 0;
    bool namesTable = false;
    // Pairs are read until extraction fails. A failure before the end of the text, such as a size
    // that is not a number, leaves eof() false, and the marker is reported unreadable.
    while (lines >> name >> size) {
        const bool isTable = name == names_.newTable.filename().string();
        if (!isTable && name != names_.newMemo.filename().string())
            return "the commit marker names " + name + ", which is not a copy of this table";
        namesTable = namesTable || isTable;
        const std::filesystem::path copy = isTable ? names_.newTable : names_.newMemo;
        // A copy missing under its *.new name is looked for under its live name, since it may
        // already have been swapped in; its size must still match the marker's.
        const std::filesystem::path present = files_.exists(copy) ? copy : (isTable ? names_.table : names_.memo);
        if (!files_.exists(present))
            return copy.filename().string() + " is missing";
        const std::uint64_t found = files_.open(present, platform::OpenMode::ReadOnly)->size();
        if (found != size)
            return present.filename().string() + " holds " + std::to_string(found) + " bytes, not the " +
                   std::to_string(size) + " the commit marker names";
    }
    if (!lines.eof())
        return "the commit marker cannot be read";
    // An all-blank marker passes here, but a marker that names only the memo copy does not.
    if (!namesTable && text.find_first_not_of(" \n") != std::string::npos)
        return "the commit marker names no copy of the table";
    // Whichever of the copy or the live file exists is checked in full, so a half-swapped pair is
    // judged by the files that would end up live.
    const std::filesystem::path table = files_.exists(names_.newTable) ? names_.newTable : names_.table;
    const std::filesystem::path memo = files_.exists(names_.newMemo) ? names_.newMemo : names_.memo;
    return unsoundTable(table, memo);
}

void TableRewriter::setAside(const std::filesystem::path& copy)
{
    if (!files_.exists(copy))
        return;
    // The names tried are "X.damaged", then "X.damaged-2", "X.damaged-3" and so on, so an earlier
    // set-aside copy is never overwritten.
    std::filesystem::path aside = copy;
    aside += ".damaged";
    for (int n = 2; files_.exists(aside); ++n) {
        aside = copy;
        aside += ".damaged-" + std::to_string(n);
    }
    files_.rename(copy, aside);
    recovery_.keptAside.push_back(aside);
}

std::unique_ptr<platform::File> TableRewriter::recover(std::unique_ptr<platform::File> lockedTable)
{
    recovery_ = {};
    // Without a marker, any *.new file is a leftover from step 1, and it is removed.
    if (!files_.exists(names_.commitMarker)) {
        removeCopies();
        return lockedTable;
    }
    if (!files_.exists(names_.newTable) && !files_.exists(names_.newMemo)) {
        // Both copies were swapped in; only the marker was left to remove.
        finish();
        recovery_.outcome = Recovery::Outcome::Finished;
        return lockedTable;
    }
    if (std::string reason = unsoundCopies(); !reason.empty()) {
        // The copies cannot be trusted: the live table stays, and the copies
        // are kept for whoever wants to look at them.
        recovery_.outcome = Recovery::Outcome::Undone;
        recovery_.reason = std::move(reason);
        setAside(names_.newMemo);
        setAside(names_.newTable);
        finish();
        return lockedTable;
    }
    // Memo first, then table, as in rewrite(). The table copy is locked before its rename, and it
    // replaces lockedTable as the handle that is returned.
    if (files_.exists(names_.newMemo))
        swapIn(names_.newMemo, names_.memo);
    if (files_.exists(names_.newTable)) {
        std::unique_ptr<platform::File> packed = lockedCopy();
        swapIn(*packed, names_.table);
        lockedTable = std::move(packed);
    }
    finish();
    recovery_.outcome = Recovery::Outcome::Finished;
    return lockedTable;
}

}  // namespace dayvell::engine
