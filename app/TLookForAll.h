#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dayvell {

// "Find text from any entry": asks for the text that the search across the
// diary looks for. OK (Enter) accepts, Cancel (Escape) rejects; the caller
// reads LookForText afterwards.
class TLookForAll : public QDialog {
    Q_OBJECT

public:
    explicit TLookForAll(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;  // "Text to look for"
    QLineEdit* LookForText = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

}  // namespace dayvell
