#include "app/TMainScreen.h"

#include "app/MessageBoxes.h"
#include "editor/FormatToolBar.h"
#include "editor/RichTextEditor.h"

#include <QAction>
#include <QMetaObject>

namespace dayvell {

QString DamagedDiaryText(const QString& reason)
{
    return QStringLiteral("The diary is damaged, so it was opened read-only: its entries can be read, searched "
                          "and printed, but nothing is saved.\n\n"
                          "To mend it, exit Dayvell and run \"dayvell-tool repair\"; it keeps a copy of the "
                          "damaged files.\n\nFound:\n%1")
        .arg(reason);
}

QString ExitQuestionText(const QString& reason)
{
    const QString question = QStringLiteral("Exit program?");
    return reason.isEmpty() ? question : reason + QStringLiteral("\n\n") + question;
}

// Every command that would write to the diary is taken away, and the page
// takes no typing; the owner is told why once the window is up.
void TMainScreen::openReadOnly(const QString& reason)
{
    readOnly_ = true;
    entryEditor_->setReadOnly(true);
    formatToolBar_->setEnabled(false);
    for (QAction* writes :
         {passwordAction_, rebuildIndexesAction_, replaceAction_, spellCheckAction_, insertDateAction_})
        writes->setEnabled(false);
    QMetaObject::invokeMethod(
        this, [reason] { ShowInformation(DamagedDiaryText(reason)); }, Qt::QueuedConnection);
}

}  // namespace dayvell
