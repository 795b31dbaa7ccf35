// A diary whose password file is lost or unreadable, plain entries under a
// stored password, and the change-password command, over the real diary table.

#include "PasswordScreenFixture.h"
#include "support/WidgetParts.h"

using namespace dayvell;
using namespace dayvell::testing;

// The cases share one folder and run in order. Each case ends with a correct unlock and quit,
// which writes a verifier back to DV.INI before the next case damages it again.
TEST_F(PasswordScreenTest, AnEncryptedDiaryWhosePasswordFileIsLostAsksForTheTablePassword)
{
    // storedAfter is the password DV.INI should verify after the correct unlock. It stays "Newer"
    // where the file already held a different verifier.
    const struct {
        const char* name;
        std::function<void(const QString& iniPath)> damage;
        // A verifier DV.INI holds is left alone: checking it would cost a
        // second key derivation at every unlock.
        QString storedAfter;
    } cases[] = {
        {"file deleted", [](const QString& path) { QFile::remove(path); }, kPassword},
        {"empty value", [this](const QString&) { storePassword({}); }, kPassword},
        {"another password", [this](const QString&) { storePassword("Newer"); }, "Newer"},
    };
    makeLockedDiary();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage(folder.filePath("DV.INI"));
        start();
        expectHidden();

        const Snapshot before = snapshot();
        // "Newer" is also rejected, even in the case where DV.INI holds it, because the table's
        // own password decides.
        for (const QString& wrong : {QString("secret 1"), QString(), QString("Newer")}) {
            informations.clear();
            typeOnPanel(wrong);
            EXPECT_EQ(informations, QStringList{kWrongPassword}) << wrong.toStdString();
        }
        expectHidden();
        EXPECT_EQ(snapshot(), before) << "nothing is written without the table's password";

        typeOnPanel(kPassword);
        expectOpen();
        // storesPassword(c.storedAfter) checks which password DV.INI now verifies.
        EXPECT_TRUE(storesPassword(c.storedAfter)) << "DV.INI holds a verifier again";
        EXPECT_EQ(pageText(), "Today's words");
        expectEntriesIntact();
        quit();
    }
    // After the last case DV.INI still verifies "Newer", yet the table password opens the diary.
    start();
    expectHidden();
    typeOnPanel(kPassword);
    expectOpen();
}

// DV.INI takes a new password before the table is encrypted: a change cut
// short leaves plain entries under a stored password. Giving that password
// finishes the encryption.
TEST_F(PasswordScreenTest, PlainEntriesUnderAStoredPasswordAreEncryptedOnceItIsGiven)
{
    start();
    writeEntries();
    quit();
    // The password is stored after quit() so that the closing window cannot overwrite DV.INI. The
    // table is left plain under a stored password.
    storePassword(kPassword);

    start();
    expectHidden();
    typeOnPanel(kPassword);
    expectOpen();
    EXPECT_TRUE(informations.isEmpty()) << informations.join('\n').toStdString();
    expectEntriesIntact();
    // No entry's text appears in the memo file as UTF-8 bytes, which shows the unlock encrypted
    // the plain entries.
    const QByteArray memo = snapshot().at("DAYVELL.FPT");
    for (const auto& [date, text] : entries)
        EXPECT_FALSE(memo.contains(text.toUtf8())) << text.toStdString();

    restart();
    expectHidden();
    informations.clear();
    // After the restart the entries are encrypted, so a wrong password is refused as it is for any
    // locked diary.
    typeOnPanel("secret 1");
    EXPECT_EQ(informations, QStringList{kWrongPassword});
    typeOnPanel(kPassword);
    expectOpen();
    expectEntriesIntact();
}

// Older versions kept the password in DV.INI under a scramble anyone can
// undo. Such a file still opens the diary, and the first unlock replaces it
// with a one-way verifier; the scrambled form is never written again.
TEST_F(PasswordScreenTest, AnOlderScrambledPasswordFileOpensAndIsReplacedByAVerifier)
{
    makeLockedDiary();
    // EncryptString produces the older scrambled form, which is written by hand under a [Window]
    // section so the test can check that the rest of the file survives the rewrite.
    const QByteArray scrambled = EncryptString(kPassword.toLatin1());
    {
        QFile ini(folder.filePath("DV.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Window]\nLeft=10\n[Security]\nPassword=" + scrambled + "\n");
    }
    start();
    expectHidden();
    // A wrong password is still refused while the only stored password is the scrambled one.
    typeOnPanel("secret 1");
    expectHidden();
    typeOnPanel(kPassword);
    expectOpen();
    EXPECT_EQ(pageText(), "Today's words");
    const QByteArray after = snapshot().at("DV.INI");
    EXPECT_FALSE(after.contains(scrambled)) << after.toStdString();
    EXPECT_FALSE(after.contains(kPassword.toUtf8()));
    // The [Window] lines are kept unchanged and the password value now begins with the argon2id
    // marker.
    EXPECT_TRUE(after.startsWith("[Window]\nLeft=10\n[Security]\nPassword=$argon2id$")) << after.toStdString();
    EXPECT_TRUE(storesPassword(kPassword));

    restart();
    expectHidden();
    typeOnPanel(kPassword);
    expectOpen();
    expectEntriesIntact();
}

TEST_F(PasswordScreenTest, AnUnreadablePasswordFileIsReportedAndTheDiaryStillAsksForItsPassword)
{
    makeLockedDiary();
    QFile::remove(folder.filePath("DV.INI"));
    // A folder named DV.INI replaces the file, so the file can be neither read nor written.
    ASSERT_TRUE(QDir(folder.path()).mkdir("DV.INI"));
    informations.clear();
    // The window is built by hand over the folder so that exactly one message from its loading can
    // be counted.
    window = std::make_unique<TMainScreen>(std::make_unique<StoredEntries>(folder.path(), quickKeys()), folder.path());
    window->show();
    ASSERT_EQ(informations.size(), 1) << informations.join(" | ").toStdString();
    EXPECT_TRUE(informations[0].contains(folder.filePath("DV.INI"))) << informations[0].toStdString();
    expectHidden();

    informations.clear();
    typeOnPanel(kPassword);
    expectOpen();
    EXPECT_EQ(pageText(), "Today's words");
    // Unlocking tries to write the verifier back. The folder in the way makes that fail, which
    // gives exactly one message naming the path.
    ASSERT_EQ(informations.size(), 1) << "the password could not be written back";
    EXPECT_TRUE(informations[0].contains(folder.filePath("DV.INI"))) << informations[0].toStdString();
}

TEST_F(PasswordScreenTest, PasswordIsSetAskedForChangedAndClearedWithEveryEntryIntact)
{
    start();
    writeEntries();

    // An empty old password sets a first password. The message shown tells the user to write the
    // new one down.
    changePassword({}, kPassword);
    EXPECT_EQ(informations, QStringList{writeDownText(kPassword)});
    EXPECT_TRUE(storesPassword(kPassword));
    // A password takes effect only at the next start. The current session stays open.
    EXPECT_FALSE(window->DiaryHidden()) << "setting a password does not cover the diary";
    expectEntriesIntact();

    restart();
    expectHidden();
    typeOnPanel(kPassword);
    expectEntriesIntact();

    informations.clear();
    changePassword(kPassword, "other 2");
    EXPECT_EQ(informations, QStringList{writeDownText("other 2")});
    expectEntriesIntact();

    restart();
    typeOnPanel(kPassword);
    // After the change the old password is refused.
    EXPECT_EQ(informations, QStringList{kWrongPassword});
    typeOnPanel("other 2");
    expectOpen();
    expectEntriesIntact();

    informations.clear();
    onPasswordDialog([](TGetPassword& dialog) {
        // Clearing asks for the current password in OldPassword, here the one set by the change.
        part<QLineEdit>(dialog, "OldPassword")->setText("other 2");
        part<QPushButton>(dialog, "ClearButton")->click();
    });
    EXPECT_EQ(informations, QStringList{"Password cleared. No password now required."});
    // storesPassword({}) holds when DV.INI keeps no password at all.
    EXPECT_TRUE(storesPassword({}));
    expectEntriesIntact();

    restart();
    // With the password cleared, the diary opens at start without the panel.
    expectOpen();
    EXPECT_EQ(pageText(), "Today's words");
    expectEntriesIntact();
}

// The dialog walks the table in record order with its indexes closed; the
// save after it must still land on the record of the current date.
TEST_F(PasswordScreenTest, SavingAfterThePasswordDialogEditsTheCurrentDatesEntry)
{
    const struct {
        const char* name;
        // Each action closes the password dialog in a different way: Cancel, setting a password,
        // or clearing it.
        std::function<void(TGetPassword&)> act;
    } cases[] = {
        {"cancelled", [](TGetPassword& dialog) { part<QPushButton>(dialog, "CancelButton")->click(); }},
        {"password set",
         [](TGetPassword& dialog) {
             part<QLineEdit>(dialog, "NewPassword")->setText(kPassword);
             part<QPushButton>(dialog, "OkButton")->click();
         }},
        {"password cleared",
         [](TGetPassword& dialog) {
             part<QLineEdit>(dialog, "OldPassword")->setText(kPassword);
             part<QPushButton>(dialog, "ClearButton")->click();
         }},
    };
    start();
    writeEntries();
    const QDate middle = today.addDays(-2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        goTo(middle);
        // The text is typed at the start of the page, which gives "Saved Middle of the week" once
        // it is saved.
        type("Saved ");
        onPasswordDialog(c.act);
        EXPECT_EQ(pageText(), "Saved Middle of the week") << "the page was saved before the dialog";
        // A hidden Save button means nothing is left unsaved after the dialog.
        EXPECT_FALSE(part<TextButton>(*window, "SaveButton")->isVisible());
        EXPECT_EQ(window->diaryDate(), middle);

        part<editor::RichTextEditor>(*window, "WPRichText1")->selectAll();
        type("Edited");
        // This save must update the middle date's record. The checks of the other two dates show
        // it did not overwrite the record of another date.
        window->SaveButtonClick();
        goTo(today);
        EXPECT_EQ(pageText(), "Today's words");
        goTo(today.addDays(-40));
        EXPECT_EQ(pageText(), "First words");
        goTo(middle);
        EXPECT_EQ(pageText(), "Edited");
        // Back to the text the other cases expect.
        part<editor::RichTextEditor>(*window, "WPRichText1")->selectAll();
        type("Middle of the week");
        window->SaveButtonClick();
    }
}
