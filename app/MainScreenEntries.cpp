#include "app/TMainScreen.h"

#include "app/DateTexts.h"
#include "app/EntrySize.h"
#include "editor/RichTextEditor.h"
#include "widgets/PictureButton.h"
#include "widgets/TextButton.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QTextDocument>

#include <stdexcept>

namespace dayvell {
namespace {

bool onlyCtrlHeld(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return held == Qt::ControlModifier;
}

}  // namespace

void TMainScreen::SetDateCaption()
{
    dateLabel_->setText(LongDateText(diaryDate_));
    // A screen reader says the date of the page as the page takes the focus.
    entryEditor_->setAccessibleName(QStringLiteral("Entry of %1").arg(LongDateText(diaryDate_)));
}

void TMainScreen::FindDateRecord()
{
    try {
        entryFound_ = openStore().FindDateRecord(diaryDate_);
    } catch (...) {
        markEntryUnread();
        throw;
    }
    SetDateCaption();
}

void TMainScreen::markEntryUnread()
{
    entryUnread_ = true;
    entryEditor_->clear();
    entryEditor_->invalidate();
    showChangedButtonsOfPage();
    SetDateCaption();
}

void TMainScreen::LoadRichText()
{
    QByteArray rtf;
    if (entryFound_) {
        try {
            rtf = openStore().LoadRichText();
            if (rtf.size() > kMaximumEntryBytes)
                throw std::runtime_error(
                    EntryTooLargeText(diaryDate_, rtf.size(), QStringLiteral("It is not shown, and it stays as it is."))
                        .toStdString());
        } catch (...) {
            markEntryUnread();
            throw;
        }
    }
    entryUnread_ = false;
    entryEditor_->clear();
    if (!rtf.isEmpty())
        entryEditor_->loadRtf(rtf);
    entryEditor_->invalidate();
    showChangedButtonsOfPage();
}

void TMainScreen::SaveRichText()
{
    const bool documentIsEmpty = entryEditor_->isEmpty();
    if (entryUnread_)
        throw std::runtime_error(QStringLiteral("The entry of %1 could not be read, so it is not written over. "
                                                "Copy your text elsewhere, then empty the page to move on.")
                                     .arg(LongDateText(diaryDate_))
                                     .toStdString());
    const auto refuseIfTooLarge = [this](qint64 bytes) {
        if (bytes > kMaximumEntryBytes)
            throw std::runtime_error(
                EntryTooLargeText(diaryDate_, bytes, QStringLiteral("It is not stored; shorten it and save again."))
                    .toStdString());
    };
    // The text alone tells most oversized pages before their RTF is made.
    refuseIfTooLarge(entryEditor_->document()->characterCount());
    const QByteArray rtf = documentIsEmpty ? QByteArray() : entryEditor_->rtf();
    refuseIfTooLarge(rtf.size());
    openStore().SaveRichText(rtf, documentIsEmpty);
    entryFound_ = !documentIsEmpty;
}

void TMainScreen::showChangedButtons(bool shown)
{
    saveButton_->setVisible(shown);
    cancelButton_->setVisible(shown);
}

// Save and Cancel show whether the page holds changes since it was loaded or
// saved: the document's own modified state, which undoing every change clears
// too. Replacing the document clears the state without a signal, so loading
// shows the buttons again from it.
void TMainScreen::showChangedButtonsOfPage()
{
    showChangedButtons(entryEditor_->document()->isModified() && !readOnly_);
}

void TMainScreen::WPRichText1Change()
{
    if (readOnly_)
        return;
    showChangedButtonsOfPage();
}

void TMainScreen::SaveButtonClick()
{
    // The page of a read-only diary takes no typing: there is nothing to store.
    if (readOnly_) {
        entryEditor_->document()->setModified(false);
        showChangedButtonsOfPage();
        return;
    }
    // An empty page over an entry that could not be read is left alone, so
    // that the user can move on and the entry stays as it is.
    const bool typed = pageHasUnsavedTyping();
    if (!(entryUnread_ && entryEditor_->isEmpty())) {
        SaveRichText();
        LoadRichText();
    }
    entryEditor_->document()->setModified(false);
    showChangedButtonsOfPage();
    if (typed)
        Synchronise();
}

void TMainScreen::CancelButtonClick()
{
    LoadRichText();
}

void TMainScreen::moveTo(const QDate& date)
{
    diaryDate_ = date;
    FindDateRecord();
    LoadRichText();
}

void TMainScreen::stepTo(const QDate& date)
{
    // Behind the password panel only the date moves: nothing is read or
    // written before the password is given.
    if (DiaryHidden()) {
        diaryDate_ = date;
        SetDateCaption();
        return;
    }
    SaveButtonClick();
    moveTo(date);
}

void TMainScreen::NextButtonClick()
{
    stepTo(diaryDate_.addDays(1));
}

void TMainScreen::PriorButtonClick()
{
    stepTo(diaryDate_.addDays(-1));
}

void TMainScreen::ShapeButPop1Click()
{
    SaveButtonClick();
    moveTo(openStore().LastEntryDate());
}

void TMainScreen::ShapeButPop2Click()
{
    SaveButtonClick();
    moveTo(openStore().FirstEntryDate());
}

void TMainScreen::WPRichText1KeyDown(QKeyEvent* event)
{
    // The editor does not report what pasting and deleting a word change.
    if ((event->key() == Qt::Key_V || event->key() == Qt::Key_Delete) && onlyCtrlHeld(event))
        entryEditor_->notifyChanged();
}

void TMainScreen::FormKeyDown(QKeyEvent* event)
{
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // F10 opens the menus, as on other desktops: their captions have no Alt keys.
    if (held == Qt::NoModifier && event->key() == Qt::Key_F10 && !menuBar()->actions().isEmpty())
        menuBar()->setActiveAction(menuBar()->actions().front());
    // The painted buttons take no focus; their keys reach them from anywhere in the window.
    else if (held == Qt::AltModifier && event->key() == Qt::Key_Home)
        firstEntryButton_->click();
    else if (held == Qt::AltModifier && event->key() == Qt::Key_End)
        lastEntryButton_->click();
    else if (held == Qt::ControlModifier && event->key() == Qt::Key_G)
        calendarButton_->click();
    // Tab types a tab on the page: Ctrl+Tab and Ctrl+Shift+Tab lead out of it to the other controls.
    else if (held == Qt::ControlModifier && event->key() == Qt::Key_Tab)
        focusNextPrevChild(true);
    else if (held == (Qt::ControlModifier | Qt::ShiftModifier) &&
             (event->key() == Qt::Key_Backtab || event->key() == Qt::Key_Tab))
        focusNextPrevChild(false);
    if (held != Qt::ControlModifier)
        return;
    if (event->key() == Qt::Key_PageDown)
        NextButtonClick();
    else if (event->key() == Qt::Key_PageUp)
        PriorButtonClick();
}

}  // namespace dayvell
