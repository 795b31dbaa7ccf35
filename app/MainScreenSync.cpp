/*
 * Connects the main window to a sync session that exchanges diary entries with other computers
 * through a shared folder. openSyncSession makes the session once, startSync starts it with the
 * folder SyncFolder reports and the table's password, and every exchange runs through Synchronise,
 * which the session's folderChanged signal also calls. Synchronise waits while the diary is hidden
 * and puts itself off while a modal dialog is open, using one single-shot timer guarded by
 * syncRetryArmed_. After each exchange the shown page is reloaded if its date was stored, and
 * entries kept apart are reported. The Sync Folder menu joins, shows or leaves the folder.
 */
#include "app/TMainScreen.h"

#include "app/ErrorReportingApplication.h"
#include "app/MessageBoxes.h"
#include "app/PasswordProtection.h"
#include "app/WindowPlacement.h"
#include "privacy/SyncFolderSetting.h"
#include "store/DiaryStorage.h"
#include "store/sync/DiarySync.h"
#include "store/sync/SyncFolderFiles.h"
#include "store/sync/SyncSession.h"
#include "widgets/TextButton.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace dayvell {
namespace {

// How long an exchange that a dialog held up waits before it is tried again.
constexpr int kRetryMilliseconds = 1000;

// Turns "yyyyMMdd" keys into "MM/dd/yyyy" dates joined by ", ", so "20240305" gives "03/05/2024";
// a key that does not parse gives an invalid date and so an empty item.
QString datesText(const std::vector<std::string>& dateKeys)
{
    QStringList dates;
    for (const std::string& key : dateKeys)
        dates << QDate::fromString(QString::fromStdString(key), QStringLiteral("yyyyMMdd"))
                     .toString(QStringLiteral("MM/dd/yyyy"));
    return dates.join(QStringLiteral(", "));
}

}  // namespace

void TMainScreen::buildSyncStatus()
{
    // The label takes the whole bar (stretch 1); the bar stays hidden until showSyncStatus is
    // given some text.
    syncStatus_ = new QLabel(this);
    syncStatus_->setObjectName(QStringLiteral("SyncStatus"));
    syncStatus_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(syncStatus_, 1);
    statusBar()->hide();
}

void TMainScreen::showSyncStatus(const QString& text)
{
    syncStatus_->setText(text);
    syncStatus_->setToolTip(text);
    // Empty text hides the bar, and the minimum size is worked out again because the bar's
    // visibility changes the height the window needs.
    statusBar()->setVisible(!text.isEmpty());
    setMinimumSize(smallestWholeSize());
}

QString TMainScreen::SyncStatusText() const
{
    return syncStatus_->text();
}

bool TMainScreen::pageHasUnsavedTyping() const
{
    // A visible Save button is taken as the sign that the page holds typing not yet saved.
    return saveButton_->isVisible();
}

// The password the table holds: the window keeps no copy of its own.
engine::Secret TMainScreen::syncPassword() const
{
    const PasswordProtection* protection = tableProtection();
    DiaryStorage* diary = tableOpen_ ? store_->syncedDiary() : nullptr;
    // An empty Secret unless the table is open, its protection is present and encrypted, and a
    // synced diary exists.
    return protection && protection->isEncrypted() && diary ? diary->password() : engine::Secret();
}

// Told at open, once a run: a sync service copying the diary's files one by one loses entries.
void TMainScreen::warnOfSyncedDiaryFolder()
{
    const std::string warning =
        sync::diaryFolderSyncWarning(platform::FileSystem::posix(), QDir::cleanPath(programFolder_).toStdString());
    // An empty warning means there is nothing to tell.
    if (warning.empty())
        return;
    // The queued call posts the box to the event loop, so it appears only after the caller has
    // returned.
    QMetaObject::invokeMethod(
        this, [text = QString::fromStdString(warning)] { ShowInformation(text); }, Qt::QueuedConnection);
}

void TMainScreen::openSyncSession()
{
    // A session, once made, is reused; stopping it keeps the object.
    if (sync_)
        return;
    DiaryStorage* diary = tableOpen_ ? store_->syncedDiary() : nullptr;
    if (!diary)
        throw std::runtime_error("This diary cannot be kept alike on several computers.");
    // A sync key made here costs what the table's own key costs.
    sync::SyncOptions options;
    options.keyCost = diary->tableOptions().keyCost;
    sync_ = std::make_unique<sync::SyncSession>(*diary, programFolder_, options);
    // Status changes go to the bar; a folder change runs Synchronise inside RunReportingErrors, so
    // an exception is reported rather than escaping the signal.
    connect(sync_.get(), &sync::SyncSession::statusChanged, this, &TMainScreen::showSyncStatus);
    connect(sync_.get(), &sync::SyncSession::folderChanged, this,
            [this] { RunReportingErrors([this] { Synchronise(); }); });
}

// At open, and at the unlock of a covered page: the folder DV.INI names is
// taken up, or the exchange that waited for the unlock runs.
void TMainScreen::startSync()
{
    // No sync for a closed, read-only or hidden diary, nor for one with no synced diary.
    if (!tableOpen_ || readOnly_ || DiaryHidden() || !store_->syncedDiary())
        return;
    // An active session only needs an exchange, which also runs the exchange held back by the
    // unlock.
    if (sync_ && sync_->active()) {
        Synchronise();
        return;
    }
    QString folder;
    // An error while reading the setting is reported, and the folder stays empty, so nothing
    // starts.
    RunReportingErrors([this, &folder] { folder = SyncFolder(programFolder_); });
    if (folder.isEmpty())
        return;
    openSyncSession();
    // The first exchange runs only when start reports success.
    if (sync_->start(folder.toStdString(), syncPassword()))
        Synchronise();
}

void TMainScreen::Synchronise()
{
    if (!sync_ || !sync_->active() || !tableOpen_)
        return;
    // Behind the password panel nothing is written: the unlock synchronises.
    if (DiaryHidden())
        return;
    // During a dialog the table may be walked or its indexes closed.
    if (QApplication::activeModalWidget()) {
        // However often Synchronise is called during a dialog, only one retry timer is pending;
        // the flag is cleared before the retry, so a dialog still open arms it again.
        if (!syncRetryArmed_) {
            syncRetryArmed_ = true;
            QTimer::singleShot(kRetryMilliseconds, this, [this] {
                syncRetryArmed_ = false;
                RunReportingErrors([this] { Synchronise(); });
            });
        }
        return;
    }
    const bool typing = pageHasUnsavedTyping();
    const QDate shown = diaryDate_;
    const sync::ExchangeReport report =
        sync_->exchange([typing, shown](const QDate& date) { return typing && date == shown; });
    const std::string shownKey = DiaryStorage::DateKey(shown).toStdString();
    // When the shown date was among those stored, the page is reloaded from the table so it shows
    // the exchanged text, and the change buttons are hidden.
    if (std::find(report.stored.begin(), report.stored.end(), shownKey) != report.stored.end()) {
        FindDateRecord();
        LoadRichText();
        showChangedButtons(false);
    }
    if (!report.keptApart.empty())
        ShowInformation(QStringLiteral("Two computers wrote the entry of %1 without seeing each other's text. "
                                       "Both texts are kept: the newer first, the other below \"Also written on\".")
                            .arg(datesText(report.keptApart)));
}

void TMainScreen::syncPasswordChanged()
{
    // Only an active session takes the new password.
    if (sync_ && sync_->active())
        sync_->changePassword(syncPassword());
}

void TMainScreen::joinSyncFolder(const QString& folder)
{
    if (readOnly_)
        throw std::runtime_error("The diary is damaged and open read-only; repair it before it joins a sync folder.");
    openSyncSession();
    // Typing on the page is saved before the join, so the exchange sees it.
    SaveButtonClick();
    const std::filesystem::path chosen = sync::syncFolderToJoin(folder.toStdString(), programFolder_.toStdString());
    const sync::ExchangeReport report = sync_->join(chosen, syncPassword());
    // The setting is written only after join returns, so a join that throws leaves the old folder
    // set.
    SetSyncFolder(programFolder_, QString::fromStdString(chosen.string()));
    FindDateRecord();
    LoadRichText();
    showChangedButtons(false);
    // With one entry the text reads "1 entry was brought in."; with three, "3 entries were brought
    // in."
    const std::size_t brought = report.stored.size();
    QString told = QStringLiteral("The diary now exchanges its entries with your other computers through %1. %2")
                       .arg(QString::fromStdString(chosen.string()),
                            brought == 1 ? QStringLiteral("1 entry was brought in.")
                                         : QStringLiteral("%1 entries were brought in.").arg(brought));
    if (!report.keptApart.empty())
        told += QStringLiteral(" Entries written on both sides are both kept: %1.").arg(datesText(report.keptApart));
    // Each problem the join met follows after a blank line.
    for (const std::string& problem : report.problems)
        told += QStringLiteral("\n\n") + QString::fromStdString(problem);
    ShowInformation(told);
}

void TMainScreen::leaveSyncFolder()
{
    // The setting is cleared first, then the session is stopped; the session object itself stays.
    SetSyncFolder(programFolder_, {});
    if (sync_)
        sync_->stop();
}

void TMainScreen::mnuSynchroniseNowClick()
{
    if (!sync_ || !sync_->active()) {
        startSync();
        // startSync may leave no session, when no folder is set, or an inactive one; the session's
        // status text then tells why.
        if (!sync_ || !sync_->active()) {
            ShowInformation(sync_ ? sync_->statusText()
                                  : QStringLiteral("No sync folder is set: choose one with Utilities, Sync Folder..."));
            return;
        }
    }
    Synchronise();
}

void TMainScreen::mnuSyncFolderClick()
{
    const QString current = SyncFolder(programFolder_);
    const auto chooseAndJoin = [this, &current] {
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Sync Folder"),
                                                                 current.isEmpty() ? QDir::homePath() : current);
        if (!chosen.isEmpty())
            joinSyncFolder(chosen);
    };
    // With no folder yet, the folder chooser opens at once, starting in the home folder.
    if (current.isEmpty()) {
        chooseAndJoin();
        return;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("Sync Folder"),
                    QStringLiteral("The diary exchanges its entries with your other computers through\n%1\n\n%2")
                        .arg(current, SyncStatusText()),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("SyncFolderBox"));
    QPushButton* another = box.addButton(QStringLiteral("Choose Another Folder..."), QMessageBox::ActionRole);
    QPushButton* leave = box.addButton(QStringLiteral("Leave"), QMessageBox::DestructiveRole);
    QPushButton* close = box.addButton(QStringLiteral("Close"), QMessageBox::RejectRole);
    // Enter and Escape keep the folder; leaving takes a click.
    box.setDefaultButton(close);
    box.setEscapeButton(close);
    CenterOverMainScreen(&box);
    box.exec();
    // Which button was clicked decides the action; Close, Escape and Enter do nothing further.
    if (box.clickedButton() == another)
        chooseAndJoin();
    else if (box.clickedButton() == leave)
        leaveSyncFolder();
}

}  // namespace dayvell
