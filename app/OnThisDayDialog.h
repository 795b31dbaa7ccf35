#pragma once

#include "store/OnThisDay.h"

#include <QDate>
#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace dayvell {

// "On this day": the entries of a day and month in earlier years, one row each with its year and
// first line, newest first. Enter, a double click or "Go to entry" closes it with that entry
// chosen; Escape or "Close" closes it with none.
class OnThisDayDialog : public QDialog {
    Q_OBJECT

public:
    OnThisDayDialog(const QDate& day, const std::vector<EarlierEntry>& entries, QWidget* parent = nullptr);

    // The date of the entry chosen; invalid when none was.
    QDate chosenDate() const { return chosen_; }

    QLabel* heading() const { return heading_; }
    QListWidget* list() const { return list_; }
    QPushButton* goButton() const { return goButton_; }

private:
    void chooseCurrent();

    QLabel* heading_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* goButton_ = nullptr;
    QDate chosen_;
};

}  // namespace dayvell
