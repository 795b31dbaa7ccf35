#include "tools/DiarySwap.h"

#include "store/engine/PosixFile.h"
#include "store/engine/TableFileNames.h"
#include "tools/ToolError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dayvell::tools {
namespace {

void moveFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw ToolError(from.string() + ": moving to " + to.string() + " failed: " + std::strerror(errno));
}

}  // namespace

void swapInDiaryFiles(const DiaryFiles& staged, const DiaryFiles& live)
{
    const engine::TableFileNames names(live.table);
    std::error_code error;
    const bool hasIndex = std::filesystem::exists(staged.index, error);
    for (const auto& file : {staged.table, staged.memo})
        engine::PosixFile(file, engine::PosixFile::Mode::ReadWrite).sync();
    if (hasIndex)
        engine::PosixFile(staged.index, engine::PosixFile::Mode::ReadWrite).sync();

    moveFile(staged.memo, names.newMemo);
    moveFile(staged.table, names.newTable);
    engine::PosixFile newTable(names.newTable, engine::PosixFile::Mode::ReadWrite);
    newTable.tryLockExclusive();
    engine::syncFolder(live.folder);
    engine::PosixFile marker(names.commitMarker, engine::PosixFile::Mode::CreateOrTruncate);
    marker.sync();
    marker.close();
    engine::syncFolder(live.folder);

    moveFile(names.newMemo, names.memo);
    newTable.renameTo(names.table);
    if (hasIndex)
        moveFile(staged.index, live.index);
    else
        std::filesystem::remove(live.index, error);
    std::filesystem::remove(names.commitMarker);
    engine::syncFolder(live.folder);
}

}  // namespace dayvell::tools
