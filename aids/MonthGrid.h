#pragma once

#include <QDate>
#include <QList>
#include <QWidget>

#include <bitset>
#include <functional>

namespace dayvell {

// A month calendar: a row of short day names over six week rows, Sunday in
// the first column. It holds one date and shows the days of that date's
// month, the date's own day selected; the cells before the first and after
// the last day stay empty and cannot be selected. A click on a day, or the
// keyboard (arrows, Home, End, Page Up and Page Down for the neighbouring
// months) changes the date; every change emits `changed` once. Today's cell
// is framed, and the days a source names are drawn bold.
class MonthGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int kColumns = 7;
    static constexpr int kWeekRows = 6;

    // The dates of a month to show bold.
    using MarkedDays = std::function<QList<QDate>(int year, int month)>;

    // Starts on today's date.
    explicit MonthGrid(QWidget* parent = nullptr);

    QDate date() const { return date_; }
    // Takes a valid date in the years 1 to 9999; emits `changed` when it
    // differs from the date held. Anything else is ignored.
    void setDate(const QDate& date);

    // The source is asked once for the shown month now and again each time
    // another month is shown.
    void setMarkedDays(MarkedDays source);
    bool isMarked(int day) const;

    // The day shown at a point of the widget; 0 for the title row, an empty
    // cell or a point outside the grid.
    int dayAt(const QPoint& point) const;
    // Where a day of the shown month is drawn.
    QRect dayRect(int day) const;

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void sayDate();
    QRect cellRect(int row, int column) const;
    int columnOfFirstDay() const;
    void moveWithinMonth(int days);
    void loadMarkedDays();

    QDate date_;
    MarkedDays markedSource_;
    int markedYear_ = 0;
    int markedMonth_ = 0;
    std::bitset<32> marked_;
};

}  // namespace dayvell
