/*
 * Builds the main window over StoredEntries in a temporary folder, writes three dated entries,
 * sets or changes the password through the Security menu's dialog, and checks what the window
 * shows while locked and while open. start and quit pair up: quit answers Yes to the "Confirm"
 * questions asked while the window is destroyed, then restores No, and restart is the two in turn.
 * snapshot and storesPassword read the folder's files and stored preferences straight from disk,
 * so a test can compare them before and after a step. PrintTo makes failing QString comparisons
 * print quoted text.
 */
#pragma once

// The main window over a real diary folder, with or without a stored password.

#include "RecordedMessages.h"
#include "app/MessageBoxes.h"
#include "app/StoredEntries.h"
#include "app/TMainScreen.h"
#include "editor/RichTextEditor.h"
#include "privacy/PasswordCipher.h"
#include "privacy/PasswordPreferences.h"
#include "privacy/PrivacyPanel.h"
#include "privacy/TGetPassword.h"
#include "store/engine/crypto/MemoCipher.h"
#include "support/WidgetParts.h"
#include "widgets/BevelPanel.h"
#include "widgets/TRingPanel.h"
#include "widgets/TextButton.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>

namespace dayvell::testing {

// Password used by makeLockedDiary and shared by the tests.
inline const QString kPassword = "Secret 1";

// What the change-password dialog says after a password was set.
inline QString writeDownText(const QString& password)
{
    return "Be sure to write down your new password: " + password +
           "\nIt cannot be looked up later: the diary keeps no copy of it, and entries written under a forgotten "
           "password cannot be read.";
}
inline constexpr char kWrongPassword[] = "Sorry, that is the wrong password";

using Snapshot = std::map<QString, QByteArray>;

class PasswordScreenTest : public ::testing::Test, protected dayvell::testing::RecordedMessages {
protected:
    QTemporaryDir folder;
    std::unique_ptr<TMainScreen> window;

    // Entries of three dates, today's among them.
    const QDate today = QDate::currentDate();
    const std::map<QDate, QString> entries = {
        {today.addDays(-40), "First words"},
        {today.addDays(-2), "Middle of the week"},
        {today, "Today's words"},
    };

    // Every StoredEntries built here gets these options, so a diary written and the same diary
    // reopened use one key cost.
    static engine::TableOptions quickKeys()
    {
        engine::TableOptions options;
        options.keyCost = engine::MemoCipher::kQuickTestCost;
        return options;
    }

    void start()
    {
        window =
            std::make_unique<TMainScreen>(std::make_unique<StoredEntries>(folder.path(), quickKeys()), folder.path());
        window->show();
        QApplication::processEvents();
        // Messages from starting up are dropped, so a test sees only those that follow.
        informations.clear();
    }

    void quit()
    {
        exitAnswer = MessageResultYes;
        window.reset();
        exitAnswer = MessageResultNo;
    }

    void restart()
    {
        quit();
        start();
    }

    void TearDown() override { quit(); }

    void goTo(const QDate& date)
    {
        window->setDiaryDate(date);
        window->FindDateRecord();
        window->LoadRichText();
    }

    QString pageText() const { return part<editor::RichTextEditor>(*window, "WPRichText1")->toPlainText(); }

    void type(const QString& text)
    {
        part<editor::RichTextEditor>(*window, "WPRichText1")->setFocus();
        QTest::keyClicks(part<editor::RichTextEditor>(*window, "WPRichText1"), text);
    }

    // The map yields the dates in order, oldest first; each is typed on its own page and saved,
    // then the window returns to today.
    void writeEntries()
    {
        for (const auto& [date, text] : entries) {
            goTo(date);
            type(text);
            window->SaveButtonClick();
        }
        goTo(today);
    }

    void expectEntriesIntact()
    {
        for (const auto& [date, text] : entries) {
            goTo(date);
            EXPECT_EQ(pageText(), text) << date.toString(Qt::ISODate).toStdString();
        }
        goTo(today);
    }

    // Opens "Select or Change Password", lets `act` work the dialog, and
    // closes it if `act` left it open.
    void onPasswordDialog(const std::function<void(TGetPassword&)>& act)
    {
        bool shown = false;
        // A zero-delay timer fires once the event loop runs, which happens inside the dialog that
        // trigger opens, so the dialog already exists; a failed ASSERT leaves only the lambda and
        // `shown` stays false.
        QTimer::singleShot(0, window.get(), [&] {
            auto* dialog = window->findChild<TGetPassword*>();
            ASSERT_NE(dialog, nullptr);
            shown = true;
            act(*dialog);
            // Rejecting a dialog still open ends its loop, so trigger returns.
            if (dialog->isVisible())
                dialog->reject();
        });
        part<QAction>(*window, "mnuSecurity")->trigger();
        EXPECT_TRUE(shown);
    }

    void changePassword(const QString& oldPassword, const QString& newPassword)
    {
        onPasswordDialog([&](TGetPassword& dialog) {
            part<QLineEdit>(dialog, "OldPassword")->setText(oldPassword);
            part<QLineEdit>(dialog, "NewPassword")->setText(newPassword);
            part<QPushButton>(dialog, "OkButton")->click();
        });
    }

    // A diary of three entries encrypted under kPassword, and not running.
    void makeLockedDiary()
    {
        start();
        writeEntries();
        // An empty old password sets a first password on a diary that has none.
        changePassword({}, kPassword);
        quit();
    }

    void typeOnPanel(const QString& text)
    {
        // The panel's Pass field and its BitBtn1 button, as a user would fill and press them.
        part<QLineEdit>(*part<PrivacyPanel>(*window, "PrivacyPanel"), "Pass")->setText(text);
        part<QPushButton>(*part<PrivacyPanel>(*window, "PrivacyPanel"), "BitBtn1")->click();
    }

    Snapshot snapshot() const
    {
        // Each file of the folder, keyed by name; one that fails to open is reported yet still
        // recorded, with empty contents.
        Snapshot files;
        const QDir dir(folder.path());
        for (const QString& name : dir.entryList(QDir::Files)) {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            files[name] = file.readAll();
        }
        return files;
    }

    // Whether DV.INI holds a verifier of `password` (nothing for the empty one).
    bool storesPassword(const QString& password) const
    {
        const StoredPassword stored = PasswordPreferences(folder.path()).LoadPreferences();
        // For the empty password, true only when nothing is stored; otherwise the stored verifier
        // must be unscrambled and match.
        return password.isEmpty() ? stored.isEmpty() : !stored.isScrambled() && stored.matches(password.toStdString());
    }
    void storePassword(const QString& password) const
    {
        // Writes the preferences directly, bypassing the dialog.
        PasswordPreferences(folder.path()).SavePreferences(password.toStdString(), {1, 8192});
    }

    QList<QAction*> lockedCommands() const
    {
        QList<QAction*> actions;
        // Items of the File, Edit, Utilities and Print1 menus, leaving out separators and entries
        // that open submenus.
        for (QMenu* menu : {part<QMenu>(*window, "mnuFile"), part<QMenu>(*window, "mnuEdit"),
                            part<QMenu>(*window, "mnuUtilities"), part<QMenu>(*window, "Print1")})
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && !action->menu())
                    actions << action;
        return actions;
    }

    void expectHidden()
    {
        EXPECT_TRUE(window->DiaryHidden());
        EXPECT_TRUE(part<PrivacyPanel>(*window, "PrivacyPanel")->isVisible());
        // The panel covers the ring panel's whole area.
        EXPECT_EQ(part<PrivacyPanel>(*window, "PrivacyPanel")->geometry(),
                  part<TRingPanel>(*window, "RingPanel1")->rect());
        EXPECT_FALSE(part<BevelPanel>(*window, "ToolbarPanel")->isVisible());
        EXPECT_FALSE(part<BevelPanel>(*window, "ActionPanel")->isVisible());
        for (QMenu* menu :
             {part<QMenu>(*window, "mnuFile"), part<QMenu>(*window, "mnuEdit"), part<QMenu>(*window, "mnuUtilities")})
            EXPECT_FALSE(menu->menuAction()->isEnabled()) << menu->objectName().toStdString();
        for (QAction* action : lockedCommands())
            EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        // Help and its Contents and About commands stay usable while the diary is hidden.
        EXPECT_TRUE(part<QMenu>(*window, "Help1")->menuAction()->isEnabled());
        EXPECT_TRUE(part<QAction>(*window, "Contents1")->isEnabled());
        EXPECT_TRUE(part<QAction>(*window, "About1")->isEnabled());
        EXPECT_EQ(pageText(), "") << "nothing of the diary lies behind the panel";
    }

    void expectOpen()
    {
        EXPECT_FALSE(window->DiaryHidden());
        EXPECT_FALSE(part<PrivacyPanel>(*window, "PrivacyPanel")->isVisible());
        EXPECT_TRUE(part<BevelPanel>(*window, "ToolbarPanel")->isVisible());
        EXPECT_TRUE(part<BevelPanel>(*window, "ActionPanel")->isVisible());
        for (QMenu* menu :
             {part<QMenu>(*window, "mnuFile"), part<QMenu>(*window, "mnuEdit"), part<QMenu>(*window, "mnuUtilities")})
            EXPECT_TRUE(menu->menuAction()->isEnabled()) << menu->objectName().toStdString();
        // Each listed command is enabled except mnuFindNextBig.
        for (QAction* action : lockedCommands())
            EXPECT_EQ(action->isEnabled(), action != part<QAction>(*window, "mnuFindNextBig"))
                << action->objectName().toStdString();
    }
};

}  // namespace dayvell::testing

// Failures show the text rather than its characters one by one.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
