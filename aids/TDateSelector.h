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
// Calendar's date, shows the dialog and, on OK, reads the date back.
// `longDate` writes the date above the calendar.
class TDateSelector : public QDialog {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 308;
    static constexpr int ClientHeight = 222;

    using DateText = std::function<QString(const QDate& date)>;

    explicit TDateSelector(DateText longDate, QWidget* parent = nullptr);

    QLabel* DateLabel = nullptr;
    MonthGrid* Calendar = nullptr;
    QPushButton* PrevYear = nullptr;
    QPushButton* PrevMonth = nullptr;
    QPushButton* CurrentDate = nullptr;
    QPushButton* NextMonth = nullptr;
    QPushButton* NextYear = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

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
};

}  // namespace dayvell
