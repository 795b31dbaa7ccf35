#include "app/TMainScreen.h"

#include "app/HelpFile.h"
#include "app/HelpWindow.h"
#include "app/MessageBoxes.h"
#include "app/TSplashform.h"
#include "app/widgets/PictureButton.h"
#include "editor/RichTextEditor.h"

#include <QCloseEvent>
#include <QPrintDialog>
#include <QPrinter>

namespace dayvell {

void TMainScreen::closeEvent(QCloseEvent* event)
{
    if (AskConfirm(QStringLiteral("Exit program?")))
        event->accept();
    else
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
    WPRichText1->setWordWrap(mnuWrapTexttofitScreen->isChecked());
    WPRichText1->invalidate();
}

QPrinter& TMainScreen::Printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void TMainScreen::PrintSetup1Click()
{
    QPrintDialog dialog(&Printer(), this);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    dialog.exec();
}

void TMainScreen::Contents1Click()
{
    ShowHelpTopic(helpFile_, HelpFile::ContentsContext);
}

void TMainScreen::About1Click()
{
    TSplashform about(this);
    about.OKbutton->show();
    about.exec();
}

} // namespace dayvell
