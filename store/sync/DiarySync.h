#pragma once

#include "store/DiaryStorage.h"
#include "store/engine/crypto/Secret.h"
#include "store/sync/DiarySyncTarget.h"
#include "store/sync/SyncExchange.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace dayvell::sync {

// An open diary joined to a sync folder: every save of the diary is recorded
// in this computer's journal before it is written, and exchanges apply the
// other computers' journals through the diary's own save.
class DiarySync {
public:
    // `options.syncFolder` names the folder; the state file and computer name
    // are filled in for the diary's folder when left empty.
    DiarySync(DiaryStorage& storage, const QString& programFolder, SyncOptions options);
    ~DiarySync();
    DiarySync(const DiarySync&) = delete;
    DiarySync& operator=(const DiarySync&) = delete;

    // Opens the exchange with the diary's password (empty for none) and starts
    // recording saves. Throws SyncError.
    void open(const engine::Secret& password);
    ExchangeReport exchange(const std::function<bool(const std::string&)>& mustWait = {});
    ExchangeReport join();
    void recordDiary();
    void changePassword(const engine::Secret& newPassword);
    SyncExchange& exchanger() { return *exchange_; }

    // The computer's name as other computers show it.
    static std::string computerName();

private:
    DiaryStorage& storage_;
    SyncOptions options_;
    std::unique_ptr<SyncExchange> exchange_;
    DiarySyncTarget target_;
};

// A warning when the diary folder itself lies inside a folder a sync service
// keeps (its marker folder or file above it, or conflict copies of the diary's
// files beside it), naming the remedy; empty when none is seen.
std::string diaryFolderSyncWarning(platform::FileSystem& files, const std::filesystem::path& diaryFolder);

}  // namespace dayvell::sync
