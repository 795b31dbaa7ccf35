/*
 * Drives the main window's looking-back commands against a diary kept in a temporary folder: the
 * all-entries search panel, On This Day and the statistics dialog. Each test stores entries
 * through the window's store, triggers a menu action found by object name, and checks the widgets
 * the action leaves behind. Modal dialogs are answered by whenShown, which must be armed before
 * the action is triggered because the trigger does not return until the dialog closes. The
 * inherited informations list is read to check which messages appeared, so an empty list means
 * none did.
 */
#include "RecordedMessages.h"

#include "app/AllMatchesPanel.h"
#include "app/DiaryFiguresDialog.h"
#include "app/MatchListModel.h"
#include "app/OnThisDayDialog.h"
#include "app/StoredEntries.h"
#include "app/TMainScreen.h"
#include "editor/RichTextEditor.h"
#include "support/WidgetParts.h"
#include "widgets/BarChart.h"
#include "widgets/BevelPanel.h"
#include "widgets/TRingPanel.h"
#include "widgets/TextButton.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace dayvell;
using dayvell::testing::part;

namespace {

QByteArray entry(const char* text)
{
    // Wraps the text in a one-font RTF document ending in a paragraph mark. Backslashes in the
    // text pass through, so "\\par" inside it splits the entry into lines, as kNewer's entry does.
    return QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ") + text + "\\par}";
}

class MainScreenLookingBack : public ::testing::Test, protected dayvell::testing::RecordedMessages {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The store and the window share the temporary folder, so everything a test writes is
        // discarded with it.
        window = std::make_unique<TMainScreen>(std::make_unique<StoredEntries>(folder.path()), folder.path());
        window->show();
        // Lets the show finish before any test touches geometry or focus.
        QApplication::processEvents();
    }

    void TearDown() override
    {
        exitAnswer = MessageResultYes;
        window.reset();
    }

    void store(const QDate& date, const char* text)
    {
        // Moves the store to the date and saves there. The window's own FindDateRecord is called
        // afterwards to reposition it on its current date, since the store was moved under it.
        window->Store()->FindDateRecord(date);
        window->Store()->SaveRichText(entry(text), false);
        window->FindDateRecord();
    }

    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    editor::RichTextEditor* page() const
    {
        return window->findChild<editor::RichTextEditor*>(QStringLiteral("WPRichText1"));
    }

    // Types the text into the panel, presses Enter and waits for the scan to end.
    AllMatchesPanel& searchAll(const QString& text)
    {
        // Opening the panel by its menu action matches the user's path, so the dock is shown
        // before the text is set.
        action("mnuFindAllEntries")->trigger();
        AllMatchesPanel& panel = *window->AllMatches();
        panel.textBox()->setText(text);
        QTest::keyClick(panel.textBox(), Qt::Key_Return);
        // Waits at most ten seconds. On timeout only this expectation fails, and the panel is
        // still returned for the caller's checks.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.isScanning(); }, 10000));
        return panel;
    }

    QTemporaryDir folder;
    std::unique_ptr<TMainScreen> window;
};

// Runs `answer` on the dialog of type T once it shows modally.
template <typename T>
void whenShown(std::function<void(T&)> answer)
{
    // The timer has no parent and polls every 10 ms. The action's modal loop keeps it firing. It
    // stops and schedules its own deletion before calling answer, so answer runs exactly once.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(*dialog);
        }
    });
    timer->start(10);
}

// kOld comes before kNewer, which comes before kOther, so newest-first order can be checked.
const QDate kOld(2001, 3, 5);
const QDate kNewer(2010, 7, 1);
const QDate kOther(2012, 1, 1);

TEST_F(MainScreenLookingBack, ListsEveryMatchNewestFirstAndGoesToTheChosenOneWithTheMatchSelected)
{
    // "Heron" in capitals must match "heron", and kOther must not match, which leaves exactly two
    // rows.
    store(kOld, "An old heron");
    store(kNewer, "first line\\par a newer Heron here");
    store(kOther, "nothing");
    AllMatchesPanel& panel = searchAll(QStringLiteral("heron"));
    ASSERT_EQ(panel.rows().rowCount(), 2);
    EXPECT_EQ(panel.rows().dateAt(0), kNewer);
    // The context is the line holding the match, not the entry's first line.
    EXPECT_EQ(panel.rows().contextAt(0), QStringLiteral("a newer Heron here"));
    EXPECT_EQ(panel.rows().dateAt(1), kOld);
    EXPECT_EQ(panel.status()->text(), QStringLiteral("2 entries found"));
    EXPECT_TRUE(panel.list()->hasFocus());

    // Typing on today's page, then choosing a row with the keyboard: the page is saved as moving does.
    const QDate today = window->diaryDate();
    // Row 0 is kNewer, so one Down selects kOld before Return opens it.
    page()->insertPlainText(QStringLiteral("typed today"));
    QTest::keyClick(panel.list(), Qt::Key_Down);
    QTest::keyClick(panel.list(), Qt::Key_Return);
    EXPECT_EQ(window->diaryDate(), kOld);
    // The selection keeps the stored case of the match on kOld, "heron".
    EXPECT_EQ(page()->textCursor().selectedText(), QStringLiteral("heron"));
    // Reads today's record back from the store, then repositions the window on its date.
    window->Store()->FindDateRecord(today);
    EXPECT_TRUE(QString::fromLatin1(window->Store()->LoadRichText()).contains(QStringLiteral("typed today")));
    window->FindDateRecord();
    EXPECT_TRUE(informations.empty());
}

TEST_F(MainScreenLookingBack, EscapeClosesThePanelAndHidingTheDiaryForgetsIt)
{
    store(kOld, "a heron");
    AllMatchesPanel& panel = searchAll(QStringLiteral("heron"));
    ASSERT_EQ(panel.rows().rowCount(), 1);
    auto* dock = window->findChild<QDockWidget*>(QStringLiteral("AllMatchesDock"));
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    QTest::keyClick(panel.list(), Qt::Key_Escape);
    EXPECT_FALSE(dock->isVisible());

    // The panel stands beside the page: the window never grows taller for it, nor the page smaller.
    const int windowHeight = window->height();
    const QSize pageSize = part<TRingPanel>(*window, "RingPanel1")->size();
    action("mnuFindAllEntries")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(window->height(), windowHeight);
    const auto* ring = part<TRingPanel>(*window, "RingPanel1");
    // The dock's left edge must lie at or right of the ring panel's right edge mapped into window
    // coordinates.
    EXPECT_GE(dock->geometry().left(), ring->mapTo(window.get(), QPoint(ring->width(), 0)).x());
    EXPECT_GE(part<TRingPanel>(*window, "RingPanel1")->width(), pageSize.width());
    EXPECT_EQ(part<TRingPanel>(*window, "RingPanel1")->height(), pageSize.height());
    EXPECT_LE(part<TextButton>(*window, "TransTextButton1")->geometry().right(),
              part<BevelPanel>(*window, "ActionPanel")->width())
        << "the button bar stays whole";
    QTest::keyClick(panel.list(), Qt::Key_Escape);
    EXPECT_FALSE(dock->isVisible());

    // Reopening keeps the last search text, which is what HideAllThings then must clear.
    action("mnuFindAllEntries")->trigger();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(panel.textBox()->text(), QStringLiteral("heron"));
    // Hiding the diary closes the dock, empties rows and text, and disables the menu action until
    // it is shown again.
    window->HideAllThings(true);
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(panel.rows().rowCount(), 0);
    EXPECT_TRUE(panel.textBox()->text().isEmpty());
    EXPECT_FALSE(action("mnuFindAllEntries")->isEnabled());
}

TEST_F(MainScreenLookingBack, SaysWhenNothingMatches)
{
    store(kOld, "a heron");
    EXPECT_EQ(searchAll(QStringLiteral("pelican")).status()->text(), QStringLiteral("No matches"));
}

TEST_F(MainScreenLookingBack, OnThisDayGoesToTheEntryChosen)
{
    // The dates are relative to the real current date so that they share today's month and day.
    const QDate today = QDate::currentDate();
    store(today.addYears(-3), "Three years ago");
    store(today.addYears(-1), "Last year");
    QStringList rows;
    whenShown<OnThisDayDialog>([&](OnThisDayDialog& dialog) {
        for (int i = 0; i < dialog.list()->count(); ++i)
            rows << dialog.list()->item(i)->text();
        // One Down moves to the second row, three years ago, which Return opens.
        QTest::keyClick(dialog.list(), Qt::Key_Down);
        QTest::keyClick(dialog.list(), Qt::Key_Return);
    });
    action("mnuOnThisDay")->trigger();
    ASSERT_EQ(rows.size(), 2);
    // Rows run newest first, so row 0 is last year, with its year first and the entry text last.
    EXPECT_TRUE(rows[0].startsWith(QString::number(today.year() - 1))) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("Last year"))) << rows[0].toStdString();
    EXPECT_EQ(window->diaryDate(), today.addYears(-3));
}

TEST_F(MainScreenLookingBack, OnThisDayWithoutEarlierEntriesSaysSo)
{
    // An empty diary gives exactly one information instead of a dialog.
    action("mnuOnThisDay")->trigger();
    ASSERT_EQ(informations.size(), 1);
    EXPECT_TRUE(informations.front().startsWith(QStringLiteral("No entries of")));
}

TEST_F(MainScreenLookingBack, StatisticsShowTheFiguresOnceCounted)
{
    const QDate today = QDate::currentDate();
    // Yesterday holds three words and today one, so the figures are two entries, four words, and a
    // current run of two days.
    store(today.addDays(-1), "one two three");
    store(today, "four");
    QString entries;
    QString words;
    QString current;
    int monthBars = 0;
    whenShown<DiaryFiguresDialog>([&](DiaryFiguresDialog& dialog) {
        // The figures are counted while the dialog is shown, so they are read only once it reports
        // completion.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isComplete(); }, 10000));
        entries = dialog.figure(QStringLiteral("Entries"));
        words = dialog.figure(QStringLiteral("Words"));
        current = dialog.figure(QStringLiteral("Current run"));
        monthBars = int(dialog.monthChart()->bars().size());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    action("mnuStatistics")->trigger();
    EXPECT_EQ(entries, QStringLiteral("2"));
    EXPECT_EQ(words, QStringLiteral("4"));
    EXPECT_TRUE(current.startsWith(QStringLiteral("2 days"))) << current.toStdString();
    EXPECT_EQ(monthBars, 12);
}

}  // namespace
