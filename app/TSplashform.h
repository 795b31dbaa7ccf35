#pragma once

#include <QDialog>

class QLabel;

namespace dayvell {

class BevelPanel;
class PictureButton;
class ShadedLabel;

// The splash shown during start-up, which also serves as the About box (with
// its OK button shown).
class TSplashform : public QDialog {
    Q_OBJECT

public:
    explicit TSplashform(QWidget* parent = nullptr);

    // Shows the OK button that closes the box (the About box has one).
    void showOkButton();

    static constexpr int ClientWidth = 385;
    static constexpr int ClientHeight = 242;

private:
    void FormCreate();
    void OKbuttonClick();

    BevelPanel* panel_ = nullptr;
    ShadedLabel* titleLabel_ = nullptr;
    ShadedLabel* platformLabel_ = nullptr;
    ShadedLabel* versionLabel_ = nullptr;
    QLabel* editionLabel_ = nullptr;
    PictureButton* okButton_ = nullptr;
};

}  // namespace dayvell
