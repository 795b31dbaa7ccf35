// The editing aids of the main window: the date selector behind the calendar
// button, and the Edit menu's find, replace, spell check and insert date.

#include "aids/TDateSelector.h"
#include "aids/TSpellCheckDialog.h"
#include "app/DateTexts.h"
#include "app/ErrorReportingApplication.h"
#include "app/MessageBoxes.h"
#include "app/TMainScreen.h"
#include "app/WindowPlacement.h"
#include "editor/RichTextEditor.h"
#include "platform/ClockDates.h"
#include "widgets/PictureButton.h"

#include <QAction>
#include <QCoreApplication>

namespace dayvell {

void TMainScreen::PSpeedButton1Click()
{
    TDateSelector dialog([](const QDate& date) { return LongDateText(date); }, this);
    CenterOverMainScreen(&dialog);
    dialog.calendar().setDate(diaryDate_);
    // Days with an entry are drawn bold; the dates come from the index, so an
    // encrypted diary shows them without decrypting anything.
    dialog.calendar().setMarkedDays([this](int year, int month) {
        QList<QDate> dates;
        if (EntryStore* store = Store())
            RunReportingErrors([&] { dates = store->EntryDatesOfMonth(year, month); });
        return dates;
    });
    if (dialog.exec() != QDialog::Accepted)
        return;
    SaveButtonClick();
    moveTo(dialog.calendar().date());
}

void TMainScreen::SpellCheck1Click()
{
    TSpellCheckDialog dialog(resourceFolder_, programFolder_,
                             DialogMessages{[](const QString& text) { ShowInformation(text); },
                                            [](const QString& text) { ReportError(text); }},
                             this);
    dialog.Editor = entryEditor_;
    CenterOverMainScreen(&dialog);
    dialog.exec();
}

void TMainScreen::mnuFindClick()
{
    entryEditor_->showFindDialog();
}

void TMainScreen::Replace1Click()
{
    entryEditor_->showReplaceDialog();
}

void TMainScreen::EnterDate1Click()
{
    // The Edit menu is locked behind the password panel; nothing may reach
    // the covered page by any other way either.
    if (DiaryHidden())
        return;
    entryEditor_->insertText(ShortDateText(platform::today()) + QLatin1Char(' '));
    entryEditor_->invalidate();
    QCoreApplication::processEvents();
}

}  // namespace dayvell
