/*
 * Drives one DiarySync for the window: start or join builds and opens it, a directory and file
 * watcher feeds a single-shot timer that tells folderChanged once events stop, and exchange and
 * changePassword call through while it exists. Every public path turns exceptions into the status
 * line except join, which stops and rethrows.
 */
#include "store/sync/SyncSession.h"

#include "store/sync/JournalFormat.h"
#include "store/sync/SyncFolderFiles.h"

#include <QTime>

namespace dayvell::sync {
namespace {

QString text(const std::string& bytes)
{
    return QString::fromStdString(bytes);
}

}  // namespace

SyncSession::SyncSession(DiaryStorage& storage, QString programFolder, SyncOptions options)
    : storage_(storage), programFolder_(std::move(programFolder)), options_(std::move(options))
{
    // Each watcher event restarts the timer, so folderChanged fires once, 400 ms after the last
    // event of a burst of writes.
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, &SyncSession::folderChanged);
    // A new journal shows up as a directory change; watchJournals adds it to the watch before the
    // timer restarts.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        watchJournals();
        settle_.start();
    });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
        // A journal replaced by a rename leaves the watch; it is taken up again.
        watchJournals();
        settle_.start();
    });
}

SyncSession::~SyncSession() = default;

void SyncSession::open(const std::filesystem::path& folder, const engine::Secret& password)
{
    // The old exchange and watch go first; the new one is assigned only after its open succeeds,
    // so a throw leaves the session inactive.
    stop();
    SyncOptions options = options_;
    options.syncFolder = folder;
    auto diarySync = std::make_unique<DiarySync>(storage_, programFolder_, options);
    diarySync->open(password);
    diarySync_ = std::move(diarySync);
    folder_ = folder;
    watchJournals();
}

bool SyncSession::start(const std::filesystem::path& folder, const engine::Secret& password)
{
    try {
        open(folder, password);
        return true;
    } catch (const std::exception& error) {
        // stop clears the line too, so the reason is set after it.
        stop();
        setStatus(QStringLiteral("Not synchronised: %1").arg(text(error.what())));
        return false;
    }
}

ExchangeReport SyncSession::join(const std::filesystem::path& folder, const engine::Secret& password)
{
    try {
        open(folder, password);
        ExchangeReport joined = diarySync_->join();
        report(joined);
        return joined;
    } catch (...) {
        stop();
        throw;
    }
}

void SyncSession::stop()
{
    diarySync_.reset();
    folder_.clear();
    settle_.stop();
    if (const QStringList watched = watcher_.files() + watcher_.directories(); !watched.isEmpty())
        watcher_.removePaths(watched);
    setStatus({});
}

void SyncSession::watchJournals()
{
    if (!diarySync_)
        return;
    const QString folder = text(folder_.string());
    if (!watcher_.directories().contains(folder))
        watcher_.addPath(folder);
    // This computer's own journal is left out of the watch, so its own appends raise no
    // fileChanged.
    const std::filesystem::path own = diarySync_->exchanger().journalPath();
    try {
        for (const std::filesystem::path& journal : SyncFolderFiles::journals(platform::FileSystem::posix(), folder_)) {
            const QString path = text(journal.string());
            if (journal != own && !watcher_.files().contains(path))
                watcher_.addPath(path);
        }
    } catch (const std::exception& error) {
        setStatus(QStringLiteral("Not synchronised: %1").arg(text(error.what())));
    }
}

ExchangeReport SyncSession::exchange(const std::function<bool(const QDate&)>& mustWait)
{
    if (!diarySync_)
        return {};
    try {
        ExchangeReport done = diarySync_->exchange([&mustWait](const std::string& dateKey) {
            // An empty mustWait never holds a date back; keys are read as eight digits of year,
            // month and day.
            return mustWait && mustWait(QDate::fromString(text(dateKey), QStringLiteral("yyyyMMdd")));
        });
        report(done);
        return done;
    } catch (const std::exception& error) {
        setStatus(QStringLiteral("Not synchronised: %1").arg(text(error.what())));
        ExchangeReport failed;
        failed.problems.push_back(error.what());
        return failed;
    }
}

void SyncSession::changePassword(const engine::Secret& newPassword)
{
    if (!diarySync_)
        return;
    try {
        diarySync_->changePassword(newPassword);
    } catch (const std::exception& error) {
        setStatus(QStringLiteral("Not synchronised: %1").arg(text(error.what())));
    }
}

void SyncSession::report(const ExchangeReport& report)
{
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    // computers counts this one too: 3 gives "with 2 other computers", while 1 or 0 gives the
    // message for none.
    const int others = report.computers - 1;
    QString line =
        others <= 0
            ? QStringLiteral("Synchronised at %1; no other computer has written to the sync folder yet").arg(time)
            : QStringLiteral("Synchronised at %1 with %2 other computer%3")
                  .arg(time)
                  .arg(others)
                  .arg(others == 1 ? QString() : QStringLiteral("s"));
    if (!report.waiting.empty())
        line += QStringLiteral("; a change from another computer waits until this page is saved");
    // Only the first problem is quoted: three problems give it plus " (and 2 more)".
    if (!report.problems.empty()) {
        line += QStringLiteral(". %1").arg(text(report.problems.front()));
        if (report.problems.size() > 1)
            line += QStringLiteral(" (and %1 more)").arg(report.problems.size() - 1);
    }
    setStatus(line);
}

void SyncSession::setStatus(const QString& line)
{
    // An unchanged line emits nothing, so statusChanged fires only on real changes.
    if (line == status_)
        return;
    status_ = line;
    emit statusChanged(status_);
}

}  // namespace dayvell::sync
