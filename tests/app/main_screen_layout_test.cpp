/*
 * Checks the main window's appearance through the MainScreenTest fixture, which opens and reopens
 * the window over either store. It covers the first placement that InitialPlacement works out for
 * a given screen, and the menu tree, walked into strings of object name, caption and shortcut. It
 * checks that button rectangles are measured from ActionPanel's contents origin and that the page
 * layout follows RingPanel1's size and edges. At the smallest size, every control must stay whole,
 * and the password panel must fit. Resizing the window must send the caret back to the start.
 */
#include "MainScreenFixture.h"

#include "app/AppFolder.h"
#include "app/WindowPlacement.h"
#include "editor/FormatToolBar.h"
#include "privacy/PrivacyPanel.h"
#include "support/WidgetParts.h"
#include "widgets/BevelPanel.h"
#include "widgets/PictureButton.h"
#include "widgets/TLineShape.h"
#include "widgets/TRingPanel.h"
#include "widgets/TextButton.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace dayvell;
using namespace dayvell::testing;

// The window's look: where it opens, its menus, bars and layout at any size.
namespace {

// An empty subclass, so the parameterized suite gets its own name.
class MainScreenLayoutTest : public MainScreenTest {};

}  // namespace

TEST(MainScreenLayoutPlacementTest, StartsAtTheCornerOfA640By480ScreenElseCentred)
{
    // Only a screen of exactly 640 by 480 puts the window at the corner. Every other size centres
    // the 610 by 450 window: 800 by 600 gives (800-610)/2 = 95 and (600-450)/2 = 75. A smaller
    // screen gives negative offsets, such as -5 and -25.
    const struct {
        QSize screen;
        QPoint expected;
    } cases[] = {
        {{640, 480}, {0, 0}},   {{800, 600}, {95, 75}},  {{1024, 768}, {207, 159}},
        {{641, 480}, {15, 15}}, {{600, 400}, {-5, -25}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InitialPlacement(c.screen, {610, 450}), c.expected) << c.screen.width();
}

TEST_P(MainScreenLayoutTest, OpensOnTodayAtItsDesignSize)
{
    const QDate today = QDate::currentDate();
    open();
    // Today's entry is stored, and the window is left three days earlier before reopening. The
    // window must still open on today, not on the last date shown.
    storeEntry(today, "Today's words");
    goTo(today.addDays(-3));
    reopen();
    EXPECT_EQ(window->windowTitle(), "Dayvell");
    EXPECT_EQ(window->size(), QSize(610, 450));
    EXPECT_EQ(window->diaryDate(), today);
    EXPECT_TRUE(window->entryFound());
    EXPECT_EQ(pageText(), "Today's words");
    EXPECT_EQ(part<QLabel>(*window, "DateLabel")->text(), QLocale().toString(today, QLocale::LongFormat));
    EXPECT_FALSE(changedButtonsShown());
    EXPECT_EQ(MainScreen(), window.get());
    // The help file is looked up in the program folder.
    EXPECT_EQ(window->HelpFilePath(), QDir(programFolder.path()).filePath("DAYVELL.HLP"));
}

TEST_P(MainScreenLayoutTest, MenusCarryTheirCaptionsNamesAndShortcuts)
{
    open();
    QStringList seen;
    // Each menu item gives a line of object name and caption. Separators show as "-", and
    // shortcuts are added in brackets. One level of submenu is listed, without separator marking,
    // so the separator N7 shows as "=".
    for (QAction* top : window->menuBar()->actions()) {
        seen << top->menu()->objectName() + "=" + top->text();
        for (QAction* item : top->menu()->actions()) {
            QString line = "  " + item->objectName() + "=" + (item->isSeparator() ? "-" : item->text());
            if (!item->shortcut().isEmpty())
                line += " [" + item->shortcut().toString() + "]";
            seen << line;
            if (item->menu())
                for (QAction* sub : item->menu()->actions())
                    seen << "    " + sub->objectName() + "=" + sub->text();
        }
    }
    const QStringList expected = {
        "mnuFile=File",
        "  mnuSecurity=Select or Change Password",
        "  N2=-",
        "  RebuildIndexes1=Rebuild Indexes (do this often!)",
        "  N1=-",
        "  PrintSetup1=Print Setup",
        "  =Print",
        "    PrintcurrentEntryOnly=Print Current Entry Only",
        "    PrintCurrentEntryForwardMerged=Print From Current Entry Forward - Merged",
        "    PrintCurrentEntryForwardSeperatePages=Print From Current Entry Forward - Separate Pages",
        "    N7=",
        "    PrintPreviewCurrentEntry=Print Preview Current Entry Only",
        "    PrintPreviewMerged=Print Preview From Current Entry Forward - Merged",
        "  N6=-",
        "  exit1=E&xit",
        "mnuEdit=Edit",
        "  mnuFind=&Find [Ctrl+F]",
        "  Replace1=&Replace [Ctrl+R]",
        "  N3=-",
        "  SpellCheck1=&Spell Check [Ctrl+S]",
        "  EnterDate1=Insert Today's &Date  [Ctrl+D]",
        "  N4=-",
        "  mnuWrapTexttofitScreen=&Wrap Text to fit Screen",
        "mnuUtilities=Utilities",
        "  mnuFindentrycontaining=Find entry containing... [Ctrl+F4]",
        "  mnuFindNextBig=Find Next Entry [Ctrl+F5]",
        "  N8=-",
        "  mnuFindAllEntries=Find all entries containing... [Ctrl+Shift+F4]",
        "  mnuOnThisDay=On this day",
        "  mnuStatistics=Statistics",
        "  N9=-",
        "  mnuSyncFolder=Sync Folder...",
        "  mnuSynchroniseNow=Synchronise now",
        "Help1=Help",
        "  Contents1=Contents",
        "  N5=-",
        "  About1=About",
    };
    EXPECT_EQ(seen, expected);
    // The Print entry's own action has no object name, but its submenu is "Print1".
    EXPECT_EQ(part<QMenu>(*window, "Print1")->objectName(), "Print1");
    // Find Next starts disabled, and Wrap Text starts checked.
    EXPECT_FALSE(part<QAction>(*window, "mnuFindNextBig")->isEnabled());
    EXPECT_TRUE(part<QAction>(*window, "mnuWrapTexttofitScreen")->isChecked());
}

TEST_P(MainScreenLayoutTest, ButtonBarHoldsItsButtonsAtTheirPlaces)
{
    open();
    // The expected rectangles are relative to ActionPanel's contents rectangle, so the panel's
    // bevel does not shift them.
    const QPoint origin = part<BevelPanel>(*window, "ActionPanel")->contentsRect().topLeft();
    const struct {
        QWidget* button;
        QRect place;
    } cases[] = {
        {part<TextButton>(*window, "SaveButton"), {15, 4, 60, 22}},
        {part<TextButton>(*window, "CancelButton"), {84, 4, 89, 22}},
        {part<PictureButton>(*window, "ShapeButPop2"), {224, 4, 30, 28}},
        {part<PictureButton>(*window, "PriorButton"), {267, 4, 20, 29}},
        {part<PictureButton>(*window, "PSpeedButton1"), {294, 4, 24, 27}},
        {part<PictureButton>(*window, "NextButton"), {325, 4, 20, 28}},
        {part<PictureButton>(*window, "ShapeButPop1"), {359, 4, 30, 28}},
        {part<TextButton>(*window, "HideButton"), {453, 4, 69, 22}},
        {part<TextButton>(*window, "TransTextButton1"), {527, 4, 56, 22}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.button->geometry(), c.place.translated(origin)) << c.button->objectName().toStdString();
    EXPECT_EQ(part<TextButton>(*window, "SaveButton")->text(), "&Save");
    EXPECT_EQ(part<TextButton>(*window, "SaveButton")->color(), QColor(0, 128, 0));
    EXPECT_EQ(part<TextButton>(*window, "CancelButton")->color(), QColor(255, 0, 0));
    EXPECT_EQ(part<TextButton>(*window, "HideButton")->text(), "&Hide!");
    EXPECT_EQ(part<TextButton>(*window, "TransTextButton1")->text(), "E&xit");
    EXPECT_EQ(part<TextButton>(*window, "SaveButton")->font().pointSize(), 14);
    EXPECT_TRUE(part<TextButton>(*window, "SaveButton")->font().bold());
    EXPECT_EQ(part<BevelPanel>(*window, "ActionPanel")->height(), 41);
    EXPECT_EQ(part<BevelPanel>(*window, "ToolbarPanel")->height(), 34);
}

TEST_P(MainScreenLayoutTest, LayoutFollowsTheRingPanelEdges)
{
    open();
    for (const QSize size : {QSize(610, 450), QSize(800, 600), QSize(500, 300)}) {
        window->resize(size);
        // processEvents lets the resize reach the layout before anything is measured.
        QApplication::processEvents();
        const int panelWidth = part<TRingPanel>(*window, "RingPanel1")->width();
        const int panelHeight = part<TRingPanel>(*window, "RingPanel1")->height();
        SCOPED_TRACE(size.width());
        EXPECT_EQ(part<TRingPanel>(*window, "RingPanel1")->LeftEdge, 31);
        EXPECT_EQ(part<TRingPanel>(*window, "RingPanel1")->RightEdge, 15);
        const QRect label = part<QLabel>(*window, "DateLabel")->geometry();
        EXPECT_EQ(label.left(), 46);
        EXPECT_EQ(label.top(), 8);
        // The label spans the panel width less 46 on the left and 20 on the right, so a 500-wide
        // panel gives 434. The lines and the editor share that width.
        EXPECT_EQ(label.width(), panelWidth - 46 - 20);
        EXPECT_EQ(part<TLineShape>(*window, "TopLine")->geometry(), QRect(46, 28, label.width(), 8));
        EXPECT_EQ(part<TLineShape>(*window, "BottomLine")->geometry(), QRect(46, panelHeight - 20, label.width(), 8));
        // The editor starts at 35 and stops 22 short of the panel's bottom.
        EXPECT_EQ(part<editor::RichTextEditor>(*window, "WPRichText1")->geometry(),
                  QRect(46, 35, label.width(), panelHeight - 35 - 22));
    }
}

// Made as small as the user can make it, the window still shows every button
// whole, the toolbar, a few lines of the page, and the password panel whole.
TEST_P(MainScreenLayoutTest, EveryControlStaysReachableAtTheSmallestSize)
{
    open();
    window->resize(300, 200);
    QApplication::processEvents();
    // A control counts as whole when its geometry lies inside its parent's rectangle.
    const auto inside = [](QWidget* control) { return control->parentWidget()->rect().contains(control->geometry()); };
    for (QWidget* button : part<BevelPanel>(*window, "ActionPanel")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(inside(button)) << button->objectName().toStdString();
    EXPECT_TRUE(inside(part<editor::FormatToolBar>(*window, "WPToolBar2")));
    EXPECT_TRUE(inside(part<BevelPanel>(*window, "ToolbarPanel")));
    EXPECT_TRUE(inside(part<BevelPanel>(*window, "ActionPanel")));
    // The page must still show at least three lines in the editor's font.
    EXPECT_GE(part<editor::RichTextEditor>(*window, "WPRichText1")->height(),
              3 * part<editor::RichTextEditor>(*window, "WPRichText1")->fontMetrics().lineSpacing());

    window->HideAllThings(true);
    QApplication::processEvents();
    for (QWidget* control :
         std::initializer_list<QWidget*>{part<QLabel>(*part<PrivacyPanel>(*window, "PrivacyPanel"), "Label1"),
                                         part<QLineEdit>(*part<PrivacyPanel>(*window, "PrivacyPanel"), "Pass"),
                                         part<QFrame>(*part<PrivacyPanel>(*window, "PrivacyPanel"), "Panel1"),
                                         part<QPushButton>(*part<PrivacyPanel>(*window, "PrivacyPanel"), "BitBtn1"),
                                         part<QPushButton>(*part<PrivacyPanel>(*window, "PrivacyPanel"), "BitBtn2")}) {
        EXPECT_TRUE(inside(control)) << control->objectName().toStdString();
        // The needed height is the size hint capped by the maximum height, since a control limited
        // below its hint can never reach the hint.
        const int needed = std::min(control->minimumSizeHint().height(), control->maximumHeight());
        EXPECT_GE(control->height(), needed) << control->objectName().toStdString();
    }
    // The password field must not overlap Panel1.
    EXPECT_FALSE(part<QLineEdit>(*part<PrivacyPanel>(*window, "PrivacyPanel"), "Pass")
                     ->geometry()
                     .intersects(part<QFrame>(*part<PrivacyPanel>(*window, "PrivacyPanel"), "Panel1")->geometry()));
}

TEST_P(MainScreenLayoutTest, ResizingPutsTheCursorAtTheStart)
{
    open();
    type("Some words");
    // Ten typed characters leave the caret at 10 before the resize.
    ASSERT_EQ(part<editor::RichTextEditor>(*window, "WPRichText1")->textCursor().position(), 10);
    window->resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(part<editor::RichTextEditor>(*window, "WPRichText1")->textCursor().position(), 0);
}

// Every layout case runs once over each store kind, named by storageName.
INSTANTIATE_TEST_SUITE_P(Stores, MainScreenLayoutTest, ::testing::Values(Storage::Memory, Storage::Table), storageName);
