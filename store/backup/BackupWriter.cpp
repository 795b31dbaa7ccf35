#include "store/backup/BackupWriter.h"

#include "platform/NameCase.h"
#include "store/DiaryFileNames.h"
#include "store/backup/FileCopy.h"
#include "store/engine/TableFileNames.h"

#include <memory>

namespace dayvell::backup {

std::vector<std::string> diaryFileNames()
{
    const engine::TableFileNames table(kDiaryTableName);
    return {table.table.string(), table.memo.string(), table.structuralIndex.string(), kDiarySettingsName};
}

std::filesystem::path writeBackup(const std::filesystem::path& diaryFolder, const std::filesystem::path& root,
                                  const std::string& name, platform::FileSystem& files)
{
    platform::createFolders(files, root);
    const std::filesystem::path partial = files.createTemporaryFolder(root / (".partial-" + name));
    const std::filesystem::path target = root / name;
    try {
        // The copy takes the usual names, whatever case the diary's files have.
        const engine::TableFileNames found = engine::TableFileNames::find(files, diaryFolder / kDiaryTableName);
        const std::vector<std::string> names = diaryFileNames();
        const std::filesystem::path sources[] = {found.table, found.memo, found.structuralIndex,
                                                 platform::findIgnoringCase(files, diaryFolder / names[3])};
        std::vector<std::unique_ptr<platform::File>> copies;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (files.exists(sources[i]))
                copies.push_back(copyFile(files, sources[i], partial / names[i]));
        }
        // Every copy is already being written out; the flushes overlap.
        std::vector<platform::File*> open;
        for (const auto& copy : copies)
            open.push_back(copy.get());
        files.syncTogether(open);
        files.syncFolder(partial);
        if (files.exists(target)) {
            files.exchange(partial, target);
            files.syncFolder(root);
            platform::removeTree(files, partial);
        } else {
            files.rename(partial, target);
            files.syncFolder(root);
        }
    } catch (...) {
        try {
            platform::removeTree(files, partial);
        } catch (...) {
            // The hidden leftover goes at the next rotation.
        }
        throw;
    }
    return target;
}

void removeBackup(const std::filesystem::path& folder, platform::FileSystem& files)
{
    const std::filesystem::path doomed = folder.parent_path() / (".removing-" + folder.filename().string());
    files.rename(folder, doomed);
    platform::removeTree(files, doomed);
}

}  // namespace dayvell::backup
