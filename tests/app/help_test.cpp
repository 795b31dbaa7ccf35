/*
 * Checks the help system in two layers. HelpFile::parse and HelpFile::load read a text format of
 * "[number] title" lines, each followed by that topic's HTML, with "#" comment lines. Every error
 * they raise names the file. HelpWindow is reached through ShowHelpTopic, which opens or reuses a
 * window at a context number and follows "topic:" links. The cases also require the shipped
 * DAYVELL.HLP to cover every menu command and to have no dangling link, and they check where the
 * window appears relative to the main window registered with RegisterMainScreen.
 */
#include "app/HelpFile.h"
#include "app/HelpWindow.h"
#include "app/WindowPlacement.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace dayvell;

namespace {

// DAYVELL_SOURCE_DIR is a build-time macro, so the cases read the help file from the source tree,
// not from an installed copy.
const QString ShippedHelp = QStringLiteral(DAYVELL_SOURCE_DIR "/resources/DAYVELL.HLP");

// Returns the parse error's text, or an empty string when the text parses.
std::string errorOf(const QString& text)
{
    try {
        HelpFile::parse(text, "/diary/DAYVELL.HLP");
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

}  // namespace

TEST(HelpFileTest, ReadsTopicsWithTheirContextNumbers)
{
    // The comment line and the blank line before the first topic are skipped. The title "  Second
    // topic  " is trimmed. A topic's HTML runs up to the next header line.
    const HelpFile help = HelpFile::parse("# a comment\n\n[1009] Contents\n<p>Start</p>\n"
                                          "[17]   Second topic  \nline one\nline two\n",
                                          "x.hlp");
    ASSERT_EQ(help.topics().size(), 2u);
    EXPECT_EQ(help.topics()[0].title, "Contents");
    EXPECT_EQ(help.topics()[0].html.trimmed(), "<p>Start</p>");
    ASSERT_NE(help.find(17), nullptr);
    EXPECT_EQ(help.find(17)->title, "Second topic");
    EXPECT_EQ(help.find(17)->html.trimmed(), "line one\nline two");
    // An unknown context number gives a null pointer, not an error.
    EXPECT_EQ(help.find(18), nullptr);
}

TEST(HelpFileTest, RefusesMalformedFilesNamingThem)
{
    // The four malformed inputs are: empty text, comments only, text before the first topic, and a
    // repeated topic number. Where a line is known, its number is part of the message.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "holds no topics"},
        {"# only comments\n", "holds no topics"},
        {"stray text\n[1009] Contents\n", "has text before its first topic (line 1)"},
        {"[1009] A\n[1009] B\n", "holds topic 1009 twice (line 2)"},
    };
    // Every message must contain both the path given to parse and the case's own text.
    for (const auto& c : cases) {
        const std::string error = errorOf(QString::fromUtf8(c.text));
        EXPECT_NE(error.find("/diary/DAYVELL.HLP"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(HelpFileTest, MissingFileIsAnErrorNamingIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("DAYVELL.HLP");
    try {
        // Loading from an empty temporary folder must throw an error that holds the full missing
        // path.
        HelpFile::load(path);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(path.toStdString()), std::string::npos);
    }
}

TEST(HelpFileTest, ShippedHelpCoversEveryCommand)
{
    const HelpFile help = HelpFile::load(ShippedHelp);
    // The shipped file must have the contents topic the window opens on.
    ASSERT_NE(help.find(HelpFile::kContentsContext), nullptr);
    QString all;
    for (const HelpTopic& topic : help.topics())
        all += topic.html;
    // Menu captions, button captions and a few phrases the help must mention, each matched
    // literally against the joined HTML of all topics.
    const char* commands[] = {
        "Select or Change Password",
        "Rebuild Indexes (do this often!)",
        "Print Setup",
        "Print Current Entry Only",
        "Print From Current Entry Forward - Merged",
        "Print From Current Entry Forward - Separate Pages",
        "Exit",
        "Find",
        "Replace",
        "Spell Check",
        "Insert Today's Date",
        "Wrap Text to fit Screen",
        "Find entry containing...",
        "Find Next Entry",
        "Find all entries containing...",
        "On this day",
        "Statistics",
        "Contents",
        "About",
        "Save",
        "Cancel",
        "Hide!",
        "Today",
        "Skip Word",
        "Add",
        "Clear (no password)",
        "Old Password",
        "New Password",
        "Ctrl+Page Down",
        "dates of the entries stay readable",
        "Automatic copies",
        "never more than 23 copies",
        "Sync Folder...",
        "Synchronise now",
        "Never put Dayvell's own folder",
        "dayvell-tool sync --join",
    };
    for (const char* command : commands)
        EXPECT_TRUE(all.contains(QString::fromUtf8(command))) << command;
    // Every link leads to a topic.
    const QRegularExpression link(QStringLiteral("href=\"topic:(\\d+)\""));
    // globalMatch visits every topic link in the joined text. Capture 1 holds the digits, and each
    // number must resolve through find.
    for (QRegularExpressionMatchIterator links = link.globalMatch(all); links.hasNext();) {
        const QString target = links.next().captured(1);
        EXPECT_NE(help.find(target.toInt()), nullptr) << target.toStdString();
    }
}

TEST(HelpWindowTest, OpensAtTheTopicAndFollowsTopicLinks)
{
    HelpWindow* window = ShowHelpTopic(ShippedHelp, HelpFile::kContentsContext);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // kContentsContext is 1009 here.
    EXPECT_EQ(window->currentContext(), 1009);
    EXPECT_TRUE(window->currentText().contains("your personal diary"));
    window->showTopic(1020);
    EXPECT_TRUE(window->currentText().contains("Print Setup"));
    // Asking for an unknown topic throws, and the window stays on the topic it showed before.
    EXPECT_THROW(window->showTopic(4242), std::runtime_error);
    EXPECT_EQ(window->currentContext(), 1020);
    // Opening a window at an unknown context throws as well.
    EXPECT_THROW(ShowHelpTopic(ShippedHelp, 4242), std::runtime_error);
    window->close();
}

TEST(HelpWindowTest, EscapeClosesIt)
{
    HelpWindow* window = ShowHelpTopic(ShippedHelp, HelpFile::kContentsContext);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Escape is sent to the "HelpText" child, which has focus once the window is active.
    QTest::keyClick(window->findChild<QWidget*>("HelpText"), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    delete window;  // the next one starts afresh
}

// The first time over the diary, afterwards where the user last put it.
TEST(HelpWindowTest, OpensCentredOverTheMainWindowThenWhereItWasLeft)
{
    // A plain widget stands in as the registered main window, and it is unregistered at the end so
    // other cases see none.
    QWidget mainWindow;
    mainWindow.setGeometry(200, 150, 610, 450);
    mainWindow.show();
    RegisterMainScreen(&mainWindow);

    HelpWindow* window = ShowHelpTopic(ShippedHelp, HelpFile::kContentsContext);
    // Placed before the window system adds its frame: off by that frame at most.
    const QPoint offCentre = window->frameGeometry().center() - mainWindow.frameGeometry().center();
    // The tolerance of 10 in Manhattan length covers the window frame that is added after
    // placement.
    EXPECT_LE(offCentre.manhattanLength(), 10) << offCentre.x() << "," << offCentre.y();
    window->move(20, 30);
    const QRect left = window->geometry();
    // A second ShowHelpTopic returns a window placed where the user last moved it, not centred
    // again.
    window = ShowHelpTopic(ShippedHelp, HelpFile::kContentsContext);
    EXPECT_EQ(window->geometry(), left);
    window->close();
    RegisterMainScreen(nullptr);
}
