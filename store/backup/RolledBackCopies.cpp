/*
 * Finds the table and memo files a rewrite left beside the diary under a ".damaged" mark and moves
 * them into the backup root as rolled-back copies. setAsidePairs groups the files by mark.
 * rolledBackFiles only lists them, while keepRolledBackFiles copies each group through keepPair
 * into a new folder and only then deletes the originals. Each group gets a folder name not yet in
 * use, so earlier rolled-back copies are never replaced.
 */
#include "store/backup/RolledBackCopies.h"

#include "platform/DiaryFileNames.h"
#include "store/backup/BackupManifest.h"
#include "store/backup/BackupWriter.h"
#include "store/backup/FileCopy.h"
#include "store/backup/Sha256.h"
#include "store/engine/TableFileNames.h"

#include <algorithm>
#include <memory>
#include <string>

namespace dayvell::backup {
namespace {

// The marks the rewrite puts after a copy's name when it sets it aside.
const std::string kFirstMark = ".damaged";
// A numbered mark is ".damaged-" followed by one or more digits.
const std::string kNumberedMark = ".damaged-";

// One rewrite's files, set aside under one mark: the table's copy and the memo file's.
struct SetAsidePair {
    std::filesystem::path table;
    std::filesystem::path memo;
};

std::vector<SetAsidePair> setAsidePairs(const std::filesystem::path& diaryFolder, platform::FileSystem& files)
{
    const engine::TableFileNames names = engine::TableFileNames::find(files, diaryFolder / platform::kDiaryTableName);
    std::vector<std::string> marks;
    const std::string newTable = names.newTable.filename().string();
    const std::string newMemo = names.newMemo.filename().string();
    for (const std::string& name : files.list(diaryFolder)) {
        for (const std::string& base : {newTable, newMemo}) {
            // The name must be longer than the base and begin with it; whatever follows the base
            // is the mark.
            if (name.size() <= base.size() || name.compare(0, base.size(), base) != 0)
                continue;
            const std::string mark = name.substr(base.size());
            // ".damaged-12" counts as numbered, while ".damaged-" alone or ".damaged-1a" does not,
            // and such names are ignored.
            const bool numbered = mark.rfind(kNumberedMark, 0) == 0 && mark.size() > kNumberedMark.size() &&
                                  mark.find_first_not_of("0123456789", kNumberedMark.size()) == std::string::npos;
            // A mark seen on both the table and the memo is recorded only once.
            if ((mark == kFirstMark || numbered) && std::find(marks.begin(), marks.end(), mark) == marks.end())
                marks.push_back(mark);
        }
    }
    // Marks sort as text, so ".damaged" comes first and ".damaged-10" comes before ".damaged-2".
    std::sort(marks.begin(), marks.end());
    std::vector<SetAsidePair> pairs;
    for (const std::string& mark : marks) {
        SetAsidePair pair;
        // Either path stays empty when only one of the two files carries the mark.
        if (files.exists(diaryFolder / (newTable + mark)))
            pair.table = diaryFolder / (newTable + mark);
        if (files.exists(diaryFolder / (newMemo + mark)))
            pair.memo = diaryFolder / (newMemo + mark);
        pairs.push_back(pair);
    }
    return pairs;
}

std::filesystem::path freeName(platform::FileSystem& files, const std::filesystem::path& root, const Day& day)
{
    // Unlike targetOf, every existing folder is stepped over, so each group lands in a new "<day>
    // rolled back", "(2)", "(3)"... folder.
    const std::string base = copyName(day, CopyKind::RolledBack);
    for (int number = 1;; ++number) {
        const std::filesystem::path candidate =
            root / (number == 1 ? base : base + " (" + std::to_string(number) + ")");
        if (!files.status(candidate))
            return candidate;
    }
}

std::filesystem::path keepPair(const SetAsidePair& pair, const std::filesystem::path& root, const Day& day,
                               platform::FileSystem& files)
{
    const engine::TableFileNames diaryNames(platform::kDiaryTableName);
    const std::filesystem::path target = freeName(files, root, day);
    const std::filesystem::path partial =
        files.createTemporaryFolder(root / (".partial-" + target.filename().string()));
    try {
        BackupManifest manifest{backupName(day), CopyKind::RolledBack, {}};
        std::vector<std::unique_ptr<platform::File>> copies;
        // Files are stored under the diary's own table and memo names; an empty source is skipped.
        for (const auto& [source, name] :
             {std::pair{pair.table, diaryNames.table.string()}, std::pair{pair.memo, diaryNames.memo.string()}}) {
            if (source.empty())
                continue;
            Sha256 hash;
            copies.push_back(copyFile(files, source, partial / name, &hash));
            manifest.files.push_back({name, copies.back()->size(), hash.hexDigest()});
        }
        std::vector<platform::File*> open;
        for (const auto& copy : copies)
            open.push_back(copy.get());
        // The copies are flushed before the manifest is written, as writeBackup does.
        files.syncTogether(open);
        writeManifest(files, partial, manifest);
        files.rename(partial, target);
        files.syncFolder(root);
    } catch (...) {
        try {
            // The partial folder is removed with errors ignored, and the original exception is
            // rethrown.
            platform::removeTree(files, partial);
        } catch (...) {
            // The hidden leftover goes at the next rotation.
        }
        throw;
    }
    return target;
}

}  // namespace

std::vector<std::filesystem::path> rolledBackFiles(const std::filesystem::path& diaryFolder,
                                                   platform::FileSystem& files)
{
    std::vector<std::filesystem::path> found;
    for (const SetAsidePair& pair : setAsidePairs(diaryFolder, files)) {
        for (const std::filesystem::path& file : {pair.table, pair.memo}) {
            if (!file.empty())
                found.push_back(file);
        }
    }
    return found;
}

std::vector<std::filesystem::path> keepRolledBackFiles(const std::filesystem::path& diaryFolder,
                                                       const std::filesystem::path& root, const Day& day,
                                                       platform::FileSystem& files)
{
    std::vector<std::filesystem::path> kept;
    const std::vector<SetAsidePair> pairs = setAsidePairs(diaryFolder, files);
    // With nothing set aside, the backup root is not even created.
    if (pairs.empty())
        return kept;
    platform::createFolders(files, root);
    for (const SetAsidePair& pair : pairs) {
        // Originals are removed only after keepPair has moved their flushed copy into place. If
        // keepPair throws, this group and the later ones stay beside the diary, while earlier
        // groups have already been moved.
        kept.push_back(keepPair(pair, root, day, files));
        for (const std::filesystem::path& file : {pair.table, pair.memo}) {
            if (!file.empty())
                files.remove(file);
        }
        // The folder is flushed after each group, so that group's removals reach the disk before
        // the next group starts.
        files.syncFolder(diaryFolder);
    }
    return kept;
}

}  // namespace dayvell::backup
