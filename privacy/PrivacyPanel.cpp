/*
 * Builds the lock panel shown in place of a diary that needs a password: a bold prompt, a centred
 * password box showing asterisks, and OK and Close buttons in a band at the bottom. OK or Enter
 * passes the typed text, as a Secret, to the unlock callback. A wrong password shows a message
 * through UserMessages and selects the text for retyping, while a right one clears the box. Close
 * only emits closeRequested and leaves the action to the owner.
 */
#include "privacy/PrivacyPanel.h"

#include "privacy/AsteriskEcho.h"
#include "privacy/SecretText.h"
#include "widgets/DialogButtonIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dayvell {
namespace {

constexpr int kBorderWidth = 10;
// The prompt label and the button band share this height, so the top and bottom bands match.
constexpr int kBandHeight = 47;

QFont promptFont()
{
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    return font;
}

QPushButton* makeButton(const QString& caption, const QIcon& glyph, QWidget* parent)
{
    auto* button = new QPushButton(glyph, caption, parent);
    button->setMinimumSize(90, 30);
    return button;
}

}  // namespace

PrivacyPanel::PrivacyPanel(Unlock unlock, UserMessages messages, QWidget* parent)
    : BevelPanel(parent), unlock_(std::move(unlock)), messages_(std::move(messages))
{
    setObjectName(QStringLiteral("PrivacyPanel"));
    setSingleBorder(true);
    setInnerBevel(Bevel::Lowered);
    setBorderWidth(kBorderWidth);

    promptLabel_ =
        new QLabel(QStringLiteral("This diary requires a password. Please enter your password and press OK"), this);
    promptLabel_->setObjectName(QStringLiteral("Label1"));
    promptLabel_->setFont(promptFont());
    promptLabel_->setWordWrap(true);
    promptLabel_->setFixedHeight(kBandHeight);
    promptLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // One black palette serves both the label and the box, so their text stays black whatever
    // palette the panel has.
    QPalette black = promptLabel_->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    black.setColor(QPalette::Text, Qt::black);
    promptLabel_->setPalette(black);

    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setObjectName(QStringLiteral("Pass"));
    passwordEdit_->setAccessibleName(QStringLiteral("Password"));
    passwordEdit_->setAccessibleDescription(QStringLiteral("The diary's password; Enter opens the diary"));
    passwordEdit_->setFont(promptFont());
    passwordEdit_->setPalette(black);
    passwordEdit_->setEchoMode(QLineEdit::Password);
    // showAsterisks relies on the Password echo mode set just above.
    showAsterisks(*passwordEdit_);
    passwordEdit_->setFixedWidth(240);

    buttonFrame_ = new QFrame(this);
    buttonFrame_->setObjectName(QStringLiteral("Panel1"));
    buttonFrame_->setFixedHeight(kBandHeight);
    okButton_ = makeButton(QStringLiteral("OK"), checkGlyph(), buttonFrame_);
    okButton_->setObjectName(QStringLiteral("BitBtn1"));
    okButton_->setDefault(true);
    closeButton_ = makeButton(QStringLiteral("Close"), crossGlyph(), buttonFrame_);
    closeButton_->setObjectName(QStringLiteral("BitBtn2"));

    auto* buttons = new QHBoxLayout(buttonFrame_);
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addSpacing(20);
    buttons->addWidget(closeButton_);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    // The margins are the gaps between the bevel-aware client rectangle and the contents
    // rectangle, so children sit inside the drawn border; contents 0..399 and client 12..387 give
    // left and right margins of 12.
    const QRect client = alignedClientRect();
    const QRect contents = contentsRect();
    layout->setContentsMargins(client.left() - contents.left(), client.top() - contents.top(),
                               contents.right() - client.right(), contents.bottom() - client.bottom());
    layout->addWidget(promptLabel_);
    // The two stretches share the spare height evenly, keeping the box midway between the prompt
    // and the buttons.
    layout->addStretch();
    layout->addWidget(passwordEdit_, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addWidget(buttonFrame_);

    // Focus given to the panel goes on to the password box.
    setFocusProxy(passwordEdit_);
    // Enter in the box and a click on OK take the same path.
    connect(passwordEdit_, &QLineEdit::returnPressed, this, &PrivacyPanel::BitBtn1Click);
    connect(okButton_, &QPushButton::clicked, this, &PrivacyPanel::BitBtn1Click);
    connect(closeButton_, &QPushButton::clicked, this, &PrivacyPanel::BitBtn2Click);
}

void PrivacyPanel::focusPassword(Qt::FocusReason reason)
{
    passwordEdit_->setFocus(reason);
}

void PrivacyPanel::BitBtn1Click()
{
    // The text goes to the callback as a Secret; the box still holds it until it is cleared below.
    const engine::Secret typed = secretOf(passwordEdit_->text());
    if (!unlock_(typed)) {
        messages_.showInformation(QStringLiteral("Sorry, that is the wrong password"));
        // Typing again replaces the wrong password.
        passwordEdit_->setFocus();
        passwordEdit_->selectAll();
        return;
    }
    // The password is not left lying in the hidden box, nor in its undo history.
    passwordEdit_->setText(QString());
}

void PrivacyPanel::BitBtn2Click()
{
    // The panel closes nothing itself; whoever shows it decides what Close does.
    emit closeRequested();
}

}  // namespace dayvell
