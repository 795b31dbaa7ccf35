#pragma once

#include "app/BackgroundTask.h"
#include "store/DiaryFigures.h"
#include "store/ReadOnlyDiary.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QFormLayout;
class QLabel;

namespace dayvell {

class BarChart;

// "Statistics": the diary in figures. What the dates tell (entries, first and last date, days
// written per year and per month of this year, the longest and the current run) shows at once;
// the words are counted on threads of their own over a read-only handle of the diary's files,
// and show when they are counted. Closing the dialog stops the count.
class DiaryFiguresDialog : public QDialog {
    Q_OBJECT

public:
    DiaryFiguresDialog(std::shared_ptr<const ReadOnlyDiary> diary, const QDate& today, QWidget* parent = nullptr);
    ~DiaryFiguresDialog() override;

    // Whether the words have been counted.
    bool isComplete() const { return complete_; }
    // The text of a figure by its caption ("Entries", "Words"...); empty when there is none.
    QString figure(const QString& caption) const;
    BarChart* yearChart() const { return years_; }
    BarChart* monthChart() const { return months_; }

signals:
    void completed();

private:
    void showDates(const DiaryFigures& figures);
    void showWords(const DiaryFigures& figures);
    void setFigure(const QString& caption, const QString& text);

    QFormLayout* form_ = nullptr;
    BarChart* years_ = nullptr;
    BarChart* months_ = nullptr;
    bool complete_ = false;
    // Last, so that its thread is stopped before anything it posts to goes.
    BackgroundTask task_;
};

}  // namespace dayvell
