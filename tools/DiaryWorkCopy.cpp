#include "tools/DiaryWorkCopy.h"

#include "store/backup/FileCopy.h"
#include "tools/DiarySwap.h"
#include "tools/ToolError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdio>

namespace dayvell::tools {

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
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void DiaryWorkCopy::commit()
{
    storage_->DiaryTable().flush();
    storage_.reset();
    swapInDiaryFiles(DiaryFiles(folder_), live_);
}

}  // namespace dayvell::tools
