/*
 * Shows the statistics dialog. The constructor shows the figures that come from entry dates at
 * once, then runs computeDiaryFigures through BackgroundTask. The task posts its result back to
 * the dialog's thread, which fills the word rows, sets complete_ and emits completed. Each row of
 * the QFormLayout is found by its caption plus a colon: setFigure adds or rewrites a row, and
 * figure reads it back. The destructor stops the task before the widgets go.
 */
#include "app/DiaryFiguresDialog.h"

#include "app/DateTexts.h"
#include "widgets/BarChart.h"
#include "widgets/FixedDialogFrame.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dayvell {
namespace {

// The minimum width of each bar chart, in pixels.
constexpr int kChartWidth = 496;

QString number(std::int64_t value)
{
    return QLocale().toString(qlonglong(value));
}

QString days(int count)
{
    // One gives "1 day"; any other count uses the locale's number, so 1234 gives "1,234 days" in
    // an English locale.
    return count == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(number(count));
}

QString runText(const DayRun& run)
{
    // A run of zero days is no run; a one-day run names its single date; a longer run names its
    // length and both ends.
    if (run.days == 0)
        return QStringLiteral("none");
    if (run.days == 1)
        return QStringLiteral("1 day (%1)").arg(LongDateText(run.first));
    return QStringLiteral("%1, %2 to %3").arg(days(run.days), LongDateText(run.first), LongDateText(run.last));
}

}  // namespace

DiaryFiguresDialog::DiaryFiguresDialog(std::shared_ptr<const ReadOnlyDiary> diary, const QDate& today, QWidget* parent)
    : QDialog(parent)
{
    askForFixedDialogFrame(*this);
    setObjectName(QStringLiteral("Statistics"));
    setWindowTitle(QStringLiteral("Statistics"));
    auto* column = new QVBoxLayout(this);
    form_ = new QFormLayout;
    form_->setLabelAlignment(Qt::AlignLeft);
    years_ = new BarChart(this);
    years_->setObjectName(QStringLiteral("DaysPerYear"));
    months_ = new BarChart(this);
    months_->setObjectName(QStringLiteral("DaysPerMonth"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addLayout(form_);
    column->addWidget(years_);
    column->addWidget(months_);
    column->addWidget(buttons);
    // A fixed dialog: the figures decide its size, which follows them when the word count comes.
    column->setSizeConstraint(QLayout::SetFixedSize);
    for (BarChart* chart : {years_, months_})
        chart->setMinimumWidth(kChartWidth);

    std::vector<QDate> dates;
    // Only the entry list's dates are read here, so these figures need no entry text.
    dates.reserve(diary->entries().size());
    for (const DiaryEntryRef& entry : diary->entries())
        dates.push_back(entry.date);
    showDates(DiaryFigures::ofDates(dates, today));
    // These placeholders create the word rows in their final order, and showWords later rewrites
    // them in place.
    setFigure(QStringLiteral("Words"), QStringLiteral("counting…"));
    setFigure(QStringLiteral("Average words per entry"), QStringLiteral("counting…"));

    // The lambda holds its own copy of the shared_ptr, so the read-only diary stays alive as long
    // as the count runs.
    task_.start([this, diary, today](const std::atomic<bool>& stop) {
        QString failure;
        DiaryFigures figures;
        // An exception from the count becomes failure text instead of leaving the worker thread.
        try {
            figures = computeDiaryFigures(*diary, today, stop);
        } catch (const std::exception& error) {
            failure = QString::fromStdString(error.what());
        }
        // A stopped count posts nothing, so no result reaches a dialog being closed.
        if (stop)
            return;
        // The result is queued to the dialog's thread, so the widgets are only touched there;
        // figures and failure are captured by value.
        QMetaObject::invokeMethod(
            this,
            [this, figures, failure] {
                if (failure.isEmpty()) {
                    showWords(figures);
                } else {
                    setFigure(QStringLiteral("Words"), QStringLiteral("cannot be counted: ") + failure);
                    setFigure(QStringLiteral("Average words per entry"), QStringLiteral("unknown"));
                }
                // A failed count is done too: isComplete turns true and completed is emitted
                // either way.
                complete_ = true;
                emit completed();
            },
            Qt::QueuedConnection);
    });
}

DiaryFiguresDialog::~DiaryFiguresDialog()
{
    task_.stop();
}

// Searches the rows for a label reading the caption plus a colon, changes that row's field when
// found, and otherwise appends a new selectable row, so repeated calls with one caption keep one
// row.
void DiaryFiguresDialog::setFigure(const QString& caption, const QString& text)
{
    for (int row = 0; row < form_->rowCount(); ++row) {
        auto* label = qobject_cast<QLabel*>(form_->itemAt(row, QFormLayout::LabelRole)->widget());
        if (label && label->text() == caption + QLatin1Char(':')) {
            // Every row is added by this method with a QLabel field, so this cast holds.
            qobject_cast<QLabel*>(form_->itemAt(row, QFormLayout::FieldRole)->widget())->setText(text);
            return;
        }
    }
    auto* value = new QLabel(text, this);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form_->addRow(caption + QLatin1Char(':'), value);
}

// Uses the same lookup as setFigure and returns an empty QString when no row has the caption.
QString DiaryFiguresDialog::figure(const QString& caption) const
{
    for (int row = 0; row < form_->rowCount(); ++row) {
        auto* label = qobject_cast<QLabel*>(form_->itemAt(row, QFormLayout::LabelRole)->widget());
        if (label && label->text() == caption + QLatin1Char(':'))
            return qobject_cast<QLabel*>(form_->itemAt(row, QFormLayout::FieldRole)->widget())->text();
    }
    return {};
}

void DiaryFiguresDialog::showDates(const DiaryFigures& figures)
{
    setFigure(QStringLiteral("Entries"), number(figures.entries));
    // With no entries, the dates are invalid and the rows read "none".
    setFigure(QStringLiteral("First entry"),
              figures.firstDate.isValid() ? LongDateText(figures.firstDate) : QStringLiteral("none"));
    setFigure(QStringLiteral("Last entry"),
              figures.lastDate.isValid() ? LongDateText(figures.lastDate) : QStringLiteral("none"));
    setFigure(QStringLiteral("Longest run"), runText(figures.longestRun));
    setFigure(QStringLiteral("Current run"), runText(figures.currentRun));

    QList<BarChart::Bar> years;
    // Every year from the smallest key to the largest gets a bar, so a gap year shows 0: entries
    // in 2019 and 2021 give bars 2019, 2020 (0) and 2021.
    if (!figures.daysPerYear.empty())
        for (int year = figures.daysPerYear.begin()->first; year <= figures.daysPerYear.rbegin()->first; ++year) {
            const auto found = figures.daysPerYear.find(year);
            years.append({QString::number(year), found == figures.daysPerYear.end() ? 0 : found->second});
        }
    years_->setTitle(QStringLiteral("Days written per year"));
    years_->setBars(years);
    QList<BarChart::Bar> months;
    // Twelve bars with the locale's short month names; daysPerMonth counts from 0, so March reads
    // element 2.
    for (int month = 1; month <= 12; ++month)
        months.append({QLocale().monthName(month, QLocale::ShortFormat), figures.daysPerMonth[std::size_t(month - 1)]});
    months_->setTitle(QStringLiteral("Days written per month of %1").arg(figures.currentYear));
    months_->setBars(months);
}

void DiaryFiguresDialog::showWords(const DiaryFigures& figures)
{
    QString words = number(figures.words);
    // Unreadable entries are named in the Words row with the first error text; three of them give
    // "(3 entries could not be read: …)".
    if (figures.unreadable > 0)
        words += QStringLiteral(" (%1 could not be read: %2)")
                     .arg(figures.unreadable == 1 ? QStringLiteral("1 entry")
                                                  : QStringLiteral("%1 entries").arg(number(figures.unreadable)))
                     .arg(QString::fromStdString(figures.firstError));
    setFigure(QStringLiteral("Words"), words);
    // The average is rounded to no decimals by the locale, so 12.6 shows as "13".
    setFigure(QStringLiteral("Average words per entry"), QLocale().toString(figures.averageWords(), 'f', 0));
}

}  // namespace dayvell
