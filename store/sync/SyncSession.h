#pragma once

#include "store/DiaryStorage.h"
#include "store/sync/DiarySync.h"

#include <QDate>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace dayvell::sync {

// The sync folder as the program uses it while it runs: the exchange of the
// open diary, a watch on the other computers' journals (told once their
// changes settle), and a line that says when the last exchange happened and
// with how many computers, or what went wrong. When an exchange may run is
// the window's to decide; a failure never throws from here but goes into
// the line, since the diary itself stays usable.
class SyncSession : public QObject {
    Q_OBJECT

public:
    // How long the folder must stay still before folderChanged is told.
    static constexpr int kSettleMilliseconds = 400;

    // `options` give the state file, the computer's name and the sync key's
    // cost (all filled in as the tool does when left empty); the folder comes
    // with start or join.
    SyncSession(DiaryStorage& storage, QString programFolder, SyncOptions options = {});
    ~SyncSession() override;

    // Starts exchanging through `folder`, with the password of an encrypted
    // diary (empty for none). False, with the reason in statusText(), when
    // the folder cannot be used.
    bool start(const std::filesystem::path& folder, const engine::Secret& password);
    // Joins `folder` with entries on both sides: nothing of either is lost.
    // Throws SyncError when the folder cannot be used.
    ExchangeReport join(const std::filesystem::path& folder, const engine::Secret& password);
    // Stops recording saves and watching; the folder stays as it is.
    void stop();
    bool active() const { return diarySync_ != nullptr; }
    const std::filesystem::path& folder() const { return folder_; }

    // Applies what the other computers wrote; dates for which `mustWait` is
    // true are left for a later exchange.
    ExchangeReport exchange(const std::function<bool(const QDate&)>& mustWait = {});
    // Seals this computer's journal under the diary's new password (empty:
    // none). A failure goes into the line.
    void changePassword(const engine::Secret& newPassword);

    // "Synchronised at 14:03 with 1 other computer", or the problem.
    const QString& statusText() const { return status_; }

signals:
    // A journal of the sync folder arrived or grew, and has been still for a moment.
    void folderChanged();
    void statusChanged(const QString& text);

private:
    void open(const std::filesystem::path& folder, const engine::Secret& password);
    void watchJournals();
    void report(const ExchangeReport& report);
    void setStatus(const QString& text);

    DiaryStorage& storage_;
    QString programFolder_;
    SyncOptions options_;
    std::filesystem::path folder_;
    std::unique_ptr<DiarySync> diarySync_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    QString status_;
};

}  // namespace dayvell::sync
