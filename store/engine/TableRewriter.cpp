#include "store/engine/TableRewriter.h"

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
    files_.remove(names_.newTable);
    files_.remove(names_.newMemo);
}

void TableRewriter::writeCopies(const TableFile& table, const MemoFile* memo, const TableCopyPlan& plan,
                                ProgressReporter& progress)
{
    const TableHeader& header = table.header();
    std::optional<MemoFileWriter> memoCopy;
    if (memo != nullptr)
        memoCopy.emplace(files_, names_.newMemo, plan.memoHeader.value_or(memo->header()));

    std::string records;
    records.reserve(table.allRecords().size());
    std::uint32_t kept = 0;
    const std::uint32_t count = table.recordCount();
    for (std::uint32_t recno = 1; recno <= count; ++recno) {
        progress.report(std::uint64_t(recno) * 90 / (count + 1));
        if (plan.dropDeleted && table.isDeleted(recno))
            continue;
        const std::string_view live = table.record(recno);
        std::string record(live);
        for (std::size_t f = 0; f < header.fields.size(); ++f) {
            if (header.fields[f].type != 'M')
                continue;
            const std::size_t width = header.fields[f].width;
            const auto block = parseMemoReference(std::string_view(record).substr(header.fieldOffsets[f], width));
            if (!block)
                throw EngineError(table.path().string() + ": cannot rewrite the table: record " +
                                  std::to_string(recno) + " has an unreadable memo reference in field " +
                                  header.fields[f].name);
            if (*block == 0)
                continue;
            if (!memoCopy)
                throw EngineError(table.path().string() + ": cannot rewrite the table: it has no memo file");
            Memo text = memo->read(*block);
            if (plan.convertMemo)
                text = plan.convertMemo(recno, live, std::move(text));
            record.replace(header.fieldOffsets[f], width,
                           formatMemoReference(memoCopy->add(text.type, text.data), width));
        }
        records += record;
        ++kept;
    }
    if (memoCopy)
        memoCopy->finish();
    TableHeader copy = header;
    copy.recordCount = kept;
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
    for (const auto& [copy, live] :
         {std::pair{names_.newMemo, names_.memo}, std::pair{names_.newTable, names_.table}}) {
        if (copy == names_.newMemo && !withMemo)
            continue;
        text += copy.filename().string() + " " +
                std::to_string(files_.open(copy, platform::OpenMode::ReadOnly)->size()) + "\n";
    }
    files_.remove(names_.commitMarker);
    const std::unique_ptr<platform::File> marker = files_.open(names_.commitMarker, platform::OpenMode::CreateNew);
    marker->writeAt(0, text);
    marker->sync();
    files_.syncFolder(names_.folder());
}

// Whether every copy the marker names is there and whole: under its copy
// name, or already swapped in under its live name. An empty marker (as an
// older version wrote) names nothing.
bool TableRewriter::copiesComplete()
{
    std::istringstream lines(files_.open(names_.commitMarker, platform::OpenMode::ReadOnly)->readAll());
    std::string name;
    std::uint64_t size = 0;
    while (lines >> name >> size) {
        const std::filesystem::path copy = names_.folder() / name;
        std::filesystem::path live = copy;
        live.replace_extension();
        const std::filesystem::path present = files_.exists(copy) ? copy : live;
        if (!files_.exists(present) || files_.open(present, platform::OpenMode::ReadOnly)->size() != size)
            return false;
    }
    return lines.eof();
}

std::unique_ptr<platform::File> TableRewriter::recover(std::unique_ptr<platform::File> lockedTable)
{
    if (!files_.exists(names_.commitMarker)) {
        removeCopies();
        return lockedTable;
    }
    if (!copiesComplete()) {
        // The marker reached the disk, but a copy it names did not: the live
        // files were never touched, so the rewrite is undone.
        removeCopies();
        finish();
        return lockedTable;
    }
    if (files_.exists(names_.newMemo))
        swapIn(names_.newMemo, names_.memo);
    if (files_.exists(names_.newTable)) {
        std::unique_ptr<platform::File> packed = lockedCopy();
        swapIn(*packed, names_.table);
        lockedTable = std::move(packed);
    }
    finish();
    return lockedTable;
}

}  // namespace dayvell::engine
