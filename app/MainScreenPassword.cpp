#include "app/TMainScreen.h"

#include "app/ErrorReportingApplication.h"
#include "app/MenuLock.h"
#include "app/MessageBoxes.h"
#include "app/PasswordProtection.h"
#include "app/WindowPlacement.h"
#include "editor/RichTextEditor.h"
#include "privacy/BusyCursor.h"
#include "privacy/PrivacyPanel.h"
#include "privacy/TGetPassword.h"
#include "privacy/TableEncryption.h"
#include "privacy/UserMessages.h"
#include "widgets/BevelPanel.h"
#include "widgets/TRingPanel.h"

#include <QApplication>
#include <QLineEdit>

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
    privacyPanel_ = new dayvell::PrivacyPanel([this](const QString& typed) { return opensDiary(typed); },
                                              windowMessages(), ringPage_);
    privacyPanel_->hide();
    connect(privacyPanel_, &dayvell::PrivacyPanel::passwordAccepted, this,
            [this](const QString& password) { RunReportingErrors([this, &password] { uncoverDiary(password); }); });
    connect(privacyPanel_, &dayvell::PrivacyPanel::closeRequested, this, [this] { close(); });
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

bool TMainScreen::opensDiary(const QString& typed) const
{
    // An encrypted table knows its own password, also when DV.INI was lost
    // or holds another one; letter case and spaces count either way.
    PasswordProtection* protection = tableProtection();
    if (protection && protection->isEncrypted()) {
        // Deriving the key takes a moment; the key is kept for opening the page.
        const BusyCursor busy;
        return protection->checkPassword(typed);
    }
    return typed == diaryPassword_;
}

void TMainScreen::uncoverDiary(const QString& password)
{
    const BusyCursor busy;
    const bool storedPasswordLost = password != diaryPassword_;
    diaryPassword_ = password;
    if (PasswordProtection* protection = tableProtection())
        protection->setPassword(diaryPassword_);
    HideAllThings(false);
    entryEditor_->setFocus();
    // A damaged diary opened read-only is left exactly as it is found, DV.INI too.
    if (storedPasswordLost && !readOnly_)
        RunReportingErrors([this] { preferences_.SavePreferences(diaryPassword_); });
    if (PasswordProtection* protection = tableProtection(); protection && !protection->isEncrypted() && !readOnly_)
        RunReportingErrors([this, protection] { finishInterruptedEncryption(*protection); });
    if (tableOpen_) {
        FindDateRecord();
        LoadRichText();
    }
    startSync();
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
    const QString passwordBefore = diaryPassword_;
    protection.closeIndexes();
    try {
        TGetPassword dialog(diaryPassword_, preferences_, protection.Encryption(), windowMessages(), this);
        CenterOverMainScreen(&dialog);
        dialog.exec();
    } catch (...) {
        protection.reopenIndexes();
        throw;
    }
    protection.reopenIndexes();
    if (diaryPassword_ != passwordBefore)
        syncPasswordChanged();
    // The dialog walked the table in record order: the current date's record
    // is looked up again so that the next save edits it; the page was saved
    // before the dialog.
    FindDateRecord();
    LoadRichText();
}

}  // namespace dayvell
