#include "tools/DiaryWorkCopy.h"

#include "platform/FileSystem.h"
#include "store/backup/FileCopy.h"
#include "tools/ToolError.h"

namespace dayvell::tools {
namespace {

void removeQuietly(const std::filesystem::path& folder)
{
    try {
        platform::removeTree(platform::FileSystem::posix(), folder);
    } catch (const std::exception&) {
    }
}

}  // namespace

DiaryWorkCopy::DiaryWorkCopy(DiaryLock& lock, const engine::TableOptions& options, Start start) : lock_(lock)
{
    const DiaryFiles& live = lock.files();
    platform::FileSystem& files = platform::FileSystem::posix();
    try {
        folder_ = files.createTemporaryFolder(live.folder / ".dayvell-work");
    } catch (const std::exception& error) {
        throw ToolError(std::string("cannot create a work folder: ") + error.what());
    }
    const DiaryFiles copy(folder_);
    try {
        if (start != Start::Empty) {
            backup::copyFileDurably(live.table, copy.table);
            if (files.exists(live.memo))
                backup::copyFileDurably(live.memo, copy.memo);
            if (start == Start::Copy && files.exists(live.structuralIndex))
                backup::copyFileDurably(live.structuralIndex, copy.structuralIndex);
        }
    } catch (const std::exception& error) {
        removeQuietly(folder_);
        throw ToolError(error.what());
    }
    engine::TableOptions copyOptions = options;
    // The copy is flushed once, when it is committed.
    copyOptions.syncWrites = false;
    storage_ = std::make_unique<DiaryStorage>(QString::fromStdString(folder_.string()), copyOptions);
    if (!storage_->OpenDiaryFile()) {
        const std::string why = storage_->lastError().toStdString();
        storage_.reset();
        removeQuietly(folder_);
        throw ToolError("cannot open a copy of the diary: " + why);
    }
}

DiaryWorkCopy::~DiaryWorkCopy()
{
    storage_.reset();
    removeQuietly(folder_);
}

void DiaryWorkCopy::commit()
{
    storage_->DiaryTable().flush();
    storage_.reset();
    lock_.replaceDiary(DiaryFiles(folder_));
}

}  // namespace dayvell::tools
