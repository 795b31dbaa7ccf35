/*
 * Handles the main window's plain commands: exit, minimize, word wrap, help contents and About.
 * Both exit commands go through close(), so closeEvent asks for confirmation, with exitReason_
 * placed before the question when it is set.
 */
#include "app/TMainScreen.h"

#include "app/BackupAtExit.h"
#include "app/HelpFile.h"
#include "app/HelpWindow.h"
#include "app/MessageBoxes.h"
#include "app/TSplashform.h"
#include "editor/RichTextEditor.h"
#include "widgets/PictureButton.h"

#include <QCloseEvent>

namespace dayvell {

void TMainScreen::closeEvent(QCloseEvent* event)
{
    if (AskConfirm(ExitQuestionText(exitReason_))) {
        event->accept();
        // Synchronise runs only after the user has confirmed the exit; an ignored close skips it.
        Synchronise();
    } else
        event->ignore();
}

void TMainScreen::exit1Click()
{
    close();
}

void TMainScreen::TransTextButton1Click()
{
    close();
}

void TMainScreen::HideButtonClick()
{
    showMinimized();
}

void TMainScreen::mnuWrapTexttofitScreenClick()
{
    entryEditor_->setWordWrap(wrapAction_->isChecked());
    entryEditor_->invalidate();
}

void TMainScreen::Contents1Click()
{
    ShowHelpTopic(helpFile_, HelpFile::kContentsContext);
}

void TMainScreen::About1Click()
{
    TSplashform about(this);
    about.showOkButton();
    about.showBackupFolder(BackupCopiesFolder(programFolder_));
    about.exec();
}

}  // namespace dayvell
