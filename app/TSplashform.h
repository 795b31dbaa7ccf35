#pragma once

#include <QDialog>

class QKeyEvent;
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

    // Shows the OK button that closes the box (the About box has one); Enter presses it.
    void showOkButton();
    // Says where the automatic copies of the diary go (the About box does).
    void showBackupFolder(const QString& folder);

    static constexpr int kClientWidth = 385;
    static constexpr int kClientHeight = 242;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void OKbuttonClick();

    BevelPanel* panel_ = nullptr;
    ShadedLabel* titleLabel_ = nullptr;
    ShadedLabel* platformLabel_ = nullptr;
    ShadedLabel* versionLabel_ = nullptr;
    QLabel* editionLabel_ = nullptr;
    PictureButton* okButton_ = nullptr;
    QLabel* backupLabel_ = nullptr;
};

}  // namespace dayvell
