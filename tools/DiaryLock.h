#pragma once

#include "platform/FileSystem.h"
#include "store/DiaryLeftovers.h"
#include "tools/DiaryFiles.h"

#include <memory>

namespace dayvell::tools {

// The table's exclusive lock, held for as long as this object lives, so that
// the program cannot open the diary while a command reads or replaces it.
// Raises ToolError kDiaryInUseMessage while the program has the diary open.
// Once the lock is held, what killed runs left behind is removed (see
// DiaryLeftovers): no other run can be using it.
class DiaryLock {
public:
    explicit DiaryLock(const DiaryFiles& files);

    const DiaryLeftovers::Cleanup& leftovers() const { return leftovers_; }

private:
    std::unique_ptr<platform::File> file_;
    DiaryLeftovers::Cleanup leftovers_;
};

}  // namespace dayvell::tools
