// Every control a user can reach with the keyboard has a name a screen reader can say: the
// window's accessibility tree, and each dialog's, is walked as an assistive tool walks it.
#include "MemoryEntryStore.h"
#include "RecordedMessages.h"
#include "support/FakeTableEncryption.h"
#include "support/SpellingFolder.h"
#include "support/WidgetParts.h"

#include "aids/MonthGrid.h"
#include "aids/TDateSelector.h"
#include "aids/TSpellCheckDialog.h"
#include "app/DiaryFiguresDialog.h"
#include "app/HelpFile.h"
#include "app/HelpWindow.h"
#include "app/OnThisDayDialog.h"
#include "app/StoredEntries.h"
#include "app/TLookForAll.h"
#include "app/TMainScreen.h"
#include "app/TRebuildInd.h"
#include "app/TSplashform.h"
#include "editor/FindReplaceDialog.h"
#include "editor/RichTextEditor.h"
#include "print/PrintOutput.h"
#include "print/PrinterSetupDialog.h"
#include "print/TPrintStatusForm.h"
#include "privacy/PasswordPreferences.h"
#include "privacy/TGetPassword.h"
#include "store/ReadOnlyDiary.h"
#include "widgets/PictureButton.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string_view>

#include <filesystem>
#include <functional>
#include <memory>

using namespace dayvell;
using dayvell::testing::part;

namespace {

// Names a control by its class and object name, or "item" when the interface has no object, with
// its numeric role.
QString describe(QAccessibleInterface& control)
{
    const QObject* object = control.object();
    return QStringLiteral("%1 \"%2\" (role %3)")
        .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("item"),
             object ? object->objectName() : QString())
        .arg(int(control.role()));
}

// The controls of `window`'s accessibility tree that take the keyboard's focus and have no name;
// `focusable` counts those seen.
QStringList namelessControls(QWidget& window, int& focusable)
{
    QStringList nameless;
    // Recursive walk over the children of each node, cut off below depth 40.
    std::function<void(QAccessibleInterface&, int)> walk = [&](QAccessibleInterface& node, int depth) {
        if (depth > 40)
            return;
        for (int i = 0; i < node.childCount(); ++i) {
            QAccessibleInterface* child = node.child(i);
            if (!child)
                continue;
            const QAccessible::State state = child->state();
            // An invisible node is skipped together with everything beneath it.
            if (state.invisible)
                continue;
            // The bool adds one for each focusable node.
            focusable += state.focusable;
            if (state.focusable && child->text(QAccessible::Name).trimmed().isEmpty())
                nameless << describe(*child);
            walk(*child, depth + 1);
        }
    };
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window);
    if (!top)
        return {QStringLiteral("no accessibility interface for ") + window.objectName()};
    walk(*top, 0);
    return nameless;
}

// Shows the window, walks its tree and names what has no name. A window whose controls are all
// idle until it starts work (the spell check, the rebuild) may have none to reach.
void expectEveryControlNamed(QWidget& window, bool hasControls = true)
{
    // Showing and processing events first lets the accessibility tree match what is on screen.
    window.show();
    QApplication::processEvents();
    int focusable = 0;
    const QStringList nameless = namelessControls(window, focusable);
    if (hasControls)
        EXPECT_GT(focusable, 0) << window.objectName().toStdString() << ": the walk reached no control";
    EXPECT_TRUE(nameless.isEmpty()) << window.objectName().toStdString() << ": "
                                    << nameless.join(QStringLiteral("; ")).toStdString();
    window.hide();
}

// Windows and dialogs are built on the stack and destroyed at scope end; `exitAnswer` is Yes so
// any closing question goes through.
class AccessibilityTest : public ::testing::Test, protected dayvell::testing::RecordedMessages {
protected:
    QTemporaryDir folder;
    std::map<QDate, QByteArray> entries;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        exitAnswer = MessageResultYes;
    }
};

TEST_F(AccessibilityTest, EveryControlOfTheWindowHasAName)
{
    TMainScreen window(std::make_unique<StoredEntries>(folder.path()), folder.path());
    window.show();
    // With the all-matches panel open beside the page as well.
    part<QAction>(window, "mnuFindAllEntries")->trigger();
    expectEveryControlNamed(window);
}

TEST_F(AccessibilityTest, EveryControlOfThePasswordPanelHasAName)
{
    {
        // The preferences are written and their object gone before the window is built, so the
        // window starts hidden behind the password panel.
        const PasswordPreferences preferences(folder.path());
        preferences.SavePreferences("Secret 1", {1, 8192});
    }
    TMainScreen window(std::make_unique<MemoryEntryStore>(entries), folder.path());
    ASSERT_TRUE(window.DiaryHidden());
    expectEveryControlNamed(window);
}

TEST_F(AccessibilityTest, EveryControlOfEachDialogHasAName)
{
    QWidget owner;
    // One formatter serves every dialog that asks how to show a date.
    const auto date = [](const QDate& day) { return day.toString(); };
    {
        TLookForAll dialog(&owner);
        expectEveryControlNamed(dialog);
    }
    {
        TDateSelector dialog(date, &owner);
        expectEveryControlNamed(dialog);
    }
    {
        const PasswordPreferences preferences(folder.path());
        dayvell::testing::FakeTableEncryption table;
        // Callbacks that do nothing: only the dialog's controls are walked.
        TGetPassword dialog(preferences, table, {[](const QString&) {}, [] {}}, &owner);
        expectEveryControlNamed(dialog);
    }
    {
        const dayvell::testing::SpellingFolder spelling;
        TSpellCheckDialog dialog(spelling.path(), spelling.path(), {[](const QString&) {}, [](const QString&) {}},
                                 &owner);
        // No control is expected, since the dialog has started no check.
        expectEveryControlNamed(dialog, false);
    }
    {
        editor::RichTextEditor page;
        // Find and Replace show different controls, so each mode is walked.
        for (const auto mode : {editor::FindReplaceDialog::Mode::Find, editor::FindReplaceDialog::Mode::Replace}) {
            editor::FindReplaceDialog dialog(page, mode);
            expectEveryControlNamed(dialog);
        }
    }
    {
        QPrinter printer;
        print::PrinterSetupDialog dialog(printer, &owner);
        expectEveryControlNamed(dialog);
    }
    {
        QPrinter printer;
        print::PrintOutput output(
            printer, [](const QString&, bool) { return QString(); }, folder.path());
        editor::RichTextEditor defaults;
        print::TPrintStatusForm dialog([](const QDate&) { return std::nullopt; }, output, defaults,
                                       QDate::currentDate(), {date, date}, [](const QString&) {}, &owner);
        expectEveryControlNamed(dialog);
    }
    {
        TSplashform about(&owner);
        // The OK button and backup folder are shown so their controls are in the tree too.
        about.showOkButton();
        about.showBackupFolder(folder.filePath("Backups"));
        expectEveryControlNamed(about);
    }
    {
        HelpWindow help(HelpFile::load(QStringLiteral(DAYVELL_SOURCE_DIR "/resources/DAYVELL.HLP")), &owner);
        expectEveryControlNamed(help);
    }
    {
        const std::vector<EarlierEntry> earlier{{QDate(2020, 5, 6), QStringLiteral("A year ago"), {}}};
        OnThisDayDialog dialog(QDate(2026, 5, 6), earlier, &owner);
        expectEveryControlNamed(dialog);
    }
    {
        StoredEntries stored(folder.path());
        // The open must succeed: it provides the DAYVELL.DBF that ReadOnlyDiary reads and the
        // target the rebuild dialog is given.
        ASSERT_TRUE(stored.OpenDiaryFile());
        {
            // The inner scope ends the figures dialog and its diary before the rebuild dialog is
            // built.
            auto diary = std::make_shared<const ReadOnlyDiary>(
                std::filesystem::path(QFile::encodeName(folder.filePath("DAYVELL.DBF")).toStdString()));
            DiaryFiguresDialog dialog(diary, QDate::currentDate(), &owner);
            expectEveryControlNamed(dialog);
        }
        TRebuildInd dialog(*stored.RebuildTarget(), &owner);
        expectEveryControlNamed(dialog, false);
    }
}

// What the painted buttons and the menus do is reachable from the keyboard, wherever the focus is.
TEST_F(AccessibilityTest, TheKeyboardReachesEveryCommand)
{
    const QDate first(2020, 1, 2);
    const QDate last(2024, 6, 30);
    // Two entries far apart, so the first and last dates are told apart.
    entries = {{first, "{\\rtf1 First}"}, {last, "{\\rtf1 Last}"}};
    TMainScreen window(std::make_unique<MemoryEntryStore>(entries), folder.path());
    window.show();
    QApplication::setActiveWindow(&window);
    auto* page = part<editor::RichTextEditor>(window, "WPRichText1");
    page->setFocus();

    // Alt+Home and Alt+End jump to the first and last entries.
    QTest::keyClick(page, Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(window.diaryDate(), first);
    QTest::keyClick(page, Qt::Key_End, Qt::AltModifier);
    EXPECT_EQ(window.diaryDate(), last);

    bool calendarShown = false;
    // The calendar opens modal, so only a timer firing inside its loop can check and close it.
    QTimer::singleShot(0, [&] {
        auto* calendar = qobject_cast<TDateSelector*>(QApplication::activeModalWidget());
        calendarShown = calendar != nullptr;
        if (calendar)
            calendar->reject();
    });
    QTest::keyClick(page, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(calendarShown);

    // Tab stays on the page as a tab; Ctrl+Tab and Ctrl+Shift+Tab lead out of it.
    QTest::keyClick(page, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(page->hasFocus());
    EXPECT_EQ(page->toPlainText(), "Last");
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(page->hasFocus());

    page->setFocus();
    // F10 activates the menu bar on File.
    QTest::keyClick(page, Qt::Key_F10);
    ASSERT_NE(window.menuBar()->activeAction(), nullptr);
    EXPECT_EQ(window.menuBar()->activeAction()->text(), "File");
    // Any menu left open is closed.
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
}

// The calendar says the day it holds, its weekday and whether the diary has an entry that day.
TEST_F(AccessibilityTest, TheCalendarSaysItsDayAndWhetherItHasAnEntry)
{
    MonthGrid calendar;
    // Every month gets its 5th marked, so 5 May 2026 has an entry and 6 May 2026 has none.
    calendar.setMarkedDays([](int year, int month) { return QList<QDate>{QDate(year, month, 5)}; });
    struct Case {
        QDate day;
        const char* entry;
    };
    for (const Case& c : {Case{QDate(2026, 5, 5), "has an entry"}, Case{QDate(2026, 5, 6), "no entry"}}) {
        calendar.setDate(c.day);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&calendar);
        ASSERT_NE(node, nullptr);
        // Name and description are joined, since either may hold the date or the entry words.
        const QString said = node->text(QAccessible::Name) + QLatin1Char(' ') + node->text(QAccessible::Description);
        // The date is looked for in the current locale's long format.
        EXPECT_TRUE(said.contains(QLocale().toString(c.day, QLocale::LongFormat))) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String(c.entry))) << said.toStdString();
    }
}

}  // namespace
