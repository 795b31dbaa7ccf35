#include "tools/DiaryLock.h"

#include "store/engine/EngineError.h"
#include "tools/ToolError.h"

namespace dayvell::tools {

DiaryLock::DiaryLock(const DiaryFiles& files)
{
    files.requireDiary();
    try {
        file_ = platform::FileSystem::posix().open(files.table, platform::OpenMode::ReadWrite);
    } catch (const platform::FileError& error) {
        throw ToolError(error.what());
    }
    if (!file_->tryLockExclusive())
        throw ToolError(kDiaryInUseMessage);
    leftovers_ = DiaryLeftovers(files.folder).remove();
}

}  // namespace dayvell::tools
