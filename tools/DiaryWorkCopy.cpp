#include "tools/DiaryWorkCopy.h"

#include "store/backup/FileCopy.h"
#include "store/engine/TableFileNames.h"
#include "tools/ToolError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdio>

namespace dayvell::tools {
namespace {

void syncFile(const std::filesystem::path& file)
{
    engine::PosixFile(file, engine::PosixFile::Mode::ReadWrite).sync();
}

void moveFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw ToolError(from.string() + ": moving to " + to.string() + " failed: " + std::strerror(errno));
}

}  // namespace

DiaryWorkCopy::DiaryWorkCopy(const DiaryFiles& live, const engine::TableOptions& options, Start start) : live_(live)
{
    std::string pattern = (live.folder / ".dayvell-work-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw ToolError(live.folder.string() + ": cannot create a work folder: " + std::strerror(errno));
    folder_ = pattern;
    const DiaryFiles copy(folder_);
    try {
        if (start != Start::Empty) {
            backup::copyFileDurably(live.table, copy.table);
            std::error_code error;
            if (std::filesystem::exists(live.memo, error))
                backup::copyFileDurably(live.memo, copy.memo);
            if (start == Start::Copy && std::filesystem::exists(live.index, error))
                backup::copyFileDurably(live.index, copy.index);
        }
    } catch (const std::exception& error) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        throw ToolError(error.what());
    }
    engine::TableOptions copyOptions = options;
    // The copy is flushed once, when it is committed.
    copyOptions.syncWrites = false;
    storage_ = std::make_unique<DiaryStorage>(QString::fromStdString(folder_.string()), &QDate::currentDate,
                                              copyOptions);
    if (!storage_->OpenDiaryFile()) {
        const std::string why = storage_->lastError().toStdString();
        storage_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        throw ToolError("cannot open a copy of the diary: " + why);
    }
}

DiaryWorkCopy::~DiaryWorkCopy()
{
    storage_.reset();
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

void DiaryWorkCopy::commit()
{
    storage_->DiaryTable().flush();
    storage_.reset();
    const DiaryFiles copy(folder_);
    const engine::TableFileNames names(live_.table);
    for (const auto& file : {copy.table, copy.memo, copy.index})
        syncFile(file);

    moveFile(copy.memo, names.newMemo);
    moveFile(copy.table, names.newTable);
    // The new table is locked before it takes the diary's name, so that the
    // program cannot open it half way.
    engine::PosixFile newTable(names.newTable, engine::PosixFile::Mode::ReadWrite);
    newTable.tryLockExclusive();
    engine::syncFolder(live_.folder);
    engine::PosixFile marker(names.commitMarker, engine::PosixFile::Mode::CreateOrTruncate);
    marker.sync();
    marker.close();
    engine::syncFolder(live_.folder);
    committed_ = true;

    moveFile(names.newMemo, names.memo);
    newTable.renameTo(names.table);
    moveFile(copy.index, live_.index);
    std::filesystem::remove(names.commitMarker);
    engine::syncFolder(live_.folder);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace dayvell::tools
