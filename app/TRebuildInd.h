#pragma once

#include <QDialog>
#include <QEvent>

class QLabel;
class QProgressBar;

namespace dayvell {

namespace engine {
class Table;
}

// "Rebuild Indexes": removes the deleted records of the diary table for good
// and builds its index anew as soon as it is shown, naming each step under a
// gauge, then closes itself. It offers no way to stop the work. When a step
// fails it puts the table's settings back, closes, and keeps the error for
// the caller to report.
class TRebuildInd : public QDialog {
    Q_OBJECT

public:
    // Posted to itself when the work is over; closes the form.
    static constexpr QEvent::Type kCloseMessage = QEvent::Type(QEvent::User + 42);

    explicit TRebuildInd(engine::Table& table, QWidget* parent = nullptr);

    // The whole rebuild; runs once, when the form is first shown.
    void FormActivate();
    // The error that stopped the rebuild; empty when it completed.
    QString failure() const { return failure_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void rebuild();
    void showStep(const QString& text);
    void showProgress(int percent);

    engine::Table& table_;
    bool activated_ = false;
    bool closing_ = false;
    QString failure_;

    QProgressBar* progressBar_ = nullptr;
    QLabel* stepLabel_ = nullptr;
    // True while the pack runs.
    bool packing_ = false;
};

}  // namespace dayvell
