/*
 * Connects the diary storage to a sync exchange. The constructor fills in a default state file and
 * computer name, then builds the SyncExchange. open opens the exchange with the password and
 * installs a change recorder that passes each day's change, its text or nullopt, on to the
 * exchange; the destructor removes that recorder. The other methods forward to the exchange, with
 * target_ built over the same storage. diaryFolderSyncWarning checks whether a sync service keeps
 * the diary folder itself alike.
 */
#include "store/sync/DiarySync.h"

#include "store/sync/KeptApartText.h"
#include "store/sync/SyncFolderFiles.h"
#include "store/sync/SyncState.h"

#include <QSysInfo>

namespace dayvell::sync {

DiarySync::DiarySync(DiaryStorage& storage, const QString& programFolder, SyncOptions options)
    : storage_(storage), options_(std::move(options)), target_(storage)
{
    if (options_.stateFile.empty())
        options_.stateFile = SyncState::fileFor(SyncState::defaultStateHome(), programFolder.toStdString());
    if (options_.computerName.empty())
        options_.computerName = computerName();
    // The exchange is built only after options_ is complete, since it receives the filled-in
    // options.
    exchange_ = std::make_unique<SyncExchange>(options_, composeKeptApart);
}

DiarySync::~DiarySync()
{
    // The recorder captures `this`, so clearing it keeps the storage from calling into a destroyed
    // object.
    storage_.setChangeRecorder({});
}

std::string DiarySync::computerName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? std::string("another computer") : name.toStdString();
}

void DiarySync::open(const engine::Secret& password)
{
    exchange_->open(password.view());
    // The recorder is installed only after the exchange opened, so a failed open leaves none
    // behind.
    storage_.setChangeRecorder([this](const QString& dateKey, const std::optional<QByteArray>& rtf) {
        exchange_->recordChange(dateKey.toStdString(),
                                rtf ? std::optional<std::string>(rtf->toStdString()) : std::nullopt);
    });
}

ExchangeReport DiarySync::exchange(const std::function<bool(const std::string&)>& mustWait)
{
    ExchangeReport report = exchange_->exchange(target_, mustWait);
    // A compaction check runs after every exchange. The report is taken before it, so the report
    // describes the exchange only.
    exchange_->compactWhenLarge();
    return report;
}

ExchangeReport DiarySync::join()
{
    return exchange_->join(target_);
}

void DiarySync::recordDiary()
{
    exchange_->recordDiary(target_);
}

void DiarySync::changePassword(const engine::Secret& newPassword)
{
    exchange_->changePassword(newPassword.view());
}

std::string diaryFolderSyncWarning(platform::FileSystem& files, const std::filesystem::path& diaryFolder)
{
    // A conflict copy lying directly in the diary folder is reported before any marker is looked
    // for.
    for (const std::string& name : files.list(diaryFolder)) {
        if (SyncFolderFiles::isConflictCopyOfDiary(name))
            return "The diary folder " + diaryFolder.string() + " holds " + name +
                   ", a sync service's conflict copy of the diary's files: the diary folder is kept alike by a sync "
                   "service, which can lose entries. Move the diary out of the synced folder and share a sync folder "
                   "instead (Utilities, Sync Folder...).";
    }
    static const char* const kMarkers[] = {".stfolder",          ".dropbox",          ".dropbox.cache",
                                           ".nextcloudsync.log", ".owncloudsync.log", ".sync_journal.db"};
    // Walks from the absolute, normalized folder up to the root, looking in each folder for a file
    // a sync service leaves there.
    for (std::filesystem::path folder = std::filesystem::absolute(diaryFolder).lexically_normal(); !folder.empty();
         folder = folder.parent_path()) {
        for (const char* marker : kMarkers) {
            if (files.exists(folder / marker))
                return "The diary folder " + diaryFolder.string() + " lies inside " + folder.string() +
                       ", a folder a sync service keeps alike (" + marker +
                       "): a sync service copying the diary's files one by one can lose entries. Move the diary "
                       "out of the synced folder and share a sync folder instead (Utilities, Sync Folder...).";
        }
        // At the root, parent_path returns the same path, so the loop would never end without
        // this.
        if (folder == folder.parent_path())
            break;
    }
    // An empty string means no warning.
    return {};
}

}  // namespace dayvell::sync
