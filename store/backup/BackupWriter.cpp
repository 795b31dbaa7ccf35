/*
 * Makes a diary's copies: writeBackup makes daily and damaged copies, setDiaryAside keeps the
 * files a restore or repair will replace, and removeBackup deletes a copy. Both writers go through
 * copyInto. It copies each diary file that exists into a hidden ".partial-" folder, flushes the
 * copies together, and only then writes the manifest. The finished folder is then moved to its
 * name and the root is flushed, and the hidden prefixes used here are the ones rotateBackups
 * sweeps.
 */
#include "store/backup/BackupWriter.h"

#include "platform/DiaryFileNames.h"
#include "platform/FileError.h"
#include "platform/NameCase.h"
#include "store/backup/FileCopy.h"
#include "store/backup/Sha256.h"
#include "store/engine/TableFileNames.h"

#include <memory>

namespace dayvell::backup {
namespace {

// Where the copy of the day and kind goes: a free name, or the copy of the same day and kind.
std::filesystem::path targetOf(platform::FileSystem& files, const std::filesystem::path& root, const Day& day,
                               CopyKind kind)
{
    // Tries "base", "base (2)", "base (3)" and so on, stopping at the first free name or at a copy
    // of this same day and kind, which is to be replaced. A folder of the user's, or a copy of
    // another day or kind under the name, is stepped over.
    const std::string base = copyName(day, kind);
    for (int number = 1;; ++number) {
        const std::filesystem::path candidate =
            root / (number == 1 ? base : base + " (" + std::to_string(number) + ")");
        if (!files.status(candidate))
            return candidate;
        BackupManifest manifest;
        if (isCopy(files, candidate, &manifest) && manifest.day == backupName(day) && manifest.kind == kind)
            return candidate;
    }
}

}  // namespace

std::vector<std::string> diaryFileNames()
{
    const engine::TableFileNames table(platform::kDiaryTableName);
    return {table.table.string(), table.memo.string(), table.structuralIndex.string(), platform::kDiarySettingsName,
            platform::kUserDictionaryName};
}

std::string copyName(const Day& day, CopyKind kind)
{
    if (kind == CopyKind::Damaged)
        return backupName(day) + " damaged";
    if (kind == CopyKind::RolledBack)
        return backupName(day) + " rolled back";
    return backupName(day);
}

namespace {

// Copies the diary's files and their manifest into the hidden folder `partial`, every file flushed.
void copyInto(platform::FileSystem& files, const std::filesystem::path& diaryFolder,
              const std::filesystem::path& partial, BackupManifest manifest)
{
    std::vector<std::unique_ptr<platform::File>> copies;
    for (const std::string& file : diaryFileNames()) {
        // The copy and its manifest entry take their name from diaryFileNames, not from the source
        // path found here.
        const std::filesystem::path source = platform::findIgnoringCase(files, diaryFolder / file);
        // A diary file that does not exist is left out of both the copy and its manifest.
        if (!files.exists(source))
            continue;
        Sha256 hash;
        copies.push_back(copyFile(files, source, partial / file, &hash));
        manifest.files.push_back({file, copies.back()->size(), hash.hexDigest()});
    }
    // Every copy is already being written out; the flushes overlap.
    std::vector<platform::File*> open;
    for (const auto& copy : copies)
        open.push_back(copy.get());
    // The manifest is written only after every copy is flushed, so a folder with a manifest
    // already has its files on disk.
    files.syncTogether(open);
    writeManifest(files, partial, manifest);
}

void removeQuietly(platform::FileSystem& files, const std::filesystem::path& partial)
{
    try {
        platform::removeTree(files, partial);
    } catch (...) {
        // The hidden leftover goes at the next rotation.
    }
}

}  // namespace

std::filesystem::path writeBackup(const std::filesystem::path& diaryFolder, const std::filesystem::path& root,
                                  const Day& day, CopyKind kind, platform::FileSystem& files)
{
    platform::createFolders(files, root);
    const std::filesystem::path target = targetOf(files, root, day, kind);
    // The temporary folder is named ".partial-" plus the target's name, so anything a crash leaves
    // behind is removed by rotateBackups.
    const std::filesystem::path partial =
        files.createTemporaryFolder(root / (".partial-" + target.filename().string()));
    try {
        copyInto(files, diaryFolder, partial, {backupName(day), kind, {}});
        if (files.exists(target)) {
            // An existing copy of this day and kind is swapped with the new one, so the name
            // always holds a whole copy. The old copy then sits under the partial name and is
            // removed.
            files.exchange(partial, target);
            files.syncFolder(root);
            platform::removeTree(files, partial);
        } else {
            files.rename(partial, target);
            files.syncFolder(root);
        }
    } catch (...) {
        // On any failure the partial folder is removed without further errors, and the original
        // exception is rethrown.
        removeQuietly(files, partial);
        throw;
    }
    return target;
}

std::filesystem::path setDiaryAside(const std::filesystem::path& diaryFolder, const std::filesystem::path& root,
                                    const std::string& name, const Day& day, platform::FileSystem& files)
{
    platform::createFolders(files, root);
    const std::filesystem::path target = root / name;
    // Unlike writeBackup, an existing name is refused instead of being stepped over or replaced.
    if (files.status(target))
        throw platform::FileError(target.string() + " exists already");
    const std::filesystem::path partial = files.createTemporaryFolder(root / (".partial-" + name));
    try {
        copyInto(files, diaryFolder, partial, {backupName(day), CopyKind::SetAside, {}});
        files.rename(partial, target);
        files.syncFolder(root);
    } catch (...) {
        removeQuietly(files, partial);
        throw;
    }
    return target;
}

void removeBackup(const std::filesystem::path& folder, platform::FileSystem& files)
{
    const std::filesystem::path doomed = folder.parent_path() / (".removing-" + folder.filename().string());
    // The folder is renamed first, so if removal stops partway, what remains sits under a hidden
    // name that the next rotation sweeps. A failed rename or removal throws.
    files.rename(folder, doomed);
    platform::removeTree(files, doomed);
}

}  // namespace dayvell::backup
