/*
 * Lists each folder one level inside the given backup folders, orders them by name, greatest
 * first, and reads the key settings held in the header of each copy's memo file. keySettingsOf
 * turns every failure into nothing: a missing memo file, a file shorter than a header, or a throw
 * while reading or decoding. So a damaged copy is skipped and the scan goes on. Each set of
 * settings is kept once, paired with the first copy in sort order that holds it.
 */
#include "tools/KeySettingsInCopies.h"

#include "platform/FileSystem.h"
#include "store/engine/memo/MemoFileHeader.h"
#include "tools/DiaryFiles.h"

#include <algorithm>

namespace dayvell::tools {
namespace {

std::optional<engine::EncryptionSettings> keySettingsOf(const std::filesystem::path& copy)
{
    platform::FileSystem& disk = platform::FileSystem::posix();
    try {
        const DiaryFiles files(copy);
        if (!disk.exists(files.memo))
            return std::nullopt;
        const std::unique_ptr<platform::File> memo = disk.open(files.memo, platform::OpenMode::ReadOnly);
        // The buffer is a whole header; a shorter memo file has no header to read, so the copy is
        // passed over before readAt.
        std::string head(engine::MemoFileHeader::kSize, '\0');
        if (memo->size() < head.size())
            return std::nullopt;
        memo->readAt(0, head.data(), head.size());
        // Only bytes 8 on are asked for, as for the diary's own memo file.
        engine::MemoFileHeader header;
        header.reserved = head.substr(8);
        return engine::EncryptionSettings::readFrom(header, files.memo);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool sameSettings(const engine::EncryptionSettings& a, const engine::EncryptionSettings& b)
{
    // Two settings count as one set when salt, cost and key check are all equal.
    return a.salt == b.salt && a.cost == b.cost && a.keyCheck == b.keyCheck;
}

}  // namespace

std::vector<CopiedKeySettings> keySettingsInCopies(const std::vector<std::filesystem::path>& backupFolders)
{
    platform::FileSystem& disk = platform::FileSystem::posix();
    std::vector<std::filesystem::path> copies;
    for (const std::filesystem::path& folder : backupFolders) {
        for (const std::string& name : disk.list(folder)) {
            // The empty-name test guards name[0]; dot-named entries and non-folders are skipped.
            if (!name.empty() && name[0] != '.' && platform::isFolder(disk, folder / name))
                copies.push_back(folder / name);
        }
    }
    // Dated names sort by their day; the repair and restore folders by theirs.
    std::sort(copies.begin(), copies.end(),
              [](const auto& a, const auto& b) { return a.filename().string() > b.filename().string(); });
    std::vector<CopiedKeySettings> found;
    for (const std::filesystem::path& copy : copies) {
        const std::optional<engine::EncryptionSettings> settings = keySettingsOf(copy);
        if (!settings)
            continue;
        // Copies come in sort order, so for copies "copy-2" and "copy-1" holding the same
        // settings, only "copy-2" is kept.
        const bool known = std::any_of(found.begin(), found.end(), [&](const CopiedKeySettings& other) {
            return sameSettings(other.settings, *settings);
        });
        if (!known)
            found.push_back({*settings, copy});
    }
    return found;
}

}  // namespace dayvell::tools
