/*
 * Decides whether to warn that a diary with plain entries lost the password its DV.INI held.
 * Nothing is returned at once for an encrypted diary, for lost key settings, or when the diary's
 * own DV.INI loads, even one holding no password. Otherwise the backup copies holding a DV.INI are
 * taken, greatest name first, and the first one that loads decides. An empty password there gives
 * no notice; any other gives the notice naming that copy.
 */
#include "tools/PasswordInCopies.h"

#include "platform/FileSystem.h"
#include "privacy/PasswordPreferences.h"

#include <algorithm>

namespace dayvell::tools {
namespace {

// What the DV.INI of `folder` holds; nothing when it is missing or cannot be read.
std::optional<StoredPassword> storedPasswordIn(const std::filesystem::path& folder)
{
    if (!platform::FileSystem::posix().exists(folder / "DV.INI"))
        return std::nullopt;
    try {
        return PasswordPreferences(QString::fromStdString(folder.string())).LoadPreferences();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> lostPasswordNotice(const DiaryReader& reader,
                                              const std::vector<std::filesystem::path>& backupFolders)
{
    if (reader.isEncrypted() || reader.keySettingsLost() || storedPasswordIn(reader.files().folder))
        return std::nullopt;
    platform::FileSystem& disk = platform::FileSystem::posix();
    std::vector<std::filesystem::path> copies;
    for (const std::filesystem::path& folder : backupFolders) {
        for (const std::string& name : disk.list(folder)) {
            // Only existence is checked here; a copy whose DV.INI then fails to load is skipped in
            // the loop below.
            if (!name.empty() && name[0] != '.' && disk.exists(folder / name / "DV.INI"))
                copies.push_back(folder / name);
        }
    }
    // Dated names sort by their day: the newest copy tells what the diary last had.
    std::sort(copies.begin(), copies.end(),
              [](const auto& a, const auto& b) { return a.filename().string() > b.filename().string(); });
    for (const std::filesystem::path& copy : copies) {
        const std::optional<StoredPassword> stored = storedPasswordIn(copy);
        if (!stored)
            continue;
        if (stored->isEmpty())
            return std::nullopt;
        return "missing or cannot be read, so the diary, whose entries are plain, opens without its "
               "password; the copy in " +
               copy.string() +
               " holds it: put that copy's DV.INI back to guard the diary again (the next unlock encrypts it)";
    }
    return std::nullopt;
}

}  // namespace dayvell::tools
