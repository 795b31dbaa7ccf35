// The main window's search across the diary and its rebuild command.
#include "app/MessageBoxes.h"
#include "app/TLookForAll.h"
#include "app/TMainScreen.h"
#include "app/TRebuildInd.h"
#include "app/WindowPlacement.h"

#include <QAction>
#include <QLineEdit>

#include <stdexcept>

namespace dayvell {

void TMainScreen::mnuFindentrycontainingClick()
{
    QString text;
    {
        TLookForAll dialog(this);
        CenterOverMainScreen(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return;
        text = dialog.text();
    }
    if (text.isEmpty())
        return;
    SaveButtonClick();
    searchText_ = text;
    searchFound_ = false;
    finishSearch(openStore().FindEntryContaining(searchText_, SearchStart::FirstRecord), QStringLiteral("No matches"));
}

void TMainScreen::mnuFindNextBigClick()
{
    SaveButtonClick();
    searchFound_ = false;
    finishSearch(openStore().FindEntryContaining(searchText_, SearchStart::AfterCurrentRecord),
                 QStringLiteral("No more matches"));
}

void TMainScreen::finishSearch(const std::optional<QDate>& found, const QString& noneFound)
{
    searchFound_ = found.has_value();
    findNextEntryAction_->setEnabled(searchFound_);
    if (searchFound_)
        diaryDate_ = *found;
    else
        ShowInformation(noneFound);
    FindDateRecord();
    LoadRichText();
}

void TMainScreen::RebuildIndexes1Click()
{
    engine::Table* table = openStore().RebuildTarget();
    if (!table)
        throw std::runtime_error("This diary has no table to rebuild.");
    SaveButtonClick();
    QString failure;
    {
        TRebuildInd form(*table, this);
        CenterOverMainScreen(&form);
        form.exec();
        failure = form.failure();
    }
    // The table is looked up again even after a failure, so that the next
    // save goes to the right record; the failure is the error to report.
    try {
        FindDateRecord();
        LoadRichText();
    } catch (...) {
        if (failure.isEmpty())
            throw;
    }
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

}  // namespace dayvell
