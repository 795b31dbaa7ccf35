#pragma once

#include "platform/FileSystem.h"
#include "store/engine/crypto/MemoCipher.h"
#include "store/sync/SyncVersion.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dayvell::sync {

// The files a sync folder holds: one journal per computer, and the key file
// that gives every computer the same salt and cost for the sync key.
struct SyncFolderFiles {
    static constexpr const char* kKeyFileName = "dayvell-sync.key";

    static std::string journalName(ComputerId computer);
    // The journals in the folder, conflict copies a sync service made of one
    // included; its own unfinished files are left out.
    static std::vector<std::filesystem::path> journals(platform::FileSystem& files,
                                                       const std::filesystem::path& folder);
    // Whether `name` is a sync service's conflict copy of one of the diary's files (DAYVELL.*).
    static bool isConflictCopyOfDiary(const std::string& name);
};

// The salt and cost of the sync key, written once by the first computer that
// needs it and read by every other.
struct SyncKeySettings {
    std::string salt;
    engine::MemoCipher::KeyDerivationCost cost{};

    // Reads the key file of `folder`, writing it first when there is none.
    // Throws SyncError naming the file when it cannot be read or written.
    static SyncKeySettings readOrCreate(platform::FileSystem& files, const std::filesystem::path& folder,
                                        engine::MemoCipher::KeyDerivationCost newCost);
};

// The folder named by `path` as a sync folder for the diary in
// `diaryFolder`: absolute, existing, and neither the diary's folder nor
// inside it or around it (a sync service would then copy the diary's own
// files). Throws SyncError saying which.
std::filesystem::path syncFolderToJoin(const std::string& path, const std::filesystem::path& diaryFolder);

}  // namespace dayvell::sync
