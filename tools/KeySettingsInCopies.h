#pragma once

#include "store/engine/crypto/EncryptionSettings.h"

#include <filesystem>
#include <vector>

namespace dayvell::tools {

// Key settings of an encrypted diary as a backup copy keeps them, in the
// header of its memo file, and the copy they were found in.
struct CopiedKeySettings {
    engine::EncryptionSettings settings;
    std::filesystem::path copy;
};

// The different key settings the copies in `backupFolders` keep, each once,
// from the newest copy's (by folder name) on. A copy whose memo file is
// missing, plain or damaged is passed over. For a diary whose own memo file
// lost its settings: a password change makes new ones, so the right ones are
// those under which the given password opens the diary's entries.
std::vector<CopiedKeySettings> keySettingsInCopies(const std::vector<std::filesystem::path>& backupFolders);

}  // namespace dayvell::tools
