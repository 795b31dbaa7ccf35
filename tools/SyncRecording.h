#pragma once

#include "tools/DiaryFiles.h"
#include "tools/ToolContext.h"

#include <string>

namespace dayvell::tools {

// After a command changed the diary's entries (import, repair, restore):
// when the diary has a sync folder, records each changed entry there as a
// change of this computer, so that the others follow it. A failure is
// reported on the error stream and leaves the diary as the command left it;
// the next `dayvell-tool sync` or open of the program tries again.
void recordInSyncFolder(const DiaryFiles& files, const ToolContext& context, const engine::Secret& password);

}  // namespace dayvell::tools
