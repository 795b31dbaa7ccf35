#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dayvell {

// "Find text from any entry": asks for the text that the search across the
// diary looks for. OK (Enter) accepts, Cancel (Escape) rejects; the caller
// reads text() afterwards.
class TLookForAll : public QDialog {
    Q_OBJECT

public:
    explicit TLookForAll(QWidget* parent = nullptr);

    // The text typed.
    QString text() const;

private:
    QLabel* promptLabel_ = nullptr;  // "Text to look for"
    QLineEdit* textEdit_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace dayvell
