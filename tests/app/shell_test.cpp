/*
 * These tests cover the shell helpers: the program's folder, window placement, message boxes and
 * date texts. The message box tests drive real modal QMessageBox windows through answerRealBox,
 * which reads the open box from a zero-delay timer, then presses Escape and an answer.
 * RegisterMainScreen sets the window that boxes and centring refer to. Each test that registers
 * one sets it back to nullptr, so later tests run without a main window. AppFolderOverride and
 * ScopedMessageResponder are scoped: they nest, and the previous value returns when they go out of
 * scope.
 */
#include "app/AppFolder.h"
#include "app/DateTexts.h"
#include "app/MessageBoxes.h"
#include "app/WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace dayvell;

TEST(ShellAppFolderTest, FolderOfProgramFileKeepsTheLastSeparator)
{
    // Every expected folder keeps its final '/'. The "diary.v2" case shows a dot in the folder
    // name is not taken for an extension.
    const struct {
        const char* programFile;
        const char* folder;
    } cases[] = {
        {"/opt/diary/dayvell", "/opt/diary/"},
        {"/dayvell", "/"},
        {"/home/ann/My Diary/dayvell", "/home/ann/My Diary/"},
        {"/home/ann/diary.v2/dayvell", "/home/ann/diary.v2/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderOfProgramFile(QString::fromUtf8(c.programFile)), QString::fromUtf8(c.folder)) << c.programFile;
}

TEST(ShellAppFolderTest, IsTheProgramsFolderUnlessOverridden)
{
    // Without an override the folder is the application directory with a '/' appended.
    EXPECT_EQ(AppFolder(), QApplication::applicationDirPath() + "/");
    {
        // "/tmp/outer" gains a trailing '/', while "/tmp/inner/" is kept as given without a second
        // '/'.
        AppFolderOverride outer("/tmp/outer");
        EXPECT_EQ(AppFolder(), "/tmp/outer/");
        {
            AppFolderOverride inner("/tmp/inner/");
            EXPECT_EQ(AppFolder(), "/tmp/inner/");
        }
        // Leaving the inner scope restores the outer override, not the default.
        EXPECT_EQ(AppFolder(), "/tmp/outer/");
    }
    EXPECT_EQ(AppFolder(), QApplication::applicationDirPath() + "/");
}

TEST(ShellWindowPlacementTest, CenteredOverTruncatesHalvesTowardZero)
{
    // x = main.left + (main.width - window.width) / 2, with the half truncated. For 301×201:
    // (610−301)/2 = 309/2 = 154, so x = 254. For 700×500: −90/2 = −45, so x = 55. For 613: −3/2 =
    // −1.
    const struct {
        QRect main;
        QSize window;
        QPoint expected;
    } cases[] = {
        {{100, 50, 610, 450}, {300, 200}, {255, 175}},
        {{100, 50, 610, 450}, {301, 201}, {254, 174}},
        // Larger than the main window: negative offsets, halves toward zero.
        {{100, 50, 610, 450}, {700, 500}, {55, 25}},
        {{0, 0, 610, 450}, {611, 451}, {0, 0}},
        {{0, 0, 610, 450}, {613, 453}, {-1, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CenteredOver(c.main, c.window), c.expected) << c.window.width();
}

TEST(ShellWindowPlacementTest, CenterOverMainScreenUsesTheRegisteredMainWindow)
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 60, 610, 450);
    RegisterMainScreen(&mainWindow);
    QWidget dialog;
    dialog.resize(300, 200);
    CenterOverMainScreen(&dialog);
    // 155 = (610−300)/2 and 125 = (450−200)/2, measured from the registered main window's frame.
    EXPECT_EQ(dialog.frameGeometry().left(), mainWindow.frameGeometry().left() + 155);
    EXPECT_EQ(dialog.frameGeometry().top(), mainWindow.frameGeometry().top() + 125);
    // Unregistering keeps later tests from centring over this widget after it is gone.
    RegisterMainScreen(nullptr);
}

TEST(ShellWindowPlacementTest, FittedMaximisedGeometryCorrectsOneSidePerCall)
{
    const QSize client(800, 570);
    const struct {
        const char* name;
        QRect window;
        // nullopt means no change is needed.
        std::optional<QRect> expected;
    } cases[] = {
        {"fits", {10, 10, 700, 500}, std::nullopt},
        {"exactly fits", {0, 0, 800, 570}, std::nullopt},
        {"too tall", {10, 20, 700, 600}, QRect(10, 0, 700, 570)},
        {"too wide", {30, 20, 900, 500}, QRect(0, 20, 800, 500)},
        {"too tall and too wide: height only", {30, 20, 900, 600}, QRect(30, 0, 900, 570)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FittedMaximisedGeometry(c.window, client), c.expected) << c.name;
}

TEST(ShellWindowPlacementTest, FitMaximisedWindowLeavesANormalWindowAlone)
{
    QWidget window;
    window.setGeometry(0, 0, 5000, 5000);
    // The widget is not maximised, so it is left at 5000×5000 even though it is larger than any
    // screen.
    FitMaximisedWindow(&window);
    EXPECT_EQ(window.geometry(), QRect(0, 0, 5000, 5000));
}

namespace {

struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool stillOpenAfterEscape = false;
    QWidget* owner = nullptr;
    Qt::WindowFlags flags;
    int width = 0;
    // widestLabel is the widest QLabel inside the box, which the long-path test compares with the
    // box's width.
    int widestLabel = 0;
};

// Looks at the box that the routine under test shows, then presses `answer`.
SeenBox answerRealBox(const QString& answer, const std::function<void()>& showBox)
{
    SeenBox seen;
    // The box's exec() blocks inside showBox. A zero-delay timer fires inside the box's own event
    // loop, where activeModalWidget() is the box.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed ASSERT here returns only from the lambda, not from the test.
        ASSERT_NE(box, nullptr);
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.owner = box->parentWidget();
        seen.flags = box->windowFlags();
        seen.width = box->width();
        for (const QLabel* label : box->findChildren<QLabel*>())
            seen.widestLabel = std::max(seen.widestLabel, label->width());
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text().remove('&');
        // Escape is pressed before any button, so stillOpenAfterEscape records whether Escape
        // alone closed the box.
        QTest::keyClick(box, Qt::Key_Escape);
        seen.stillOpenAfterEscape = box->isVisible();
        for (QAbstractButton* button : box->buttons())
            if (button->text().remove('&') == answer)
                button->click();
        // If no button matched answer, done(0) closes the box so showBox can return.
        if (box->isVisible())
            box->done(0);
    });
    showBox();
    return seen;
}

}  // namespace

TEST(ShellMessageBoxesTest, AskConfirmShowsYesAndNoThatEscapeCannotAnswer)
{
    for (const auto& [answer, expected] : {std::pair{"Yes", true}, std::pair{"No", false}}) {
        // result starts at the opposite of the expected value, so the test fails if AskConfirm
        // does not set it.
        bool result = !expected;
        const SeenBox seen = answerRealBox(answer, [&] { result = AskConfirm("Exit program?"); });
        EXPECT_EQ(result, expected);
        EXPECT_EQ(seen.caption, "Confirm");
        EXPECT_EQ(seen.text, "Exit program?");
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.buttons.size(), 2);
        EXPECT_TRUE(seen.buttons.contains("Yes"));
        EXPECT_TRUE(seen.buttons.contains("No"));
        // A confirmation box with only Yes and No stays open on Escape, so a question always needs
        // an explicit answer.
        EXPECT_TRUE(seen.stillOpenAfterEscape);
    }
}

TEST(ShellMessageBoxesTest, ShowInformationShowsOneOkButton)
{
    const SeenBox seen = answerRealBox("OK", [] { ShowInformation("No matches"); });
    EXPECT_EQ(seen.caption, "Information");
    EXPECT_EQ(seen.text, "No matches");
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
}

// Without an active window a box still belongs to the main window, so that
// the window manager keeps it over the diary; its title bar has no minimise
// or maximise button, and a close box only where closing has an answer.
TEST(ShellMessageBoxesTest, BoxesBelongToTheMainWindowWithTheirOwnTitleBar)
{
    QWidget mainWindow;
    RegisterMainScreen(&mainWindow);
    const SeenBox question = answerRealBox("No", [] { AskConfirm("Exit program?"); });
    const SeenBox information = answerRealBox("OK", [] { ShowInformation("No matches"); });
    RegisterMainScreen(nullptr);

    for (const SeenBox& seen : {question, information}) {
        SCOPED_TRACE(seen.caption.toStdString());
        EXPECT_EQ(seen.owner, &mainWindow);
        EXPECT_TRUE(seen.flags & Qt::CustomizeWindowHint);
        EXPECT_TRUE(seen.flags & Qt::WindowTitleHint);
        EXPECT_FALSE(seen.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    }
    // Only the information box has a close button, since closing it means OK. The question has no
    // answer for closing.
    EXPECT_FALSE(question.flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(information.flags & Qt::WindowCloseButtonHint);
}

// Qt sizes a box for its text; a short text left a caption cut by the title bar's buttons, and
// a long path made the box wider than the screen.
TEST(ShellMessageBoxesTest, BoxesFitTheirCaptionAndWrapALongPathAtItsSeparators)
{
    const SeenBox shortText = answerRealBox("OK", [] { ShowInformation("Done"); });
    QFont title = QApplication::font();
    title.setBold(true);
    // The box must be at least 100 pixels wider than the caption in bold, which leaves room for
    // the title bar's buttons.
    EXPECT_GE(shortText.width, QFontMetrics(title).horizontalAdvance("Information") + 100);

    QString path = "/home";
    while (path.size() < 400)
        path += "/a folder of a long name";
    path += "/Diary 2025-07-14.pdf";
    const QString text = "No printer is installed, so the printout was saved as a PDF file:\n" + path;
    const SeenBox longPath = answerRealBox("OK", [&] { ShowInformation(text); });
    // Removing the zero-width spaces (U+200B) must give back the original text. They are the only
    // change made, letting the path wrap at its separators.
    EXPECT_EQ(QString(longPath.text).remove(QChar(0x200B)), text) << "only ways to break are added";
    // The long path is over 400 characters, yet the box stays within three quarters of the
    // available screen width.
    EXPECT_LE(longPath.width, QApplication::primaryScreen()->availableGeometry().width() * 3 / 4);
    EXPECT_LE(longPath.widestLabel, longPath.width);
}

// The second copy's box belongs to no window of this program: it stays above the first copy's.
TEST(ShellMessageBoxesTest, ABoxOfNoWindowStaysOnTop)
{
    const SeenBox alone = answerRealBox("OK", [] { ShowInformation("Dayvell! is already running"); });
    // With no main window registered the box has no owner. Staying on top is what keeps it
    // visible.
    EXPECT_EQ(alone.owner, nullptr);
    EXPECT_TRUE(alone.flags & Qt::WindowStaysOnTopHint);

    QWidget mainWindow;
    RegisterMainScreen(&mainWindow);
    const SeenBox owned = answerRealBox("OK", [] { ShowInformation("No matches"); });
    RegisterMainScreen(nullptr);
    // A box owned by the main window stays above it through ownership, so it needs no stay-on-top
    // flag.
    EXPECT_FALSE(owned.flags & Qt::WindowStaysOnTopHint);
}

TEST(ShellMessageBoxesTest, ResponderAnswersInsteadOfTheUser)
{
    QStringList shown;
    ScopedMessageResponder responder([&](const QString& text, const QString& caption, int style) {
        shown << caption + "|" + text + "|" + QString::number(style);
        return text == "Exit program?" ? int(MessageResultNo) : int(MessageResultOk);
    });
    EXPECT_FALSE(AskConfirm("Exit program?"));
    ShowInformation("Spell check complete");
    // The responder gets text, caption and a style number. The confirmation and information boxes
    // pass different styles, 36 and 64.
    EXPECT_EQ(shown, (QStringList{"Confirm|Exit program?|36", "Information|Spell check complete|64"}));
    {
        // The inner responder answers Yes while it lives. When it goes out of scope the outer one
        // answers No again.
        ScopedMessageResponder yes([](const QString&, const QString&, int) { return int(MessageResultYes); });
        EXPECT_TRUE(AskConfirm("Exit program?"));
    }
    EXPECT_FALSE(AskConfirm("Exit program?"));
}

TEST(ShellDateTextsTest, ShortDatesAreMonthDayYearWithTheRegionalSeparator)
{
    const struct {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* expected;
    } cases[] = {
        {QLocale::English, QLocale::UnitedStates, "07/05/2004"},
        {QLocale::German, QLocale::Germany, "07.05.2004"},
        {QLocale::Dutch, QLocale::Netherlands, "07-05-2004"},
        {QLocale::English, QLocale::UnitedKingdom, "07/05/2004"},
    };
    for (const auto& c : cases) {
        const QLocale locale(c.language, c.territory);
        EXPECT_EQ(ShortDateText(QDate(2004, 7, 5), locale), QString::fromLatin1(c.expected))
            << locale.name().toStdString() << " " << locale.dateFormat(QLocale::ShortFormat).toStdString();
    }
    // Years below 1000 are zero-padded to four digits: 987 becomes 0987.
    EXPECT_EQ(ShortDateText(QDate(987, 12, 31), QLocale(QLocale::English, QLocale::UnitedStates)), "12/31/0987");
}

TEST(ShellDateTextsTest, LongDatesWriteWeekdayAndMonthOut)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // 10 December 1996 was a Tuesday, so the weekday and the month are written out in full.
    const QString text = LongDateText(QDate(1996, 12, 10), english);
    EXPECT_TRUE(text.contains("Tuesday")) << text.toStdString();
    EXPECT_TRUE(text.contains("December")) << text.toStdString();
    EXPECT_TRUE(text.contains("1996")) << text.toStdString();
}
