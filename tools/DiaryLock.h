#pragma once

#include "platform/FileSystem.h"
#include "tools/DiaryFiles.h"

#include <memory>

namespace dayvell::tools {

// The table's exclusive lock, held for as long as this object lives, so that
// the program cannot open the diary while a command reads or replaces it.
// Raises ToolError kDiaryInUseMessage while the program has the diary open.
class DiaryLock {
public:
    explicit DiaryLock(const DiaryFiles& files);

private:
    std::unique_ptr<platform::File> file_;
};

}  // namespace dayvell::tools
