#pragma once

#include "platform/Clock.h"
#include "platform/ClockDates.h"
#include "print/DateWriting.h"
#include "print/DayEntry.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QPainter;
class QPrinter;
class QPushButton;

namespace dayvell::editor {
class RichTextEditor;
}

namespace dayvell::print {

class PrintOutput;

// The small modal form that prints diary entries: the entry of the current date alone, or every
// entry from the current date through today merged into one document or each as a document of its
// own. It runs the job as soon as it is shown, reports day by day and lets the user cancel; its
// button turns into OK when the job is over, and OK is the only way out.
class TPrintStatusForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 307;
    static constexpr int kClientHeight = 154;

    using FailureReport = std::function<void(const QString& text)>;

    // `currentDate`: the first day of every job. `documentDefaults`: the editor whose fonts, colours
    // and page layout the merged document takes over. `reportFailure` shows a failure of the separate
    // job, which stops that job.
    TPrintStatusForm(EntryOfDay entryOf, PrintOutput& output, const editor::RichTextEditor& documentDefaults,
                     const QDate& currentDate, DateWriting dates, FailureReport reportFailure,
                     QWidget* parent = nullptr);
    ~TPrintStatusForm() override;

    // Mode words.
    static constexpr char kCurrentOnly[] = "CURRENTONLY";
    static constexpr char kMultipleMerge[] = "MULTIPLEMERGE";
    static constexpr char kMultipleSeparate[] = "MULTIPLESEPARATE";

    QString PrintMode;
    QDate FirstDate;
    QDate LastDate;
    QString HeaderText;
    bool CancelPressed = false;
    // The clock today's date is read from, again by the merged job at every day.
    void setClock(const platform::Clock& clock) { clock_ = &clock; }

    const QList<UnreadableDay>& unreadableDays() const { return unreadable_; }

    void PrintCurrentEntryForwardSeperate();
    void PrintCurrentEntryForwardMerged();
    void CancelButtonClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QDate Today() const { return platform::today(*clock_); }

    const platform::Clock* clock_ = &platform::systemClock();
    void FormCreate();
    void FormActivate();
    void WPRichTextAllPurposePrintHeader(QPainter* canvas, int x, int y, int w, int h);
    void WPRichTextAllPurposePrintFooter(QPainter* canvas, int x, int y, int w);

    void setStatus(const QString& text);
    void turnIntoOkButton();
    // Fetches the day's entry; an entry that cannot be read is told on the status line and left out.
    DayEntry fetch(const QDate& day, editor::RichTextEditor& target);
    void reportDayDone(const QDate& day);
    // Lets the status repaint and a Cancel click through; true when the job is to stop.
    bool stopAfterDay();
    enum class JobStart { Printed, Declined, Cancelled };
    // Prints the print editor as one job on the paper of the job's printer. Nothing is printed,
    // and the job ends, when the user declined to name the PDF file or pressed Cancel before it
    // was asked for.
    JobStart printAllPurpose(const QString& proposedFile, bool filePerEntry, const QDate& entryDate);
    void endUnprinted(JobStart reason);

    EntryOfDay entryOf_;
    PrintOutput& output_;
    const editor::RichTextEditor& documentDefaults_;
    QDate currentDate_;
    DateWriting dates_;
    FailureReport reportFailure_;
    bool started_ = false;
    bool okButton_ = false;
    bool finished_ = false;
    bool lastDayUnreadable_ = false;
    QList<UnreadableDay> unreadable_;

    QLabel* statusLabel_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    editor::RichTextEditor* printEditor_ = nullptr;
    editor::RichTextEditor* loadingEditor_ = nullptr;
};

}  // namespace dayvell::print
