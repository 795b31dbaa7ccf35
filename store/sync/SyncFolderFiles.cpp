/*
 * Finds and names the files a sync folder holds, and checks a folder before it is joined. Journals
 * are recognised by name alone and returned sorted. The key file is written once with a fixed
 * big-endian layout, then always read back from disk, so the salt and cost returned are the ones
 * stored there. syncFolderToJoin puts both paths in absolute normal form before comparing them
 * component by component.
 */
#include "store/sync/SyncFolderFiles.h"
#include "platform/FileError.h"

#include "platform/FileReplacement.h"
#include "store/sync/JournalFormat.h"

#include <algorithm>

namespace dayvell::sync {
namespace {

// Every key file starts with these eight bytes; a file that lacks them, or is shorter than
// kKeyFileSize, is refused as damaged.
constexpr std::string_view kKeyMagic{"DVSYNCK\n", 8};
constexpr std::string_view kJournalPrefix = "dayvell-";
constexpr std::string_view kJournalSuffix = ".journal";

// Writes the low `width` bytes of value, most significant first: bigEndian(1, 2) gives the bytes
// 00 01, and bits above width*8 are dropped.
std::string bigEndian(std::uint64_t value, int width)
{
    std::string bytes;
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xff));
    return bytes;
}

std::uint64_t readBigEndian(std::string_view bytes)
{
    std::uint64_t value = 0;
    for (const char c : bytes)
        value = value << 8 | static_cast<unsigned char>(c);
    return value;
}

// True when outer's components all begin inner, so a path lies within itself: outer /a/b holds
// /a/b and /a/b/c but not /a/bc, since components, not characters, are compared.
bool liesWithin(const std::filesystem::path& inner, const std::filesystem::path& outer)
{
    const auto [end, _] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return end == outer.end();
}

// Absolute when that succeeds, the path as given otherwise, then normalised so . and .. go away;
// the root keeps its slash because it has no relative path.
std::filesystem::path resolved(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    std::filesystem::path normal = (error ? path : absolute).lexically_normal();
    if (normal.has_relative_path() && normal.filename().empty())
        normal = normal.parent_path();  // "/a/b/" compares as "/a/b"
    return normal;
}

constexpr std::size_t kKeyFileSize = 8 + 2 + 4 + 4 + engine::MemoCipher::kSaltSize;

}  // namespace

std::string SyncFolderFiles::journalName(ComputerId computer)
{
    return std::string(kJournalPrefix) + computerIdText(computer) + std::string(kJournalSuffix);
}

std::vector<std::filesystem::path> SyncFolderFiles::journals(platform::FileSystem& files,
                                                             const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    for (const std::string& name : files.list(folder)) {
        // The name alone decides, and sorting makes the order independent of how the folder listed
        // its files.
        if (name.starts_with(kJournalPrefix) && name.ends_with(kJournalSuffix))
            found.push_back(folder / name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool SyncFolderFiles::isConflictCopyOfDiary(const std::string& name)
{
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // Case is ignored: a name beginning DAYVELL with CONFLICT anywhere after it counts, so
    // "dayvell.db (conflicted copy)" matches.
    if (!upper.starts_with("DAYVELL"))
        return false;
    return upper.find("CONFLICT") != std::string::npos;
}

SyncKeySettings SyncKeySettings::readOrCreate(platform::FileSystem& files, const std::filesystem::path& folder,
                                              engine::MemoCipher::KeyDerivationCost newCost)
{
    const std::filesystem::path path = folder / SyncFolderFiles::kKeyFileName;
    try {
        // Written only when absent; the memory limit goes down in KiB, so 64 MiB is stored as
        // 65536 and read back times 1024.
        if (!files.exists(path)) {
            std::string bytes(kKeyMagic);
            bytes += bigEndian(1, 2);
            bytes += bigEndian(newCost.opsLimit, 4);
            bytes += bigEndian(newCost.memLimit >> 10, 4);
            bytes += engine::MemoCipher::makeSalt();
            platform::replaceFileContents(files, path, bytes, platform::FileSync::Yes);
        }
        // Read back even when just written, so the file on disk is what decides the salt and cost.
        const std::string bytes = files.open(path, platform::OpenMode::ReadOnly)->readAll();
        const std::string_view view = bytes;
        if (bytes.size() < kKeyFileSize || view.substr(0, 8) != kKeyMagic)
            throw SyncError(path.string() + ": this is not a sync key file of Dayvell, or it is damaged");
        // Version 1 is the only format written here; anything higher is refused rather than read.
        if (readBigEndian(view.substr(8, 2)) > 1)
            throw SyncError(path.string() + ": written by a newer version of Dayvell; update Dayvell on this computer");
        SyncKeySettings settings;
        settings.cost.opsLimit = readBigEndian(view.substr(10, 4));
        settings.cost.memLimit = static_cast<std::size_t>(readBigEndian(view.substr(14, 4))) << 10;
        settings.salt = std::string(view.substr(18, engine::MemoCipher::kSaltSize));
        if (!engine::MemoCipher::isAcceptedCost(settings.cost))
            throw SyncError(path.string() + ": the key cost it names cannot be used; the file is damaged");
        return settings;
    } catch (const platform::FileError& error) {
        throw SyncError(std::string("The sync key file could not be read or written: ") + error.what());
    }
}

std::filesystem::path syncFolderToJoin(const std::string& path, const std::filesystem::path& diaryFolder)
{
    if (path.empty() || !platform::isFolder(platform::FileSystem::posix(), resolved(path)))
        throw SyncError(path + ": no such folder; create it (or let the sync service create it) first");
    const std::filesystem::path folder = resolved(path);
    const std::filesystem::path diary = resolved(diaryFolder);
    // Equal folders already fail here, since liesWithin counts a path as within itself.
    if (liesWithin(diary, folder))
        throw SyncError(folder.string() + " holds the diary's own folder " + diary.string() +
                        ": a sync service would copy the diary's files one by one and lose entries. Choose a folder "
                        "outside the diary's folder.");
    if (liesWithin(folder, diary))
        throw SyncError(folder.string() + " lies inside the diary's folder " + diary.string() +
                        ": choose a folder of its own, outside the diary's folder.");
    return folder;
}

}  // namespace dayvell::sync
