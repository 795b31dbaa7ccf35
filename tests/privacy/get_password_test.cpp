/*
 * Drives the password dialog through its boxes, buttons and keys, using a real DV.INI in a
 * temporary folder and a fake table that records each call as a text step. Each test builds its
 * dialog with the fixture's open, which first writes the stored password and seals the fake table
 * under it, so the two agree before any click. After a click the tests check the table steps, the
 * messages and beeps passed to UserMessages, what DV.INI holds, and whether the dialog closed. A
 * state table covers the Ok and Clear outcomes row by row. The remaining tests cover layout,
 * focus, the character checks, the busy state while the table works, and failures writing DV.INI
 * or the table.
 */
#include "privacy/PasswordEcho.h"
#include "privacy/PasswordPreferences.h"
#include "privacy/TGetPassword.h"
#include "privacy/TableEncryption.h"
#include "support/FakeTableEncryption.h"
#include "support/WidgetParts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

using dayvell::PasswordPreferences;
using dayvell::TableEncryption;
using dayvell::TGetPassword;
using dayvell::UserMessages;
using dayvell::testing::part;
using ::testing::HasSubstr;

namespace {

// One fixture serves every test, and each test gets a fresh temporary folder, so DV.INI starts
// absent; shown and beeps collect whatever the dialog reports.
class GetPasswordTest : public ::testing::Test {
protected:
    // storedPassword: what DV.INI holds when the dialog opens; none for no file.
    std::unique_ptr<TGetPassword> open(std::optional<QString> storedPassword)
    {
        // A stored password is the one the entries are encrypted under.
        if (storedPassword) {
            // The password is written before the dialog is built, so the dialog opens on it; it
            // uses the fake's key cost.
            preferences.SavePreferences(storedPassword->toStdString(), table.keyCost());
            // Seals the fake's entries under the same password as DV.INI; an empty stored value
            // seals under the empty string, the same as having no password.
            table.sealedUnder = storedPassword->toStdString();
        }
        // The first callback appends each message text to shown and the second counts beeps; both
        // capture this, so the dialog must not outlive the fixture.
        auto dialog = std::make_unique<TGetPassword>(
            preferences, table, UserMessages{[this](const QString& text) { shown << text; }, [this] { ++beeps; }});
        // Shown so that the visibility, focus and childAt checks see a window that has been laid
        // out.
        dialog->show();
        return dialog;
    }

    // Declared before preferences because members are built in declaration order, and preferences
    // takes this folder's path.
    QTemporaryDir folder;
    PasswordPreferences preferences{folder.path()};
    bool storedIs(const QString& password) const
    {
        const auto stored = preferences.LoadPreferences();
        // An empty password means DV.INI must hold none; any other must match the stored verifier
        // exactly, so "Old1" does not pass for "old1".
        return password.isEmpty() ? stored.isEmpty() : stored.matches(password.toStdString());
    }

    // steps records each table call, for example "password Old1" or "reencrypt P4ss", and
    // sealedUnder holds what the entries are under; failOn and duringWork let a test make a step
    // fail or run checks during the work.
    dayvell::testing::FakeTableEncryption table;
    QStringList shown;
    int beeps = 0;
};

// Which button a state row clicks.
enum class Press { Ok, Clear };

// One row: stored is DV.INI before opening (nullopt for no file), steps and messages are the
// expected table calls and texts, passwordAfter must be held by both DV.INI and the table, and
// closes means the dialog is accepted.
struct StateCase {
    const char* name;
    std::optional<QString> stored;
    QString oldTyped;
    QString newTyped;
    Press press;
    QStringList steps;
    QStringList messages;
    QString passwordAfter;
    bool closes;
};

// The expected calls when no password was set: the table is given the new password before encrypt
// runs.
const QStringList kFirstSteps{"refresh", "password P4ss", "refresh", "encrypt", "refresh"};
// A change is a single reencrypt step under the new password, after the table is given the old
// one.
const QStringList kChangeSteps{"password Old1", "refresh", "reencrypt P4ss", "refresh"};
// Clearing gives the table the old password and decrypts it.
const QStringList kClearSteps{"password Old1", "refresh", "decrypt", "refresh", "refresh"};
// The lower-case row builds its own copy of this text by replacing P4ss with what was typed.
const QString kWriteDown = "Be sure to write down your new password: P4ss\nIt cannot be looked up later: the "
                           "diary keeps no copy of it, and entries written under a forgotten password cannot be read.";
const QString kCleared = "Password cleared. No password now required.";

// Rows that do not close run no table steps and keep Old1 on both sides, so the old password is
// checked before any work. The check is exact: "old1" and "Old1 " both fail. An empty Password=
// value counts the same as no file. Ok with the same password closes with no work and no message.
const StateCase kStateCases[] = {
    {"first password", std::nullopt, "", "P4ss", Press::Ok, kFirstSteps, {kWriteDown}, "P4ss", true},
    {"first password over empty value", "", "", "P4ss", Press::Ok, kFirstSteps, {kWriteDown}, "P4ss", true},
    {"change", "Old1", "Old1", "P4ss", Press::Ok, kChangeSteps, {kWriteDown}, "P4ss", true},
    {"clear", "Old1", "Old1", "ignored", Press::Clear, kClearSteps, {kCleared}, "", true},
    {"ok with empty new clears", "Old1", "Old1", "", Press::Ok, kClearSteps, {kCleared}, "", true},
    {"ok with the same password", "Old1", "Old1", "Old1", Press::Ok, {}, {}, "Old1", true},
    {"clear without a password", std::nullopt, "", "", Press::Clear, {}, {}, "", true},
    {"lower case kept as typed",
     "Old1",
     "Old1",
     "p4 ss",
     Press::Ok,
     {"password Old1", "refresh", "reencrypt p4 ss", "refresh"},
     {QString(kWriteDown).replace("P4ss", "p4 ss")},
     "p4 ss",
     true},
    {"old password in other case",
     "Old1",
     "old1",
     "P4ss",
     Press::Ok,
     {},
     {"Previous password is incorrect"},
     "Old1",
     false},
    {"old password missing", "Old1", "", "P4ss", Press::Ok, {}, {"Previous password is required"}, "Old1", false},
    {"old password with a trailing space",
     "Old1",
     "Old1 ",
     "P4ss",
     Press::Ok,
     {},
     {"Previous password is incorrect"},
     "Old1",
     false},
    {"clear with a wrong old password",
     "Old1",
     "Old2",
     "",
     Press::Clear,
     {},
     {"Previous password is incorrect"},
     "Old1",
     false},
    {"clear without the old password",
     "Old1",
     "",
     "",
     Press::Clear,
     {},
     {"Previous password is required"},
     "Old1",
     false},
};

TEST_F(GetPasswordTest, StateTable)
{
    // The fixture persists across rows, so each row resets the fake's record, the messages, DV.INI
    // and the seal; beeps are not reset because no row checks them.
    for (const StateCase& c : kStateCases) {
        SCOPED_TRACE(c.name);
        table.steps.clear();
        shown.clear();
        QFile::remove(preferences.filePath());
        table.sealedUnder.clear();

        auto dialog = open(c.stored);
        part<QLineEdit>(*dialog, "OldPassword")->setText(c.oldTyped);
        // setText does not move the focus, so the check that runs on leaving the box does not fire
        // here.
        part<QLineEdit>(*dialog, "NewPassword")->setText(c.newTyped);
        (c.press == Press::Ok ? part<QPushButton>(*dialog, "OkButton") : part<QPushButton>(*dialog, "ClearButton"))
            ->click();

        EXPECT_EQ(table.steps, c.steps);
        EXPECT_EQ(shown, c.messages);
        EXPECT_TRUE(storedIs(c.passwordAfter));
        // The seal must end on the same password as DV.INI, which means the two are never left
        // disagreeing.
        EXPECT_EQ(table.sealedUnder, c.passwordAfter.toStdString());
        EXPECT_EQ(dialog->isVisible(), !c.closes);
        // A dialog that closes leaves DV.INI present, even in "clear without a password", which
        // started with no file.
        if (c.closes) {
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_TRUE(QFile::exists(preferences.filePath()));
        }
    }
}

TEST_F(GetPasswordTest, FailedOldPasswordCheckStoresNothing)
{
    // Written directly rather than through open, so open(nullopt) below only builds the dialog;
    // the dialog still finds Old1 already on disk.
    const QByteArray before = [&] {
        preferences.SavePreferences("Old1", table.keyCost());
        table.sealedUnder = "Old1";
        QFile file(preferences.filePath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    auto dialog = open(std::nullopt);
    part<QLineEdit>(*dialog, "OldPassword")->setText("wrong");
    part<QLineEdit>(*dialog, "NewPassword")->setText("P4ss");
    part<QPushButton>(*dialog, "OkButton")->click();
    QFile file(preferences.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes must be identical, not just still match Old1, so a refused check must not rewrite
    // the file.
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(GetPasswordTest, TheOldBoxShowsOnlyWhenAPasswordIsSet)
{
    auto withPassword = open("Old1");
    // With a password set, the old box is shown so the user can type it.
    EXPECT_FALSE(part<QLineEdit>(*withPassword, "OldPassword")->isHidden());
    // The focus starts on the first control of the tab order, with or without the old box.
    EXPECT_EQ(withPassword->focusWidget(), part<QPushButton>(*withPassword, "OkButton"))
        << withPassword->focusWidget()->objectName().toStdString();

    // Cleared so that the second dialog opens with no password at all.
    QFile::remove(preferences.filePath());
    table.sealedUnder.clear();
    auto withoutPassword = open(std::nullopt);
    EXPECT_TRUE(part<QLineEdit>(*withoutPassword, "OldPassword")->isHidden());
    EXPECT_TRUE(part<QLabel>(*withoutPassword, "Label2")->isVisible());
    EXPECT_EQ(part<QLabel>(*withoutPassword, "Label2")->text(), "(none)");
    // The "(none)" label stands exactly where the hidden old box would be.
    EXPECT_EQ(part<QLabel>(*withoutPassword, "Label2")->geometry(),
              part<QLineEdit>(*withoutPassword, "OldPassword")->geometry());
    EXPECT_EQ(withoutPassword->focusWidget(), part<QPushButton>(*withoutPassword, "OkButton"));
}

TEST_F(GetPasswordTest, CaptionsAndSize)
{
    auto dialog = open(std::nullopt);
    EXPECT_EQ(dialog->windowTitle(), "Set Up Password");
    // The fixed client size in pixels that the dialog must have.
    EXPECT_EQ(dialog->size(), QSize(366, 239));
    EXPECT_EQ(part<QLabel>(*dialog, "Label1")->text(), "Old Password");
    EXPECT_EQ(part<QLabel>(*dialog, "Label3")->text(), "New Password");
    EXPECT_EQ(part<QLabel>(*dialog, "Label4")->text(), "(maximum 8 chars - A-Z, 0-9 and spaces)");
    EXPECT_EQ(part<QLabel>(*dialog, "Label5")->text(), "Processing new password:");
    EXPECT_EQ(part<QPushButton>(*dialog, "ClearButton")->text(), "Clear (no password)");
    EXPECT_TRUE(part<QPushButton>(*dialog, "OkButton")->isDefault());
    // A fixed frame with a caption and no title-bar buttons.
    EXPECT_TRUE(dialog->windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowTitleHint);
    EXPECT_FALSE(dialog->windowFlags() &
                 (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    // The helper sets the box to three characters for a moment and puts the text back afterwards.
    EXPECT_TRUE(dayvell::testing::showsAnAsteriskPerCharacter(*part<QLineEdit>(*dialog, "OldPassword")));
    // The gauge stays hidden until the table work starts.
    EXPECT_FALSE(part<QProgressBar>(*dialog, "Gauge1")->isVisible());

    // "Processing new password:" lies under the panel and shows once it is hidden.
    const QPoint labelCentre = part<QLabel>(*dialog, "Label5")->geometry().center();
    // Before the panel is hidden, something else is found at the label's centre.
    EXPECT_NE(dialog->childAt(labelCentre), part<QLabel>(*dialog, "Label5"));
    part<QFrame>(*dialog, "PassPanel")->hide();
    EXPECT_EQ(dialog->childAt(labelCentre), part<QLabel>(*dialog, "Label5"));
}

TEST_F(GetPasswordTest, TabOrderRunsFromTheButtonsToTheBoxes)
{
    auto dialog = open("Old1");
    // The list ends on OkButton, where it started, to check that the chain wraps from NewPassword
    // back to the first button.
    const QList<QWidget*> order{part<QPushButton>(*dialog, "OkButton"),    part<QPushButton>(*dialog, "CancelButton"),
                                part<QPushButton>(*dialog, "ClearButton"), part<QLineEdit>(*dialog, "OldPassword"),
                                part<QLineEdit>(*dialog, "NewPassword"),   part<QPushButton>(*dialog, "OkButton")};
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        // Skips controls that Tab would not reach, such as labels and hidden widgets.
        while (next->focusPolicy() == Qt::NoFocus || !next->isVisible())
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << order[i]->objectName().toStdString();
    }
}

TEST_F(GetPasswordTest, NeitherBoxTakesANinthCharacter)
{
    auto dialog = open("Old1");
    for (QLineEdit* box : {part<QLineEdit>(*dialog, "OldPassword"), part<QLineEdit>(*dialog, "NewPassword")}) {
        // Ten characters are typed and only eight are kept, in both boxes.
        QTest::keyClicks(box, "ABCDEFGHIJ");
        EXPECT_EQ(box->text(), "ABCDEFGH");
    }
    EXPECT_EQ(part<QLineEdit>(*dialog, "OldPassword")->echoMode(), QLineEdit::Password);
    // Only the old box is masked; the new box shows what is typed.
    EXPECT_EQ(part<QLineEdit>(*dialog, "NewPassword")->echoMode(), QLineEdit::Normal);
}

TEST_F(GetPasswordTest, LeavingTheNewBoxWithABadCharacterBeepsEmptiesItAndReturns)
{
    auto dialog = open(std::nullopt);
    // Focus changes take effect only in an active window, and the check under test runs when focus
    // leaves the box.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // A hyphen, a letter outside A-Z and a tab each count as a bad character.
    for (const QString& typed : {QString("pass-1"), QString("pässe"), QString("a\tb")}) {
        shown.clear();
        beeps = 0;
        part<QLineEdit>(*dialog, "NewPassword")->setFocus();
        part<QLineEdit>(*dialog, "NewPassword")->setText(typed);
        // Moving the focus to OK by Tab is what counts as leaving the box.
        part<QPushButton>(*dialog, "OkButton")->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(beeps, 1) << typed.toStdString();
        EXPECT_EQ(shown, QStringList{"Valid password characters are A-Z, 0-9 and spaces"});
        EXPECT_TRUE(part<QLineEdit>(*dialog, "NewPassword")->text().isEmpty());
        // After the beep, the focus is put back into the emptied box.
        EXPECT_TRUE(part<QLineEdit>(*dialog, "NewPassword")->hasFocus());
    }
}

TEST_F(GetPasswordTest, LeavingTheNewBoxWithGoodCharactersSaysNothing)
{
    auto dialog = open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // An empty box and mixed case with spaces both pass, so lower-case letters are accepted
    // despite the caption's "A-Z".
    for (const QString& typed : {QString(), QString("Az 09 zA")}) {
        part<QLineEdit>(*dialog, "NewPassword")->setFocus();
        part<QLineEdit>(*dialog, "NewPassword")->setText(typed);
        part<QPushButton>(*dialog, "OkButton")->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(part<QLineEdit>(*dialog, "NewPassword")->text(), typed);
    }
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(shown.isEmpty());
}

// Enter presses OK while the focus is still in the box, so the box is never left.
TEST_F(GetPasswordTest, OkRefusesBadCharactersEvenWhenTheBoxWasNotLeft)
{
    auto dialog = open("Old1");
    part<QLineEdit>(*dialog, "OldPassword")->setText("Old1");
    part<QLineEdit>(*dialog, "NewPassword")->setText("new!");
    // Calling the handler directly stands for pressing Enter, where the focus never leaves the
    // box, so OK must run the character check itself.
    dialog->OkButtonClick();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(shown, QStringList{"Valid password characters are A-Z, 0-9 and spaces"});
    // The refusal comes before any table work or DV.INI write.
    EXPECT_TRUE(table.steps.isEmpty());
    EXPECT_TRUE(storedIs("Old1"));
    EXPECT_TRUE(dialog->isVisible());
}

// The click leaves the box, which is emptied for the bad character; the same
// click must not then act as OK with an empty box, which would clear the password.
TEST_F(GetPasswordTest, ClickingOkWithABadCharacterDoesNotClearThePassword)
{
    auto dialog = open("Old1");
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    part<QLineEdit>(*dialog, "OldPassword")->setText("Old1");
    part<QLineEdit>(*dialog, "NewPassword")->setFocus();
    // Typing real keys leaves "ab#" in the box with the focus still on it.
    QTest::keyClicks(part<QLineEdit>(*dialog, "NewPassword"), "ab#");
    // A real click moves the focus first, which empties the box; the same click then reaches OK.
    QTest::mouseClick(part<QPushButton>(*dialog, "OkButton"), Qt::LeftButton);

    EXPECT_EQ(shown, QStringList{"Valid password characters are A-Z, 0-9 and spaces"});
    EXPECT_TRUE(table.steps.isEmpty());
    EXPECT_TRUE(storedIs("Old1"));
    EXPECT_TRUE(dialog->isVisible());

    // A later OK on the empty box is meant, and clears as usual.
    part<QPushButton>(*dialog, "OkButton")->click();
    // An empty new box with the right old password clears the password, as in the "ok with empty
    // new clears" row.
    EXPECT_TRUE(storedIs(""));
}

TEST_F(GetPasswordTest, WhileProcessingTheButtonsAreDisabledTheGaugeMovesAndEscIsIgnored)
{
    auto dialog = open("Old1");
    part<QLineEdit>(*dialog, "OldPassword")->setText("Old1");
    part<QLineEdit>(*dialog, "NewPassword")->setText("P4ss");
    int checks = 0;
    // The fake calls this during the work, three times for one change, so each call sees the
    // dialog in its busy state.
    table.duringWork = [&](const QString&) {
        ++checks;
        EXPECT_FALSE(part<QPushButton>(*dialog, "OkButton")->isEnabled());
        EXPECT_FALSE(part<QPushButton>(*dialog, "CancelButton")->isEnabled());
        EXPECT_FALSE(part<QPushButton>(*dialog, "ClearButton")->isEnabled());
        EXPECT_TRUE(part<QFrame>(*dialog, "PassPanel")->isHidden());
        EXPECT_TRUE(part<QLabel>(*dialog, "Label5")->isVisible());
        EXPECT_TRUE(part<QProgressBar>(*dialog, "Gauge1")->isVisible());
        // Escape is sent while the work is still running and must not close the dialog.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
    };
    std::vector<int> gauge;
    QObject::connect(part<QProgressBar>(*dialog, "Gauge1"), &QProgressBar::valueChanged,
                     [&](int value) { gauge.push_back(value); });
    part<QPushButton>(*dialog, "OkButton")->click();

    EXPECT_EQ(checks, 3);
    // The fake reports 0, 40 and 100, as ProgressIsPassedOn shows; valueChanged fires only when
    // the value changes, so the bar's starting 0 is not recorded.
    EXPECT_EQ(gauge, (std::vector<int>{40, 100})) << "one pass; 0 was the starting value";
    EXPECT_FALSE(part<QProgressBar>(*dialog, "Gauge1")->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// The table's work runs no messages of its own: at each report the gauge is
// painted, messages already posted run, and the busy cursor shows.
TEST_F(GetPasswordTest, EachProgressReportPaintsTheGaugeAndRunsPendingMessages)
{
    auto dialog = open("Old1");
    part<QLineEdit>(*dialog, "OldPassword")->setText("Old1");
    part<QLineEdit>(*dialog, "NewPassword")->setText("P4ss");

    // Counts paint events on the gauge without consuming them.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    part<QProgressBar>(*dialog, "Gauge1")->installEventFilter(&counter);

    int reports = 0;
    int paintsBefore = 0;
    bool postedRan = false;
    table.duringWork = [&](const QString&) {
        ++reports;
        // The gauge must have been painted again since the previous report, which means the dialog
        // repaints it at each report.
        EXPECT_GT(counter.paints, paintsBefore) << "report " << reports;
        paintsBefore = counter.paints;
        // The timer was posted before the click, so it can only have run if the dialog processes
        // pending events during the work.
        EXPECT_TRUE(postedRan) << "report " << reports;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    };
    // Zero delay posts the timer to the event queue; it fires only when events are processed.
    QTimer::singleShot(0, [&] { postedRan = true; });
    part<QPushButton>(*dialog, "OkButton")->click();

    EXPECT_EQ(reports, 3) << "one pass from the old key to the new";
    // No override cursor remains afterwards, so each busy cursor that was set has been restored.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(GetPasswordTest, CancelAndEscChangeNothing)
{
    for (bool byEscape : {false, true}) {
        // Each pass opens a new dialog, and open writes Old1 to DV.INI again.
        auto dialog = open("Old1");
        part<QLineEdit>(*dialog, "OldPassword")->setText("Old1");
        part<QLineEdit>(*dialog, "NewPassword")->setText("P4ss");
        if (byEscape)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            part<QPushButton>(*dialog, "CancelButton")->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_TRUE(storedIs("Old1"));
        EXPECT_TRUE(table.steps.isEmpty());
        EXPECT_TRUE(shown.isEmpty());
    }
}

TEST_F(GetPasswordTest, UnwritableIniShowsTheErrorAndChangesNothing)
{
    QTemporaryDir other;
    // A path inside a real temporary folder that is never created, so DV.INI cannot be written
    // there.
    const QString missingFolder = other.filePath("gone");
    const PasswordPreferences nowhere(missingFolder);
    // The beep callback is empty because this test does not count beeps.
    TGetPassword dialog(nowhere, table, UserMessages{[this](const QString& text) { shown << text; }, [] {}});
    dialog.show();
    part<QLineEdit>(dialog, "NewPassword")->setText("P4ss");
    part<QPushButton>(dialog, "OkButton")->click();

    EXPECT_EQ(shown, QStringList{"Unable to write to " + nowhere.filePath()});
    // No table steps ran, so DV.INI is written before the table is touched.
    EXPECT_TRUE(table.steps.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    // OK is still enabled, so the dialog is left ready for another try.
    EXPECT_TRUE(part<QPushButton>(dialog, "OkButton")->isEnabled());
}

TEST_F(GetPasswordTest, FailedTableWorkPutsTheOldPasswordBackAndKeepsTheDialogOpen)
{
    struct Case {
        const char* failOn;
        QString newTyped;
        QString lastTablePassword;
    };
    // After a failed step, the last two table calls must be setting the old password again and a
    // refresh.
    const Case cases[] = {
        {"reencrypt P4ss", "P4ss", "password Old1"},
        {"decrypt", "", "password Old1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failOn) + " to '" + c.newTyped.toStdString() + "'");
        shown.clear();
        table.steps.clear();
        // Set for each case, so the fake fails on that exact step text.
        table.failOn = c.failOn;
        auto dialog = open("Old1");
        part<QLineEdit>(*dialog, "OldPassword")->setText("Old1");
        part<QLineEdit>(*dialog, "NewPassword")->setText(c.newTyped);
        part<QPushButton>(*dialog, "OkButton")->click();

        ASSERT_EQ(shown.size(), 1);
        EXPECT_THAT(shown[0].toStdString(), HasSubstr("disk full while writing DAYVELL.FPT"));
        EXPECT_THAT(shown[0].toStdString(), HasSubstr("The password was not changed."));
        EXPECT_TRUE(storedIs("Old1"));
        // mid takes only the last two steps, whatever ran before the failure.
        EXPECT_EQ(table.steps.mid(table.steps.size() - 2), (QStringList{c.lastTablePassword, "refresh"}));
        EXPECT_TRUE(dialog->isVisible());
        // The panel is shown again and the gauge hidden, so the dialog is back in its editing
        // state.
        EXPECT_FALSE(part<QFrame>(*dialog, "PassPanel")->isHidden());
        EXPECT_FALSE(part<QProgressBar>(*dialog, "Gauge1")->isVisible());
        EXPECT_TRUE(part<QPushButton>(*dialog, "CancelButton")->isEnabled());
    }
}

}  // namespace
