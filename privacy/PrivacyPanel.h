#pragma once

#include "privacy/UserMessages.h"
#include "store/engine/crypto/Secret.h"
#include "widgets/BevelPanel.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dayvell {

// The panel that covers the diary page while a password is asked for. The
// main window places it over the page, shows it when the diary starts hidden
// or locks, hands it `unlock` (check the password given and uncover the
// diary with it) and connects closeRequested (close the window, which asks
// before exiting). Pressing Enter in the password box is OK. Drawn with a single border, a border width of 10 and
// a lowered inner bevel.
class PrivacyPanel : public BevelPanel {
    Q_OBJECT

public:
    // `unlock` is given the password typed (its UTF-8 bytes) and tells
    // whether it opened the diary.
    using Unlock = std::function<bool(const engine::Secret& typed)>;
    PrivacyPanel(Unlock unlock, UserMessages messages, QWidget* parent = nullptr);

    void focusPassword(Qt::FocusReason reason = Qt::OtherFocusReason);

public slots:
    // Takes the password out of the box, once, and hands it to `unlock`;
    // letter case counts and nothing is trimmed.
    void BitBtn1Click();
    void BitBtn2Click();

signals:
    void closeRequested();

private:
    Unlock unlock_;
    UserMessages messages_;

    QLabel* promptLabel_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QFrame* buttonFrame_ = nullptr;
    QPushButton* okButton_ = nullptr;  // "OK"
    QPushButton* closeButton_ = nullptr;  // "Close"
};

}  // namespace dayvell
