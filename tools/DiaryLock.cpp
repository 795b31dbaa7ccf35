#include "tools/DiaryLock.h"

#include "store/engine/EngineError.h"
#include "tools/ToolError.h"

namespace dayvell::tools {

DiaryLock::DiaryLock(const DiaryFiles& files)
{
    files.requireDiary();
    try {
        file_ = engine::PosixFile(files.table, engine::PosixFile::Mode::ReadWrite);
        if (!file_.tryLockExclusive())
            throw ToolError(kDiaryInUseMessage);
    } catch (const engine::EngineError& error) {
        throw ToolError(error.what());
    }
}

void DiaryLock::refuseIfInUse(const DiaryFiles& files)
{
    const DiaryLock probe(files);
}

}  // namespace dayvell::tools
