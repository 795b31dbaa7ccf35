/*
 * Runs the Set Up Password dialog. OK checks the new password's characters, checks the old
 * password when one is set, and hands the new one to changeTo; Clear, or OK on an empty box,
 * passes an empty Secret instead. ProcessPassword hides the password frame, disables the buttons
 * and runs PasswordChange, showing the gauge only when entries are rewritten. On an exception,
 * changeTo brings the frame back and reports the message. An event filter checks the new box as
 * focus leaves it, and newPasswordJustRejected_ keeps the OK click behind that exit from clearing
 * the password.
 */
#include "privacy/TGetPassword.h"

#include "privacy/AsteriskEcho.h"
#include "privacy/BusyCursor.h"
#include "privacy/SecretText.h"
#include "widgets/DialogButtonIcons.h"
#include "widgets/FixedDialogFrame.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <exception>
#include <utility>

namespace dayvell {
namespace {

// Both password boxes accept at most this many characters, as the hint label states.
constexpr int kMaxPasswordLength = 8;

bool isPasswordCharacter(QChar character)
{
    const char16_t code = character.unicode();
    // Only ASCII letters, digits and space; an accented letter or any punctuation fails.
    return (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z') || (code >= u'0' && code <= u'9') ||
           code == u' ';
}

bool hasOnlyPasswordCharacters(const QString& text)
{
    // An empty text passes, which lets an empty new password reach the clear route.
    return std::all_of(text.cbegin(), text.cend(), isPasswordCharacter);
}

QLabel* makeLabel(const QString& caption, QWidget* parent, const QRect& place, const char* name)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    return label;
}

QLineEdit* makePasswordBox(QWidget* parent, const QRect& place, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    box->setMaxLength(kMaxPasswordLength);
    return box;
}

QPushButton* makeButton(const QString& caption, const QIcon& glyph, QWidget* parent, const QRect& place,
                        const char* name)
{
    auto* button = new QPushButton(glyph, caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    return button;
}

}  // namespace

TGetPassword::TGetPassword(const PasswordPreferences& preferences, TableEncryption& table, UserMessages messages,
                           QWidget* parent)
    : QDialog(parent), change_(preferences, table), messages_(std::move(messages))
{
    askForFixedDialogFrame(*this);
    // FormCreate reads change_ and works on the boxes, so it runs after buildComponents.
    buildComponents();
    FormCreate();
}

void TGetPassword::buildComponents()
{
    setObjectName(QStringLiteral("GetPassword"));
    setWindowTitle(QStringLiteral("Set Up Password"));
    setFixedSize(366, 239);
    setFont(QFont(QStringLiteral("Arial"), 8));

    // Seen only while passwordFrame_ is hidden, during processing.
    processingLabel_ = makeLabel(QStringLiteral("Processing new password:"), this, QRect(24, 56, 318, 20), "Label5");
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("Gauge1"));
    progressBar_->setGeometry(24, 80, 318, 24);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    // The gauge starts hidden; ProcessPassword shows it only when entries are rewritten.
    progressBar_->hide();

    passwordFrame_ = new QFrame(this);
    passwordFrame_->setObjectName(QStringLiteral("PassPanel"));
    passwordFrame_->setGeometry(8, 8, 350, 162);
    passwordFrame_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Filling its background lets the frame hide processingLabel_, which lies under it.
    passwordFrame_->setAutoFillBackground(true);

    oldPasswordLabel_ = makeLabel(QStringLiteral("Old Password"), passwordFrame_, QRect(16, 28, 90, 20), "Label1");
    // Shares the old password box's place. The box, created later, lies on top, so this label
    // shows only when FormCreate hides the box.
    noOldPasswordLabel_ = makeLabel(QStringLiteral("(none)"), passwordFrame_, QRect(116, 26, 120, 24), "Label2");
    oldPasswordEdit_ = makePasswordBox(passwordFrame_, QRect(116, 26, 120, 24), "OldPassword");
    oldPasswordEdit_->setEchoMode(QLineEdit::Password);
    showAsterisks(*oldPasswordEdit_);
    oldPasswordLabel_->setBuddy(oldPasswordEdit_);

    newPasswordLabel_ = makeLabel(QStringLiteral("New Password"), passwordFrame_, QRect(16, 82, 90, 20), "Label3");
    newPasswordEdit_ = makePasswordBox(passwordFrame_, QRect(116, 80, 120, 24), "NewPassword");
    // The dialog's eventFilter receives this box's focus-out events and checks the characters
    // then.
    newPasswordEdit_->installEventFilter(this);
    // Any typing ends the just-rejected state, so the next OK on an empty box clears the password
    // again.
    connect(newPasswordEdit_, &QLineEdit::textEdited, this, [this] { newPasswordJustRejected_ = false; });
    newPasswordLabel_->setBuddy(newPasswordEdit_);
    allowedCharactersLabel_ = makeLabel(QStringLiteral("(maximum 8 chars - A-Z, 0-9 and spaces)"), passwordFrame_,
                                        QRect(116, 108, 226, 20), "Label4");

    okButton_ = makeButton(QStringLiteral("OK"), checkGlyph(), this, QRect(8, 190, 92, 34), "OkButton");
    // As the default button, OK is pressed by Enter in either box.
    okButton_->setDefault(true);
    cancelButton_ = makeButton(QStringLiteral("Cancel"), crossGlyph(), this, QRect(108, 190, 92, 34), "CancelButton");
    clearButton_ =
        makeButton(QStringLiteral("Clear (no password)"), unlockGlyph(), this, QRect(208, 190, 150, 34), "ClearButton");

    setTabOrder(okButton_, cancelButton_);
    setTabOrder(cancelButton_, clearButton_);
    setTabOrder(clearButton_, oldPasswordEdit_);
    setTabOrder(oldPasswordEdit_, newPasswordEdit_);

    connect(okButton_, &QPushButton::clicked, this, &TGetPassword::OkButtonClick);
    connect(cancelButton_, &QPushButton::clicked, this, &TGetPassword::reject);
    connect(clearButton_, &QPushButton::clicked, this, &TGetPassword::ClearButtonClick);
}

void TGetPassword::FormCreate()
{
    // The box is hidden when there is no password to ask for; checkoldpassword and changeTo treat
    // a hidden box as "no old password".
    oldPasswordEdit_->setHidden(!change_.hasPassword());
    // The first control of the tab order.
    okButton_->setFocus();
}

bool TGetPassword::checkoldpassword() const
{
    // No password is set, so there is nothing to check.
    if (oldPasswordEdit_->isHidden())
        return true;
    // Deriving the key takes a moment.
    const BusyCursor busy;
    // The text is read without emptying the box, so changeTo can still take it after a successful
    // check.
    return change_.isCurrentPassword(secretOf(oldPasswordEdit_->text()).view());
}

void TGetPassword::reportWrongOldPassword()
{
    // An empty box and a wrong password get different messages.
    messages_.showInformation(oldPasswordEdit_->text().isEmpty() ? QStringLiteral("Previous password is required")
                                                                 : QStringLiteral("Previous password is incorrect"));
    // Typing again replaces the wrong password.
    oldPasswordEdit_->setFocus();
    oldPasswordEdit_->selectAll();
}

void TGetPassword::rejectNewPassword()
{
    messages_.beep();
    messages_.showInformation(QStringLiteral("Valid password characters are A-Z, 0-9 and spaces"));
    newPasswordEdit_->clear();
    newPasswordEdit_->setFocus();
    // Marks the now empty box as emptied by this rejection, for OkButtonClick.
    newPasswordJustRejected_ = true;
}

void TGetPassword::NewPasswordExit()
{
    // While processing, focus leaving the box as the frame hides must not raise the message.
    if (processing_ || hasOnlyPasswordCharacters(newPasswordEdit_->text()))
        return;
    rejectNewPassword();
}

bool TGetPassword::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the box for another control of this dialog, not the dialog
    // losing activation to another window (such as a message box).
    if (watched == newPasswordEdit_ && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // These reasons mean another window took activation, such as the message box that
        // rejectNewPassword itself shows.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            NewPasswordExit();
    }
    return QDialog::eventFilter(watched, event);
}

void TGetPassword::OkButtonClick()
{
    // A click on OK leaves the box first, so a bad password has just been
    // emptied; that click must not go on to clear the password.
    if (std::exchange(newPasswordJustRejected_, false) && newPasswordEdit_->text().isEmpty())
        return;
    // With no rejection just made, an empty new password means clearing the password, as the Clear
    // button does.
    if (newPasswordEdit_->text().isEmpty()) {
        ClearButtonClick();
        return;
    }
    // Enter presses OK without the box being left, so the characters are checked here too.
    if (!hasOnlyPasswordCharacters(newPasswordEdit_->text())) {
        rejectNewPassword();
        return;
    }
    if (!checkoldpassword()) {
        reportWrongOldPassword();
        return;
    }
    // takeSecretText empties the new password box; the dialog closes only when the change
    // succeeded.
    if (changeTo(takeSecretText(*newPasswordEdit_)))
        accept();
}

void TGetPassword::ClearButtonClick()
{
    if (!checkoldpassword()) {
        reportWrongOldPassword();
        return;
    }
    // An empty Secret is the "no password" value passed on to PasswordChange.
    if (changeTo(engine::Secret()))
        accept();
}

bool TGetPassword::changeTo(engine::Secret newPassword)
{
    // Taken only now, after the check, so a wrong old password stays in the box for selectAll to
    // mark.
    const engine::Secret oldPassword =
        oldPasswordEdit_->isHidden() ? engine::Secret() : takeSecretText(*oldPasswordEdit_);
    try {
        ProcessPassword(oldPassword, newPassword);
        return true;
    } catch (const std::exception& error) {
        // Restores the frame and buttons so the user can try again; any old password must be typed
        // again, as changeTo has taken it.
        progressBar_->hide();
        passwordFrame_->show();
        setProcessing(false);
        messages_.showInformation(QString::fromLocal8Bit(error.what()));
        return false;
    }
}

void TGetPassword::setProcessing(bool processing)
{
    processing_ = processing;
    // Cancel is disabled as well, and reject refuses while processing_ is set, which also covers
    // Esc.
    for (QPushButton* button : {okButton_, cancelButton_, clearButton_})
        button->setEnabled(!processing);
}

// The table's work runs no messages of its own: each report (at most one per
// percent) paints the gauge at once and lets pending messages run.
void TGetPassword::showProgress(int percent)
{
    // Clamped so that a report outside 0 to 100 cannot push the gauge out of range.
    progressBar_->setValue(std::clamp(percent, 0, 100));
    progressBar_->repaint();
    // Input that arrives now is handled at once. The disabled buttons and reject's processing_
    // check keep it from starting a second change or closing the dialog.
    QCoreApplication::processEvents();
}

void TGetPassword::ProcessPassword(const engine::Secret& oldPassword, const engine::Secret& newPassword)
{
    setProcessing(true);
    passwordFrame_->hide();
    // Without rewriting entries, the change runs with no gauge and no message to the user.
    // processing_ stays set, because accept follows at once.
    if (!change_.rewritesEntries(oldPassword.view(), newPassword.view())) {
        change_.change(oldPassword.view(), newPassword.view(), [](int) {});
        return;
    }

    progressBar_->setValue(0);
    progressBar_->show();
    {
        // The busy cursor's scope ends before the message boxes below.
        const BusyCursor busy;
        change_.change(oldPassword.view(), newPassword.view(), [this](int percent) { showProgress(percent); });
    }
    // Lets the last gauge value paint and queued events run before the gauge is hidden.
    QCoreApplication::processEvents();
    progressBar_->hide();

    // The new password is shown in the message so it can be written down; an empty one means the
    // password was cleared.
    if (!newPassword.empty())
        messages_.showInformation(QStringLiteral("Be sure to write down your new password: %1\n"
                                                 "It cannot be looked up later: the diary keeps no copy of it, and "
                                                 "entries written under a forgotten password cannot be read.")
                                      .arg(QString::fromUtf8(newPassword.view())));
    else
        messages_.showInformation(QStringLiteral("Password cleared. No password now required."));
}

void TGetPassword::reject()
{
    // While the table is processed the dialog cannot be left, not even by Esc.
    if (processing_)
        return;
    QDialog::reject();
}

}  // namespace dayvell
