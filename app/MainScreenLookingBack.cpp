// The main window's looks back over the diary: every entry holding a text, this day in earlier
// years, the diary in figures. Each reads the diary's files through a read-only handle of its own
// (EntryStore::OpenReadOnly), never the window's table.
#include "app/AllMatchesPanel.h"
#include "app/DiaryFiguresDialog.h"
#include "app/ErrorReportingApplication.h"
#include "app/MessageBoxes.h"
#include "app/OnThisDayDialog.h"
#include "app/TMainScreen.h"
#include "app/WindowPlacement.h"
#include "editor/RichTextEditor.h"
#include "editor/TextFinder.h"
#include "platform/ClockDates.h"
#include "privacy/BusyCursor.h"
#include "store/OnThisDay.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

#include <stdexcept>

namespace dayvell {

std::unique_ptr<ReadOnlyDiary> TMainScreen::openReadOnlyDiary()
{
    std::unique_ptr<ReadOnlyDiary> diary = openStore().OpenReadOnly();
    if (!diary)
        throw std::runtime_error("This diary keeps its entries in no files that can be read beside the window.");
    return diary;
}

void TMainScreen::buildAllMatchesPanel()
{
    allMatchesDock_ = new QDockWidget(QStringLiteral("Find all entries containing"), this);
    allMatchesDock_->setObjectName(QStringLiteral("AllMatchesDock"));
    allMatchesDock_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    allMatchesDock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    allMatches_ = new AllMatchesPanel([this] { return openReadOnlyDiary(); }, allMatchesDock_);
    allMatchesDock_->setWidget(allMatches_);
    addDockWidget(Qt::RightDockWidgetArea, allMatchesDock_);
    allMatchesDock_->hide();
    connect(allMatches_, &AllMatchesPanel::entryChosen, this,
            [this](const QDate& date, const QString& text) { RunReportingErrors([&] { goToMatch(date, text); }); });
    connect(allMatches_, &AllMatchesPanel::closeRequested, this, [this] {
        allMatchesDock_->hide();
        entryEditor_->setFocus();
    });
    // A scan ends with its panel: it never runs unseen.
    connect(allMatchesDock_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible && !allMatchesDock_->isVisible())
            allMatches_->stop();
    });
}

void TMainScreen::mnuFindAllEntriesClick()
{
    if (!allMatchesDock_->isVisible()) {
        int panelWidth = kAllMatchesWidth;
        // The panel stands beside the page, which keeps its size where the screen has room: the
        // window grows sideways, towards the left where the right has no room, never taller.
        if (!isMaximized() && !isFullScreen() && screen()) {
            const QRect room = screen()->availableGeometry();
            const int wider = std::clamp(room.width() - frameGeometry().width(), 0, kAllMatchesWidth);
            const int shift = std::max(0, frameGeometry().right() + wider - room.right());
            move(x() - shift, y());
            resize(width() + wider, height());
            // On a narrow screen the panel takes the room there is, down to its own smallest width.
            panelWidth = std::max(wider, allMatchesDock_->minimumSizeHint().width());
        }
        allMatchesDock_->show();
        resizeDocks({allMatchesDock_}, {panelWidth}, Qt::Horizontal);
    }
    allMatches_->offerText(searchText_);
}

void TMainScreen::goToMatch(const QDate& date, const QString& text)
{
    if (DiaryHidden())
        return;
    SaveButtonClick();
    moveTo(date);
    if (text.size() <= editor::TextFinder::kMaxPatternLength && entryEditor_->findFromStart(text))
        entryEditor_->ensureCursorVisible();
}

void TMainScreen::mnuOnThisDayClick()
{
    const QDate today = platform::today();
    std::vector<EarlierEntry> entries;
    {
        const BusyCursor busy;
        entries = onThisDay(*openReadOnlyDiary(), today);
    }
    if (entries.empty()) {
        ShowInformation(QStringLiteral("No entries of %1 in earlier years")
                            .arg(QLocale().toString(today, QStringLiteral("MMMM d"))));
        return;
    }
    QDate chosen;
    {
        OnThisDayDialog dialog(today, entries, this);
        CenterOverMainScreen(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return;
        chosen = dialog.chosenDate();
    }
    if (!chosen.isValid() || DiaryHidden())
        return;
    SaveButtonClick();
    moveTo(chosen);
}

void TMainScreen::mnuStatisticsClick()
{
    std::shared_ptr<const ReadOnlyDiary> diary = openReadOnlyDiary();
    DiaryFiguresDialog dialog(std::move(diary), platform::today(), this);
    CenterOverMainScreen(&dialog);
    dialog.exec();
}

// Nothing of the diary stays in sight behind the password panel.
void TMainScreen::forgetLookingBack()
{
    if (!allMatches_)
        return;
    allMatches_->clear();
    allMatchesDock_->hide();
}

}  // namespace dayvell
