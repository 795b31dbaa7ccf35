// The password panel that covers the page while the diary is locked.

#include "PasswordScreenFixture.h"
#include "support/WidgetParts.h"

using namespace dayvell;
using namespace dayvell::testing;

using PasswordPanelScreenTest = PasswordScreenTest;

// These tests cover the panel that hides the diary page while a password is stored. Each test
// builds its diary through the shared fixture, usually with makeLockedDiary() before start(), and
// enters text with typeOnPanel(). It checks the result with expectHidden() or expectOpen(), and
// with snapshot(), which records the folder's files. Message boxes are answered by the fixture:
// the questions and informations lists collect what was shown, and exitAnswer sets the reply to
// the exit question. One parameterised test runs once for an encrypted table and once for plain
// entries under a stored password.
TEST_F(PasswordPanelScreenTest, WithoutAStoredPasswordThePanelIsNeverShown)
{
    start();
    expectOpen();
    // Starting without a password must not create DV.INI, so an unlocked diary leaves no password
    // file behind.
    EXPECT_FALSE(QFile::exists(folder.filePath("DV.INI")));
}

TEST_F(PasswordPanelScreenTest, AStoredPasswordCoversThePageAtStartAndLoadsNothing)
{
    makeLockedDiary();
    start();
    expectHidden();
    // The date is set to today but no entry is read, so nothing from the table is loaded before
    // the password is given.
    EXPECT_EQ(window->diaryDate(), today);
    EXPECT_FALSE(window->entryFound());

    // Focus is only reported for the active window, so the window is activated and the test waits
    // for it before checking focus.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(part<QLineEdit>(*part<PrivacyPanel>(*window, "PrivacyPanel"), "Pass")->hasFocus());
    // Six Tab presses walk the focus chain. None of them may reach the rich text editor behind the
    // panel.
    for (int press = 0; press < 6; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), part<editor::RichTextEditor>(*window, "WPRichText1"))
            << "the covered page takes no keys";
    }
}

TEST_F(PasswordPanelScreenTest, CommandKeysAreDeadBehindThePanelAndLiveAfterIt)
{
    makeLockedDiary();
    start();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // Only the key presses are watched: no command runs.
    std::map<QAction*, std::unique_ptr<QSignalSpy>> triggered;
    for (QAction* action : lockedCommands()) {
        // Every receiver is disconnected so that a stray trigger only raises a spy's count and
        // runs no real command.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        triggered[action] = std::make_unique<QSignalSpy>(action, &QAction::triggered);
    }
    const auto pressEveryShortcut = [&] {
        for (QAction* action : lockedCommands())
            if (!action->shortcut().isEmpty())
                QTest::keySequence(window.get(), action->shortcut());
        // The button bar's Alt mnemonics do not appear among the action shortcuts, so they are
        // pressed on their own.
        for (const char key : {'S', 'C', 'H', 'X'})  // the button bar's mnemonics
            QTest::keyClick(window.get(), Qt::Key(key), Qt::AltModifier);
        QApplication::processEvents();
    };

    pressEveryShortcut();
    for (const auto& [action, spy] : triggered)
        EXPECT_EQ(spy->count(), 0) << action->objectName().toStdString();
    // Exit would ask "Exit program?", so an empty questions list shows the Alt+X mnemonic did
    // nothing.
    EXPECT_TRUE(questions.isEmpty()) << "E&xit is not reachable";
    EXPECT_FALSE(window->isMinimized()) << "&Hide! is not reachable";
    expectHidden();

    typeOnPanel(kPassword);
    expectOpen();
    // Qt does not trigger a disabled action from its shortcut, so this action is enabled by hand
    // to give it the same chance as the others.
    part<QAction>(*window, "mnuFindNextBig")->setEnabled(true);
    for (QAction* action : lockedCommands())
        if (!action->shortcut().isEmpty())
            QTest::keySequence(window.get(), action->shortcut());
    for (const auto& [action, spy] : triggered)
        EXPECT_EQ(spy->count(), action->shortcut().isEmpty() ? 0 : 1) << action->objectName().toStdString();
}

// The two ways a password can guard the diary: the table is encrypted, or the entries are plain
// and only DV.INI holds a password.
enum class PasswordKeeper { EncryptedTable, PlainTableWithPassword };

class PasswordPanelTest : public PasswordScreenTest, public ::testing::WithParamInterface<PasswordKeeper> {};

TEST_P(PasswordPanelTest, OnlyTheExactPasswordUncoversThePage)
{
    if (GetParam() == PasswordKeeper::EncryptedTable) {
        makeLockedDiary();
    } else {
        // Entries are written with no password, and the password is stored only after quitting, so
        // the table stays plain under it.
        start();
        writeEntries();
        quit();
        storePassword(kPassword);
    }
    start();
    const Snapshot before = snapshot();
    // The wrong passwords differ from the right one only by case, by a trailing space, or by being
    // empty. Matching must be exact.
    for (const QString& wrong : {QString("secret 1"), QString("SECRET 1"), QString("Secret 1 "), QString()}) {
        SCOPED_TRACE(wrong.toStdString());
        informations.clear();
        typeOnPanel(wrong);
        EXPECT_EQ(informations, QStringList{kWrongPassword});
        EXPECT_EQ(part<QLineEdit>(*part<PrivacyPanel>(*window, "PrivacyPanel"), "Pass")->selectedText(), wrong)
            << "a wrong password stays selected, so that typing replaces it";
        expectHidden();
    }
    // snapshot() compares every file in the folder, so this catches any file that a failed attempt
    // wrote.
    EXPECT_EQ(snapshot(), before) << "a wrong password writes nothing";

    informations.clear();
    typeOnPanel(kPassword);
    EXPECT_TRUE(informations.isEmpty());
    expectOpen();
    // After the right password the field is emptied, so it no longer holds the password.
    EXPECT_EQ(part<QLineEdit>(*part<PrivacyPanel>(*window, "PrivacyPanel"), "Pass")->text(), "");
    EXPECT_TRUE(window->entryFound());
    EXPECT_EQ(pageText(), "Today's words");
    EXPECT_TRUE(storesPassword(kPassword));
    expectEntriesIntact();
}

INSTANTIATE_TEST_SUITE_P(Stored, PasswordPanelTest,
                         ::testing::Values(PasswordKeeper::EncryptedTable, PasswordKeeper::PlainTableWithPassword),
                         [](const ::testing::TestParamInfo<PasswordKeeper>& stored) {
                             // Gives each parameter a readable name in the test output instead of
                             // an index.
                             return stored.param == PasswordKeeper::EncryptedTable ? "EncryptedTable"
                                                                                   : "PlainTableWithPassword";
                         });

TEST_F(PasswordPanelScreenTest, CloseOnThePanelAsksBeforeExiting)
{
    makeLockedDiary();
    start();
    // The first click comes before exitAnswer is set, so the exit question is declined and the
    // window and panel stay as they were.
    part<QPushButton>(*part<PrivacyPanel>(*window, "PrivacyPanel"), "BitBtn2")->click();
    EXPECT_EQ(questions, QStringList{"Exit program?"});
    EXPECT_TRUE(window->isVisible());
    expectHidden();

    exitAnswer = MessageResultYes;
    part<QPushButton>(*part<PrivacyPanel>(*window, "PrivacyPanel"), "BitBtn2")->click();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PasswordPanelScreenTest, DateKeysMoveBehindThePanelWithoutReadingOrWriting)
{
    makeLockedDiary();
    start();
    const Snapshot before = snapshot();
    // Each Ctrl+PageUp moves the date back one day: two presses from today reach today minus 2.
    for (int step = 0; step < 2; ++step)
        QTest::keyClick(part<QLineEdit>(*part<PrivacyPanel>(*window, "PrivacyPanel"), "Pass"), Qt::Key_PageUp,
                        Qt::ControlModifier);
    EXPECT_EQ(window->diaryDate(), today.addDays(-2));
    expectHidden();
    // Moving the date while locked neither reads nor writes the table, so the files stay exactly
    // as they were.
    EXPECT_EQ(snapshot(), before);

    typeOnPanel(kPassword);
    EXPECT_EQ(window->diaryDate(), today.addDays(-2));
    // Unlocking loads the entry of the date that was moved to, not today's entry.
    EXPECT_EQ(pageText(), "Middle of the week");
    EXPECT_TRUE(window->entryFound());
}

// The table stays encrypted while DV.INI no longer gives its password.
