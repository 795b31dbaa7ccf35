#include "tools/DiaryLock.h"

#include "store/engine/EngineError.h"
#include "store/engine/TableIndexes.h"
#include "store/engine/dbf/TableFile.h"
#include "store/engine/memo/MemoFileWriter.h"
#include "tools/ToolError.h"

#include <ostream>

namespace dayvell::tools {
namespace {

// A rolled forward pack renumbered the records: the index is brought in step
// as the program would at its next open. A failure leaves that to the program.
void bringIndexInStep(const DiaryFiles& files)
{
    platform::FileSystem& disk = platform::FileSystem::posix();
    if (!disk.exists(files.structuralIndex))
        return;
    try {
        const engine::TableFile table(disk.open(files.table, platform::OpenMode::ReadOnly), true);
        engine::TableIndexes indexes(disk, true);
        indexes.open(files.structuralIndex, table);
        indexes.writeChanged();
    } catch (const platform::FileError&) {
    }
}

// The staged files in place of the live ones; returns the new table, locked.
std::unique_ptr<platform::File> replaceDiaryFiles(const DiaryFiles& staged, const DiaryFiles& live)
{
    platform::FileSystem& disk = platform::FileSystem::posix();
    engine::TableRewriter rewriter(disk, live);
    std::unique_ptr<platform::File> table =
        rewriter.replaceWith(staged.table, disk.exists(staged.memo) ? staged.memo : std::filesystem::path());
    // The index goes in last: should a crash come first, the program finds
    // the old one out of step and builds it again.
    if (disk.exists(staged.structuralIndex)) {
        disk.open(staged.structuralIndex, platform::OpenMode::ReadOnly)->sync();
        disk.rename(staged.structuralIndex, live.structuralIndex);
    } else {
        disk.remove(live.structuralIndex);
    }
    disk.syncFolder(live.folder);
    rewriter.finish();
    return table;
}

}  // namespace

DiaryLock::DiaryLock(const DiaryFiles& files) : files_(files)
{
    files.requireDiary();
    try {
        file_ = engine::openLockedTableFile(platform::FileSystem::posix(), files.table);
    } catch (const engine::EngineError&) {
        throw ToolError(kDiaryInUseMessage);
    } catch (const platform::FileError& error) {
        throw ToolError(error.what());
    }
    recoverAndClean();
}

DiaryLock::DiaryLock(const DiaryFiles& files, std::unique_ptr<platform::File> lockedTable)
    : files_(files), file_(std::move(lockedTable))
{
    recoverAndClean();
}

std::unique_ptr<DiaryLock> DiaryLock::onEmptyFolder(const DiaryFiles& files)
{
    platform::FileSystem& disk = platform::FileSystem::posix();
    std::unique_ptr<platform::File> table;
    try {
        table = disk.open(files.table, platform::OpenMode::CreateNew);
    } catch (const platform::FileError& error) {
        if (disk.status(files.table))
            throw ToolError("a diary table appeared in " + files.folder.string() +
                            " meanwhile (is Dayvell starting there?); nothing was changed");
        throw ToolError(error.what());
    }
    // The program locks before it reads: should it open the new name before
    // this lock is taken, it holds an empty file that it cannot read, and
    // this command stops.
    if (!table->tryLockExclusive())
        throw ToolError(kDiaryInUseMessage);
    std::vector<std::filesystem::path> created{files.table};
    try {
        const engine::TableHeader header =
            engine::TableHeader::forNewTable(files.table, {{"DATE", 'C', 8, 0}, {"ENTRY", 'M', 10, 0}});
        table->writeAt(0, header.encode() + std::string(1, engine::TableHeader::kEndOfFile));
        table->sync();
        // A memo file without its table still holds every text: it is kept.
        if (!disk.status(files.memo)) {
            engine::MemoFileWriter(disk, files.memo, engine::MemoFileHeader::forNewFile()).finish();
            created.push_back(files.memo);
        }
        disk.syncFolder(files.folder);
    } catch (const platform::FileError& error) {
        for (const std::filesystem::path& file : created)
            disk.remove(file);
        throw ToolError(std::string("could not start a diary in ") + files.folder.string() + ": " + error.what());
    }
    std::unique_ptr<DiaryLock> lock(new DiaryLock(DiaryFiles(files.folder), std::move(table)));
    lock->created_ = std::move(created);
    return lock;
}

void DiaryLock::removeWhatWasCreated()
{
    platform::FileSystem& disk = platform::FileSystem::posix();
    if (created_.empty() || !file_ || !file_->isStillNamed() || disk.exists(files_.commitMarker))
        return;
    for (const std::filesystem::path& file : created_)
        disk.remove(file);
    disk.syncFolder(files_.folder);
    created_.clear();
}

void DiaryLock::recoverAndClean()
{
    engine::TableRewriter rewriter(platform::FileSystem::posix(), files_);
    try {
        file_ = rewriter.recover(std::move(file_));
    } catch (const platform::FileError& error) {
        throw ToolError(std::string("an interrupted rewrite of the diary could not be finished: ") + error.what());
    }
    recovery_ = rewriter.recovery();
    if (recovery_.outcome == engine::TableRewriter::Recovery::Outcome::Finished)
        bringIndexInStep(files_);
    leftovers_ = DiaryLeftovers(files_.folder).remove();
}

void DiaryLock::reportRecovery(std::ostream& out) const
{
    using Outcome = engine::TableRewriter::Recovery::Outcome;
    if (recovery_.outcome == Outcome::Finished) {
        out << "An interrupted rewrite of the diary (a rebuild, a password change or a replacement) was finished "
               "first.\n";
    } else if (recovery_.outcome == Outcome::Undone) {
        out << "An interrupted rewrite of the diary was undone, since its new files cannot be used ("
            << recovery_.reason << "); the diary's files were kept";
        for (const auto& aside : recovery_.keptAside)
            out << (&aside == &recovery_.keptAside.front() ? "; the new files are kept as " : ", ")
                << aside.filename().string();
        out << ".\n";
    }
}

void DiaryLock::replaceDiary(const DiaryFiles& staged)
{
    file_ = replaceDiaryFiles(staged, files_);
}

}  // namespace dayvell::tools
