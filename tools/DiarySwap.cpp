/*
 * Moves staged diary files in place of the live ones, using the engine's TableFileNames. Every
 * staged file is synced first. Then the table and memo take their new-file names, and the new
 * table is locked before the commit marker is made durable. Only after that are the live files
 * replaced, the index moved or removed, and the marker deleted.
 */
#include "tools/DiarySwap.h"

#include "platform/FileSystem.h"

namespace dayvell::tools {

void swapInDiaryFiles(const DiaryFiles& staged, const DiaryFiles& live)
{
    platform::FileSystem& files = platform::FileSystem::posix();
    const engine::TableFileNames& names = live;
    const bool hasIndex = files.exists(staged.structuralIndex);
    for (const auto& file : {staged.table, staged.memo})
        files.open(file, platform::OpenMode::ReadOnly)->sync();
    if (hasIndex)
        files.open(staged.structuralIndex, platform::OpenMode::ReadOnly)->sync();

    files.rename(staged.memo, names.newMemo);
    files.rename(staged.table, names.newTable);
    const auto newTable = files.open(names.newTable, platform::OpenMode::ReadWrite);
    newTable->tryLockExclusive();
    files.syncFolder(live.folder);
    files.open(names.commitMarker, platform::OpenMode::OpenOrCreate)->sync();
    // This folder sync makes the marker durable before any live file is replaced.
    files.syncFolder(live.folder);

    files.rename(names.newMemo, names.memo);
    // Renamed through the open, locked handle, so the lock stays on the table under its final
    // name.
    files.rename(*newTable, names.table);
    if (hasIndex)
        files.rename(staged.structuralIndex, live.structuralIndex);
    else
        files.remove(live.structuralIndex);
    files.remove(names.commitMarker);
    files.syncFolder(live.folder);
}

}  // namespace dayvell::tools
