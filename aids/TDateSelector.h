#pragma once

#include "aids/MonthGrid.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace dayvell {

// The "Select a Date" dialog: a month calendar under the long date it holds,
// steps by month and year, Today, OK and Cancel. The caller sets
// calendar()'s date, shows the dialog and, on OK, reads the date back.
// `longDate` writes the date above the calendar.
class TDateSelector : public QDialog {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 308;
    static constexpr int kClientHeight = 222;

    using DateText = std::function<QString(const QDate& date)>;

    explicit TDateSelector(DateText longDate, QWidget* parent = nullptr);

    MonthGrid& calendar() const { return *calendar_; }

    void CalendarChange();
    void PrevYearClick();
    void PrevMonthClick();
    void CurrentDateClick();
    void NextMonthClick();
    void NextYearClick();

private:
    void buildComponents();
    void FormCreate();
    void stepYear(int direction);

    DateText longDate_;

    QLabel* dateLabel_ = nullptr;
    MonthGrid* calendar_ = nullptr;
    QPushButton* previousYearButton_ = nullptr;
    QPushButton* previousMonthButton_ = nullptr;
    QPushButton* todayButton_ = nullptr;
    QPushButton* nextMonthButton_ = nullptr;
    QPushButton* nextYearButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace dayvell
