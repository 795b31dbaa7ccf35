#include "tools/DiaryLock.h"

#include "store/engine/EngineError.h"
#include "tools/ToolError.h"

namespace dayvell::tools {

DiaryLock::DiaryLock(const DiaryFiles& files)
{
    files.requireDiary();
    try {
        file_ = engine::io::FileSystem::posix().open(files.table, engine::io::OpenMode::ReadWrite);
    } catch (const engine::EngineError& error) {
        throw ToolError(error.what());
    }
    if (!file_->tryLockExclusive())
        throw ToolError(kDiaryInUseMessage);
}

}  // namespace dayvell::tools
