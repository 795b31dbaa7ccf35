#pragma once

#include "tools/DiaryReader.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dayvell::tools {

// A diary whose entries are plain is guarded only by the password DV.INI
// holds. When DV.INI is missing or cannot be read, while the newest backup
// copy that keeps a DV.INI holds a password there, that guard was lost, not
// lifted: the line saying so and which copy holds it. Nothing otherwise, and
// nothing for an encrypted diary (its entries keep their own key) or a
// DV.INI that says no password (cleared on purpose).
std::optional<std::string> lostPasswordNotice(const DiaryReader& reader,
                                              const std::vector<std::filesystem::path>& backupFolders);

}  // namespace dayvell::tools
