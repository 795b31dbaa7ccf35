#pragma once

#include "store/engine/crypto/EncryptionSettings.h"
#include "store/engine/memo/MemoFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dayvell::tools {

// Entry texts found in the memo file whose records, and so whose dates, were
// lost: written as a diary of their own in `folder` (created), one entry per
// text under numbered placeholder dates from kFirstPlaceholderDate on, in the
// order found. Sealed texts are stored sealed as they were, under the
// diary's key settings, so that no entry is ever written in plain form; they
// stay bound to the dates they had. Returns the placeholder date keys.
std::vector<std::string> writeRecoveredEntries(const std::filesystem::path& folder,
                                               const std::vector<engine::Memo>& texts,
                                               const std::optional<engine::EncryptionSettings>& encryption);

inline constexpr char kFirstPlaceholderDate[] = "1900-01-01";

}  // namespace dayvell::tools
