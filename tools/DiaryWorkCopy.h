#pragma once

#include "store/DiaryStorage.h"
#include "store/engine/crypto/EncryptionSettings.h"
#include "tools/DiaryFiles.h"
#include "tools/DiaryLock.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace dayvell::tools {

// A copy of the diary that a command changes freely and then puts in place
// of the diary in one step, so that a failure part way leaves the diary as
// it was. The copy lives in a hidden folder inside the diary folder and is
// removed when this object goes. Works under the diary's lock, which the
// caller holds throughout.
class DiaryWorkCopy {
public:
    enum class Start {
        Copy,  // the diary's table, memo and index files
        CopyWithoutIndex,  // the table and memo; the index is built anew
        Empty,  // a new empty diary
    };

    // An empty copy of an encrypted diary (`sealedUnder`: the diary's key
    // settings) keeps the diary's key, so that copies of the key settings
    // made before (backups) still open what is written into it.
    DiaryWorkCopy(DiaryLock& lock, const engine::TableOptions& options, Start start = Start::Copy,
                  const std::optional<engine::EncryptionSettings>& sealedUnder = std::nullopt);
    ~DiaryWorkCopy();
    DiaryWorkCopy(const DiaryWorkCopy&) = delete;
    DiaryWorkCopy& operator=(const DiaryWorkCopy&) = delete;

    DiaryStorage& storage() { return *storage_; }
    const std::filesystem::path& folder() const { return folder_; }

    // Writes the copy's index and swaps the copy in for the diary (DiaryLock::replaceDiary).
    void commit();

private:
    DiaryLock& lock_;
    std::filesystem::path folder_;
    std::unique_ptr<DiaryStorage> storage_;
};

}  // namespace dayvell::tools
