/*
 * Tests PrivacyPanel, the password prompt in front of the diary. The fixture gives the panel a
 * checker that accepts only diaryPassword and records each accepted text, and a message sink that
 * records every message shown. Each test drives the Pass box and the BitBtn1 and BitBtn2 buttons,
 * then reads the outcome from those lists and from the closeRequested spy. The cases cover exact
 * matching, what the box holds after right and wrong tries, Enter acting as OK, closing, the
 * masked echo and the drawn bevels.
 */
#include "privacy/PrivacyPanel.h"

#include "privacy/PasswordEcho.h"
#include "support/WidgetParts.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using dayvell::PrivacyPanel;
using dayvell::UserMessages;
using dayvell::testing::part;

namespace {

class PrivacyPanelTest : public ::testing::Test {
protected:
    // The checker reads this at every press, so a test may change it after typing and before
    // pressing OK.
    QString diaryPassword = "Secret 1";
    QStringList shown;
    QStringList accepted;
    // The typed bytes are turned back into a QString and compared exactly, so case and surrounding
    // spaces count.
    PrivacyPanel panel{[this](const dayvell::engine::Secret& typed) {
                           const QString text = QString::fromUtf8(typed.view().data(), qsizetype(typed.size()));
                           if (text != diaryPassword)
                               return false;
                           accepted << text;
                           return true;
                       },
                       UserMessages{[this](const QString& text) { shown << text; }, [] {}}};
    // Declared after panel so that it connects to the already-constructed panel.
    QSignalSpy closing{&panel, &PrivacyPanel::closeRequested};
};

TEST_F(PrivacyPanelTest, OnlyTheExactPasswordUncoversTheDiary)
{
    struct Case {
        QString typed;
        bool accepted;
    };
    const Case cases[] = {
        {"Secret 1", true},   {"secret 1", false}, {"SECRET 1", false}, {"Secret 1 ", false},
        {" Secret 1", false}, {"Secret", false},   {"", false},
    };
    for (const Case& c : cases) {
        shown.clear();
        accepted.clear();
        part<QLineEdit>(panel, "Pass")->setText(c.typed);
        part<QPushButton>(panel, "BitBtn1")->click();
        EXPECT_EQ(accepted.count(), c.accepted ? 1 : 0) << c.typed.toStdString();
        // On success the box is cleared and its undo history is dropped, so undo cannot bring the
        // password back. On failure the text stays and is selected.
        if (c.accepted) {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_TRUE(part<QLineEdit>(panel, "Pass")->text().isEmpty()) << "the password is taken out of the box";
            EXPECT_FALSE(part<QLineEdit>(panel, "Pass")->isUndoAvailable());
        } else {
            EXPECT_EQ(shown, QStringList{"Sorry, that is the wrong password"});
            EXPECT_EQ(part<QLineEdit>(panel, "Pass")->text(), c.typed) << "the typed text stays in the box";
            EXPECT_EQ(part<QLineEdit>(panel, "Pass")->selectedText(), c.typed)
                << "selected, so that typing replaces it";
            EXPECT_EQ(accepted.count(), 0);
        }
    }
}

TEST_F(PrivacyPanelTest, AsksWhetherThePasswordOpensTheDiaryWhenOkIsPressed)
{
    part<QLineEdit>(panel, "Pass")->setText("Later");
    diaryPassword = "Later";
    // The password is compared at press time, not when the text was set, so the changed value is
    // the one that opens the diary.
    part<QPushButton>(panel, "BitBtn1")->click();
    EXPECT_EQ(accepted.count(), 1);
}

TEST_F(PrivacyPanelTest, EnterInTheBoxIsOk)
{
    // Real key events are used, so this exercises the line edit's Return handling rather than a
    // direct click.
    QTest::keyClicks(part<QLineEdit>(panel, "Pass"), "Secret 1");
    QTest::keyClick(part<QLineEdit>(panel, "Pass"), Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_TRUE(part<QLineEdit>(panel, "Pass")->text().isEmpty());
}

TEST_F(PrivacyPanelTest, RepeatedWrongAttemptsAreAllAnswered)
{
    // Each of the five wrong tries gets its own message, and none of them blocks a later right
    // one.
    for (int attempt = 0; attempt < 5; ++attempt) {
        part<QLineEdit>(panel, "Pass")->setText("guess");
        part<QPushButton>(panel, "BitBtn1")->click();
    }
    EXPECT_EQ(shown.size(), 5);
    part<QLineEdit>(panel, "Pass")->setText("Secret 1");
    part<QPushButton>(panel, "BitBtn1")->click();
    EXPECT_EQ(accepted.count(), 1);
}

TEST_F(PrivacyPanelTest, CloseAsksForTheWindowToCloseAndChecksNothing)
{
    part<QLineEdit>(panel, "Pass")->setText("Secret 1");
    // BitBtn2 only emits closeRequested; neither the checker nor the message sink is reached.
    part<QPushButton>(panel, "BitBtn2")->click();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(PrivacyPanelTest, PasswordIsNeverShownInClear)
{
    EXPECT_EQ(part<QLineEdit>(panel, "Pass")->echoMode(), QLineEdit::Password);
    // The panel is shown first so that the asterisk check runs on a visible box.
    panel.show();
    EXPECT_TRUE(dayvell::testing::showsAnAsteriskPerCharacter(*part<QLineEdit>(panel, "Pass")));
}

// From the outside in: a single sunken border, a raised outer bevel, a band
// of ten pixels of the panel colour, a lowered inner bevel.
TEST_F(PrivacyPanelTest, IsDrawnWithALoweredInnerBevelTenPixelsInside)
{
    panel.resize(400, 300);
    const QImage look = panel.grab().toImage();
    const int border = panel.frameWidth();
    ASSERT_GT(border, 0);
    // The inner bevel begins after the frame, one pixel of raised outer bevel and the ten-pixel
    // band; with a frame width of 2 it is at pixel 13.
    const int inner = border + 1 + 10;
    const QColor grey(192, 192, 192), dark(128, 128, 128), light(Qt::white);
    const struct {
        QPoint at;
        QColor colour;
        const char* what;
    } cases[] = {
        {{border, 150}, light, "raised outer bevel, left"},
        {{border + 5, 150}, grey, "border band, left"},
        {{inner, 150}, dark, "lowered inner bevel, left"},
        {{200, inner}, dark, "lowered inner bevel, top"},
        {{399 - inner, 150}, light, "lowered inner bevel, right"},
        {{200, 299 - inner}, light, "lowered inner bevel, bottom"},
        {{399 - border - 5, 150}, grey, "border band, right"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(look.pixelColor(c.at), c.colour) << c.what;
    // The controls stay inside the inner bevel.
    EXPECT_GT(part<QLabel>(panel, "Label1")->geometry().left(), inner);
    EXPECT_GT(part<QLabel>(panel, "Label1")->geometry().top(), inner);
    EXPECT_LT(part<QFrame>(panel, "Panel1")->geometry().bottom(), 299 - inner);
}

}  // namespace
