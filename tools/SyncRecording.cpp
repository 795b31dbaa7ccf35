/*
 * Records the diary's changes in its sync folder when one is set: it opens DiaryStorage, sets the
 * given password, opens a DiarySync on the configured folder and calls recordDiary. Every
 * std::exception is caught and printed with advice to run sync later, so the calling command still
 * ends normally.
 */
#include "tools/SyncRecording.h"

#include "privacy/SyncFolderSetting.h"
#include "store/DiaryStorage.h"
#include "store/sync/DiarySync.h"

#include <ostream>

namespace dayvell::tools {

void recordInSyncFolder(const DiaryFiles& files, const ToolContext& context, const engine::Secret& password)
{
    const QString programFolder = QString::fromStdString(files.folder.string());
    const QString folder = SyncFolder(programFolder);
    if (folder.isEmpty())
        return;
    try {
        DiaryStorage storage(programFolder, context.tableOptions);
        // Turned into an exception so that the single handler reports it along with the sync
        // errors.
        if (!storage.OpenDiaryFile())
            throw std::runtime_error(storage.lastError().toStdString());
        storage.setPassword(password);
        sync::SyncOptions options;
        options.syncFolder = folder.toStdString();
        options.keyCost = context.tableOptions.keyCost;
        sync::DiarySync diarySync(storage, programFolder, options);
        diarySync.open(password);
        diarySync.recordDiary();
        context.out << "The changed entries were recorded in the sync folder " << folder.toStdString() << "\n";
    } catch (const std::exception& error) {
        context.err << "The changes could not be recorded in the sync folder (" << error.what()
                    << "); run dayvell-tool sync once it can be reached\n";
    }
}

}  // namespace dayvell::tools
