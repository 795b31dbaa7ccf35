#pragma once

#include "privacy/PasswordChange.h"
#include "privacy/UserMessages.h"
#include "store/engine/crypto/Secret.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace dayvell {

// The "Set Up Password" dialog: sets a first password, changes it or clears
// it, through a PasswordChange (DV.INI and the table) while the gauge shows
// the progress. The old password is asked whenever one is set, and checked
// by the table's own key check when the entries are encrypted. Passwords are
// taken from the boxes once, as they are used, and the boxes emptied. Closes
// with Accepted after a change was made, Rejected on Cancel.
class TGetPassword : public QDialog {
    Q_OBJECT

public:
    TGetPassword(const PasswordPreferences& preferences, TableEncryption& table, UserMessages messages,
                 QWidget* parent = nullptr);

    bool checkoldpassword() const;
    // Makes `newPassword` the password in place of `oldPassword` and tells
    // the user. Raises PasswordChangeError.
    void ProcessPassword(const engine::Secret& oldPassword, const engine::Secret& newPassword);

public slots:
    void OkButtonClick();
    void ClearButtonClick();
    void NewPasswordExit();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void buildComponents();
    void reportWrongOldPassword();
    void rejectNewPassword();
    // Changes to `newPassword`; false when that failed, which was reported.
    bool changeTo(engine::Secret newPassword);
    void showProgress(int percent);
    void setProcessing(bool processing);

    PasswordChange change_;
    UserMessages messages_;
    bool processing_ = false;
    // Set when a bad new password was just emptied, until the box is edited.
    bool newPasswordJustRejected_ = false;

    QFrame* passwordFrame_ = nullptr;
    QLabel* oldPasswordLabel_ = nullptr;  // "Old Password"
    QLineEdit* oldPasswordEdit_ = nullptr;
    QLabel* noOldPasswordLabel_ = nullptr;  // "(none)" where oldPasswordEdit_ is when it is hidden
    QLabel* newPasswordLabel_ = nullptr;  // "New Password"
    QLineEdit* newPasswordEdit_ = nullptr;
    QLabel* allowedCharactersLabel_ = nullptr;  // allowed characters
    QLabel* processingLabel_ = nullptr;  // "Processing new password:" under passwordFrame_
    QProgressBar* progressBar_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
};

}  // namespace dayvell
