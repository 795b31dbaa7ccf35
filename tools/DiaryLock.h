#pragma once

#include "store/engine/PosixFile.h"
#include "tools/DiaryFiles.h"

namespace dayvell::tools {

// The table's exclusive lock, held for as long as this object lives, so that
// the program cannot open the diary while a command reads or replaces it.
// Raises ToolError kDiaryInUseMessage while the program has the diary open.
class DiaryLock {
public:
    explicit DiaryLock(const DiaryFiles& files);

    // For commands that open the table through the engine, which takes the
    // lock itself: refuses a diary in use and holds nothing.
    static void refuseIfInUse(const DiaryFiles& files);

private:
    engine::PosixFile file_;
};

}  // namespace dayvell::tools
