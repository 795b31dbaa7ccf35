// The two print jobs of TPrintStatusForm: one job per entry, or all entries merged into one.
#include "print/TPrintStatusForm.h"

#include "editor/RichTextEditor.h"
#include "print/MergedDocument.h"
#include "print/PrintOutput.h"
#include "print/PrintedPage.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>

namespace dayvell::print {

namespace {

// "Diary 2026-12-01.pdf", or "Diary 2026-11-01 to 2026-12-01.pdf" for a range of days.
QString proposedFile(const QDate& first, const QDate& last)
{
    if (last <= first)
        return QStringLiteral("Diary %1.pdf").arg(PrintOutput::isoDate(first));
    return QStringLiteral("Diary %1 to %2.pdf").arg(PrintOutput::isoDate(first), PrintOutput::isoDate(last));
}

}  // namespace

DayEntry TPrintStatusForm::fetch(const QDate& day, editor::RichTextEditor& target)
{
    lastDayUnreadable_ = false;
    try {
        return FetchDayEntry(entryOf_, day, target);
    } catch (const std::exception& error) {
        lastDayUnreadable_ = true;
        unreadable_.push_back({day, QString::fromStdString(error.what())});
        setStatus(QStringLiteral("Not printed %1: the entry cannot be read").arg(dates_.shortDate(day)));
        return DayEntry::None;
    }
}

void TPrintStatusForm::reportDayDone(const QDate& day)
{
    // A Cancel pressed during the day's work keeps its "Cancelled" on show.
    if (!lastDayUnreadable_ && !CancelPressed)
        setStatus(QStringLiteral("Printed ") + dates_.shortDate(day));
}

bool TPrintStatusForm::stopAfterDay()
{
    QApplication::processEvents();
    return CancelPressed;
}

TPrintStatusForm::JobStart TPrintStatusForm::printAllPurpose(const QString& proposedFile, bool filePerEntry,
                                                             const QDate& entryDate)
{
    if (output_.asksForFile()) {
        // A Cancel already pressed, or still waiting in the queue, ends the job here: the file
        // dialog is not put before a user who has cancelled.
        QApplication::processEvents();
        if (CancelPressed)
            return JobStart::Cancelled;
    }
    QPrinter* printer = output_.startJob({proposedFile, filePerEntry, FirstDate, LastDate}, entryDate);
    // Where the file dialog was, the form is painted again before the pages are made.
    repaint();
    if (!printer)
        return JobStart::Declined;
    PrintOnPaper(*printEditor_, *printer, HeaderText);
    return JobStart::Printed;
}

void TPrintStatusForm::endUnprinted(JobStart reason)
{
    CancelPressed = true;
    turnIntoOkButton();
    setStatus(reason == JobStart::Declined
                  ? QStringLiteral("Cancelled: the file dialog was closed without a file name, nothing was printed")
                  : QStringLiteral("Cancelled"));
}

void TPrintStatusForm::PrintCurrentEntryForwardSeperate()
{
    printEditor_->clear();
    const bool filePerEntry = LastDate > FirstDate;
    for (QDate day = FirstDate; day <= LastDate; day = day.addDays(1)) {
        if (fetch(day, *printEditor_) == DayEntry::Loaded) {
            HeaderText = dates_.longDate(day);
            if (const JobStart start = printAllPurpose(proposedFile(FirstDate, LastDate), filePerEntry, day);
                start != JobStart::Printed) {
                endUnprinted(start);
                return;
            }
        }
        reportDayDone(day);
        if (stopAfterDay())
            break;
    }
    if (!CancelPressed)
        setStatus(QStringLiteral("Completed"));
    turnIntoOkButton();
}

void TPrintStatusForm::PrintCurrentEntryForwardMerged()
{
    MergedDocument merged(*printEditor_, documentDefaults_, dates_);
    HeaderText = QStringLiteral("Diary Entries");
    bool printing = false;
    try {
        for (QDate day = FirstDate; day <= Today(); day = day.addDays(1)) {
            if (fetch(day, *loadingEditor_) == DayEntry::Loaded)
                merged.append(day, *loadingEditor_);
            reportDayDone(day);
            if (stopAfterDay())
                break;
        }
        if (!CancelPressed) {
            printing = true;
            if (const JobStart start = printAllPurpose(proposedFile(FirstDate, Today()), false, FirstDate);
                start != JobStart::Printed) {
                endUnprinted(start);
                return;
            }
        }
        turnIntoOkButton();
        if (!CancelPressed)
            setStatus(QStringLiteral("Completed"));
    } catch (const std::exception& error) {
        // The Cancel button stays: pressing it ends the job.
        QApplication::beep();
        setStatus(printing ? QStringLiteral("Error - ") + QString::fromStdString(error.what())
                           : QStringLiteral("Error - too many pages"));
    }
}

}  // namespace dayvell::print
