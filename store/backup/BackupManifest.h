#pragma once

#include "platform/FileSystem.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dayvell::backup {

// The file inside every copy that lists what the copy holds. It marks the
// folder as a copy made by us: rotation, replacement and restore act only on
// folders whose manifest describes them.
inline constexpr char kManifestName[] = "dayvell-copy.manifest";

// Why a copy was made: the daily copy; a copy of a diary found damaged,
// which is kept beside the good ones and never replaces one; or the files a
// restore or a repair replaced, set aside, which rotation never removes.
enum class CopyKind { Daily, Damaged, SetAside, RolledBack };

struct CopiedFile {
    std::string name;
    std::uint64_t size = 0;
    std::string sha256;  // lower-case hexadecimal
};

struct BackupManifest {
    std::string day;  // YYYY-MM-DD
    CopyKind kind = CopyKind::Daily;
    std::vector<CopiedFile> files;

    std::string text() const;
    // Nothing when the text is not a manifest.
    static std::optional<BackupManifest> parse(std::string_view text);
};

// The folder's manifest; nothing when it has none or one that does not read.
std::optional<BackupManifest> readManifest(platform::FileSystem& files, const std::filesystem::path& folder);

// Whether `folder` is a copy of ours: a manifest that reads, and beside it
// exactly the files it names, of the sizes it gives (the contents are not
// read: see verifyCopy).
bool isCopy(platform::FileSystem& files, const std::filesystem::path& folder, BackupManifest* manifest = nullptr);

// Every way the folder differs from its manifest, a sentence each, by reading
// every byte: a file missing, cut short, grown, changed, or one the manifest
// does not name. Empty for a whole copy.
std::vector<std::string> verifyCopy(platform::FileSystem& files, const std::filesystem::path& folder);

// Writes the manifest into the folder (0600, flushed, the folder flushed).
void writeManifest(platform::FileSystem& files, const std::filesystem::path& folder, const BackupManifest& manifest);

// The SHA-256 of a whole file, in lower-case hexadecimal.
std::string sha256OfFile(platform::FileSystem& files, const std::filesystem::path& path);

}  // namespace dayvell::backup
