#include "app/TMainScreen.h"

#include "app/ErrorReportingApplication.h"
#include "app/MenuLock.h"
#include "app/MessageBoxes.h"
#include "app/PasswordProtection.h"
#include "app/WindowPlacement.h"
#include "editor/RichTextEditor.h"
#include "privacy/BusyCursor.h"
#include "privacy/IdleLock.h"
#include "privacy/PrivacyPanel.h"
#include "privacy/SessionLockSignals.h"
#include "privacy/TGetPassword.h"
#include "privacy/TableEncryption.h"
#include "privacy/UserMessages.h"
#include "store/sync/SyncSession.h"
#include "widgets/BevelPanel.h"
#include "widgets/TRingPanel.h"

#include <QApplication>
#include <QLineEdit>

#include <chrono>
#include <stdexcept>

namespace dayvell {
namespace {

// The privacy forms speak through the program's own message boxes.
UserMessages windowMessages()
{
    return UserMessages{[](const QString& text) { ShowInformation(text); }, [] { QApplication::beep(); }};
}

}  // namespace

void TMainScreen::buildPrivacyPanel()
{
    privacyPanel_ = new dayvell::PrivacyPanel(
        [this](const engine::Secret& typed) {
            if (!opensDiary(typed.view()))
                return false;
            RunReportingErrors([this, &typed] { uncoverDiary(typed); });
            return true;
        },
        windowMessages(), ringPage_);
    privacyPanel_->hide();
    connect(privacyPanel_, &dayvell::PrivacyPanel::closeRequested, this, [this] { close(); });
}

void TMainScreen::buildLocks()
{
    idleLock_ = new IdleLock(std::chrono::minutes(LockAfterMinutes(programFolder_)), this);
    connect(idleLock_, &IdleLock::idle, this, [this] { RunReportingErrors([this] { lockDiary(); }); });
    auto* session = new SessionLockSignals(this);
    connect(session, &SessionLockSignals::lockRequested, this, [this] { RunReportingErrors([this] { lockDiary(); }); });
}

void TMainScreen::lockDiary()
{
    if (DiaryHidden() || !hasPassword())
        return;
    // A dialog in use (a search, a print, a password change) is not pulled
    // from under its user: the count starts again when it is left alone.
    if (QApplication::activeModalWidget()) {
        idleLock_->restart();
        return;
    }
    if (tableOpen_)
        SaveButtonClick();
    // Nothing of the entry stays on the page, and no save can write the
    // emptied page over it before the password is given again.
    markEntryUnread();
    showChangedButtons(false);
    HideAllThings(true);
    // The sync folder's exchange holds the password too; the unlock starts it again.
    if (sync_)
        sync_->stop();
    if (PasswordProtection* protection = tableProtection())
        protection->setPassword(engine::Secret());
}

bool TMainScreen::DiaryHidden() const
{
    return !privacyPanel_->isHidden();
}

void TMainScreen::HideAllThings(bool hide)
{
    privacyPanel_->setGeometry(ringPage_->rect());
    privacyPanel_->raise();
    privacyPanel_->setVisible(hide);
    buttonBar_->setVisible(!hide);
    toolbarPanel_->setVisible(!hide);
    if (hide) {
        menuLock_->lock();
        forgetLookingBack();
    } else {
        menuLock_->unlock();
    }
    // The covered page takes no keys, so that nothing typed lands in it unseen.
    entryEditor_->setFocusPolicy(hide ? Qt::NoFocus : editorFocusPolicy_);
    if (hide && entryEditor_->hasFocus())
        privacyPanel_->focusPassword();
    FormResize();
}

bool TMainScreen::hasPassword() const
{
    const PasswordProtection* protection = tableProtection();
    return !storedPassword_.isEmpty() || (protection && protection->isEncrypted());
}

bool TMainScreen::opensDiary(std::string_view typed) const
{
    // Deriving the key takes a moment; one derivation per try.
    const BusyCursor busy;
    // An encrypted table knows its own password, also when DV.INI was lost
    // or holds another one; letter case and spaces count either way.
    PasswordProtection* protection = tableProtection();
    if (protection && protection->isEncrypted())
        return protection->checkPassword(typed);
    // Plain entries under a stored password: a change cut short.
    return storedPassword_.matches(typed);
}

void TMainScreen::uncoverDiary(const engine::Secret& password)
{
    const BusyCursor busy;
    PasswordProtection* protection = tableProtection();
    // A damaged diary opened read-only is left exactly as it is found, DV.INI too.
    if (!readOnly_)
        storeVerifier(password.view(), protection);
    // The table holds the key from here on; the window keeps no copy.
    if (protection)
        protection->setPassword(password);
    HideAllThings(false);
    entryEditor_->setFocus();
    if (protection && !protection->isEncrypted() && !readOnly_)
        RunReportingErrors([this, protection] { finishInterruptedEncryption(*protection); });
    if (tableOpen_) {
        FindDateRecord();
        LoadRichText();
    }
    startSync();
}

// DV.INI that lost the password, or still holds it in the reversible form an
// older version wrote, gets a one-way verifier of the password just given.
// The file is replaced in one step, so a crash leaves the old one whole.
void TMainScreen::storeVerifier(std::string_view password, PasswordProtection* protection)
{
    if (!protection || (!storedPassword_.isEmpty() && !storedPassword_.isScrambled()))
        return;
    RunReportingErrors([&] {
        preferences_.SavePreferences(password, protection->Encryption().keyCost());
        storedPassword_ = preferences_.LoadPreferences();
    });
}

// DV.INI takes a new password before the table is encrypted with it, so a
// change cut short (a crash, a power cut) can leave the entries plain under a
// stored password. The owner has just given that password: the encryption is
// done now, as it was meant to be.
void TMainScreen::finishInterruptedEncryption(PasswordProtection& protection)
{
    const BusyCursor busy;
    protection.closeIndexes();
    try {
        protection.Encryption().encryptAll([](int) {});
    } catch (...) {
        protection.reopenIndexes();
        throw;
    }
    protection.reopenIndexes();
}

PasswordProtection* TMainScreen::tableProtection() const
{
    return tableOpen_ ? store_->passwordProtection() : nullptr;
}

PasswordProtection& TMainScreen::openProtection()
{
    PasswordProtection* protection = openStore().passwordProtection();
    if (!protection)
        throw std::runtime_error("This diary cannot be kept under a password.");
    return *protection;
}

void TMainScreen::mnuSecurityClick()
{
    PasswordProtection& protection = openProtection();
    SaveButtonClick();
    bool passwordChanged = false;
    protection.closeIndexes();
    try {
        TGetPassword dialog(preferences_, protection.Encryption(), windowMessages(), this);
        CenterOverMainScreen(&dialog);
        passwordChanged = dialog.exec() == QDialog::Accepted;
    } catch (...) {
        protection.reopenIndexes();
        throw;
    }
    protection.reopenIndexes();
    RunReportingErrors([this] { storedPassword_ = preferences_.LoadPreferences(); });
    if (passwordChanged)
        syncPasswordChanged();
    // The dialog walked the table in record order: the current date's record
    // is looked up again so that the next save edits it; the page was saved
    // before the dialog.
    FindDateRecord();
    LoadRichText();
}

}  // namespace dayvell
