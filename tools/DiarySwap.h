#pragma once

#include "tools/DiaryFiles.h"

namespace dayvell::tools {

// Puts complete, flushed diary files of `staged` (a folder on the same file
// system) in place of the diary's, in the engine's crash-safe order: the new
// table and memo files beside the live ones, the commit marker, the renames,
// the index. A crash at any point leaves the old diary or, at its next
// opening, the new one. The new table is locked before it takes the diary's
// name, so that the program cannot open it half way.
void swapInDiaryFiles(const DiaryFiles& staged, const DiaryFiles& live);

}  // namespace dayvell::tools
