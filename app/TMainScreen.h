#pragma once

#include "app/AppFolder.h"
#include "app/EntryStore.h"
#include "privacy/PasswordPreferences.h"

#include <QDate>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class QAction;
class QDockWidget;
class QKeyEvent;
class QLabel;
class QMenu;
class QPrinter;

namespace dayvell {

namespace editor {
class FormatToolBar;
class RichTextEditor;
}  // namespace editor
namespace engine {
class Secret;
}  // namespace engine
namespace sync {
class SyncSession;
}

namespace print {
class PrintOutput;
}  // namespace print

class AllMatchesPanel;
class BevelPanel;
class IdleLock;
class MenuLock;
class PasswordProtection;
class PictureButton;
class PrivacyPanel;
class ReadOnlyDiary;
class TLineShape;
class TRingPanel;
class TextButton;

// The box a damaged diary opened read-only brings up: what was found, and how to mend it.
QString DamagedDiaryText(const QString& reason);
// "Exit program?", with the reason for asking above it when there is one.
QString ExitQuestionText(const QString& reason);

// The main window: a ring-binder page showing the entry of one date, with the
// formatting toolbar above it, the button bar below and the menus. It owns the
// current date, the diary password and the diary table for the whole run.
// When a password is stored the page starts covered by the password panel.
//
// One class over several files, one for each thing the window does (see the
// section notes below); a new command family gets a file of its own and
// connects its items in connectCommands(), in the block of its bar or menu.
class TMainScreen : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 610;
    static constexpr int kDesignHeight = 450;
    // The width the all-matches panel takes beside the page.
    static constexpr int kAllMatchesWidth = 300;

    // The diary folder holds DV.INI with the stored password and the user
    // dictionary; the resource folder the help file and the main dictionary.
    explicit TMainScreen(std::unique_ptr<EntryStore> store, const ProgramFolders& folders = ProgramFolders::ofProgram(),
                         QWidget* parent = nullptr);
    ~TMainScreen() override;

    // The date shown; FindDateRecord and LoadRichText read its entry.
    QDate diaryDate() const { return diaryDate_; }
    void setDiaryDate(const QDate& date) { diaryDate_ = date; }
    // Whether the table holds an entry for the date shown (FindDateRecord).
    bool entryFound() const { return entryFound_; }

    // The table behind the page; null when it could not be opened.
    EntryStore* Store() const { return tableOpen_ ? store_.get() : nullptr; }
    QString HelpFilePath() const { return helpFile_; }

    // Entries and moves (MainScreenEntries.cpp).
    void SetDateCaption();
    void FindDateRecord();
    void LoadRichText();
    void SaveRichText();

    void SaveButtonClick();
    void CancelButtonClick();
    void NextButtonClick();
    void PriorButtonClick();
    void ShapeButPop1Click();
    void ShapeButPop2Click();
    void WPRichText1Change();
    void WPRichText1KeyDown(QKeyEvent* event);

    // Cover and password (MainScreenPassword.cpp).
    // Covers the page with the password panel and makes the bars and the
    // File, Edit and Utilities menus unreachable, or gives them back.
    void HideAllThings(bool hide);
    // Whether the page is covered by the password panel.
    bool DiaryHidden() const;
    void mnuSecurityClick();

    // Search across the diary and the rebuild of the table (MainScreenSearch.cpp).
    // The text of the last search started; Find Next looks for it again.
    const QString& searchText() const { return searchText_; }
    // Whether the last search or Find Next stopped at an entry.
    bool searchFound() const { return searchFound_; }
    void mnuFindentrycontainingClick();
    void mnuFindNextBigClick();
    void RebuildIndexes1Click();

    // Looking back (MainScreenLookingBack.cpp): every entry holding a text in a panel beside the
    // page, this day in earlier years, the diary in figures.
    void mnuFindAllEntriesClick();
    void mnuOnThisDayClick();
    void mnuStatisticsClick();
    AllMatchesPanel* AllMatches() const { return allMatches_; }
    // Editing aids (MainScreenAids.cpp).
    void PSpeedButton1Click();
    void SpellCheck1Click();
    void mnuFindClick();
    void Replace1Click();
    void EnterDate1Click();

    // The sync folder (MainScreenSync.cpp): the other computers' changes are
    // applied at open, after each save, at exit and when the folder changes,
    // never under unsaved typing.
    void mnuSyncFolderClick();
    void mnuSynchroniseNowClick();
    // Joins the folder, merging both sides, and keeps it in DV.INI; leaves it.
    void joinSyncFolder(const QString& folder);
    void leaveSyncFolder();
    // Applies what arrived, unless the page is covered (then at the unlock);
    // the page on screen is reloaded when its entry changed, unless it holds
    // unsaved typing, for which its change waits.
    void Synchronise();
    // When the last exchange happened, or what went wrong; empty without a sync folder.
    QString SyncStatusText() const;

    // Layout (TMainScreen.cpp).
    void FormResize();
    void FormActivate();

    // Whether the diary is damaged and open read-only (MainScreenReadOnly.cpp).
    bool IsReadOnly() const { return readOnly_; }

    // Window commands (MainScreenCommands.cpp).
    void HideButtonClick();
    void mnuWrapTexttofitScreenClick();
    void Contents1Click();
    void About1Click();
    void exit1Click();
    void TransTextButton1Click();

    // Printing (MainScreenPrint.cpp).
    // The printer chosen with Print Setup; it stays for the whole run.
    QPrinter& Printer();
    void PrintSetup1Click();
    void PrintcurrentEntryOnlyClick();
    void PrintCurrentEntryForwardMergedClick();
    void PrintCurrentEntryForwardSeperatePagesClick();
    void PrintPreviewCurrentEntryClick();
    void PrintPreviewMergedClick();
    // Runs the print status form for a mode word, then stands the table on the current date again.
    void PrintReport(const QString& mode);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Layout (TMainScreen.cpp).
    void buildPage();
    void buildButtonBar();
    void buildMenus();
    void connectCommands();
    QSize smallestWholeSize() const;
    void FormCreate();
    void loadStoredPassword();
    EntryStore& openStore();
    // A slot that runs the handler and shows the text of any error it raises.
    std::function<void()> reporting(void (TMainScreen::*handler)());
    QString openFailureText() const;
    bool refusesPaste();

    // Entries and moves (MainScreenEntries.cpp).
    void FormKeyDown(QKeyEvent* event);
    void showChangedButtons(bool shown);
    void showChangedButtonsOfPage();
    void markEntryUnread();
    void moveTo(const QDate& date);
    void stepTo(const QDate& date);

    // Cover and password (MainScreenPassword.cpp).
    void buildPrivacyPanel();
    // The idle lock and the desktop session's lock and sleep.
    void buildLocks();
    // Saves the page as moving away does, covers it with the password panel
    // and drops the keys; nothing when no password guards the diary. A page
    // that cannot be saved keeps the diary open, with the error shown.
    void lockDiary();
    // Whether a password guards the diary: DV.INI holds one, or the entries are encrypted.
    bool hasPassword() const;
    bool opensDiary(std::string_view typed) const;
    void uncoverDiary(const engine::Secret& password);
    void storeVerifier(std::string_view password, PasswordProtection* protection);
    void finishInterruptedEncryption(PasswordProtection& protection);
    // Null when the table is not open or cannot be kept under a password.
    PasswordProtection* tableProtection() const;
    PasswordProtection& openProtection();

    // Printing (MainScreenPrint.cpp).
    void putPageBackAfterPrinting();
    QString pdfFolder() const;
    void rememberPdfFolder(const print::PrintOutput& output);

    // Read-only diary (MainScreenReadOnly.cpp).
    void openReadOnly(const QString& reason);

    // Search (MainScreenSearch.cpp).
    void finishSearch(const std::optional<QDate>& found, const QString& noneFound);

    // Sync folder (MainScreenSync.cpp).
    void buildSyncStatus();
    void startSync();
    void warnOfSyncedDiaryFolder();
    void showSyncStatus(const QString& text);
    bool pageHasUnsavedTyping() const;
    engine::Secret syncPassword() const;
    void syncPasswordChanged();
    void openSyncSession();

    // Looking back (MainScreenLookingBack.cpp).
    void buildAllMatchesPanel();
    std::unique_ptr<ReadOnlyDiary> openReadOnlyDiary();
    // Goes to the entry as moving does (the page saved first) and selects the match on the page.
    void goToMatch(const QDate& date, const QString& text);
    void forgetLookingBack();

    QDate diaryDate_;
    bool entryFound_ = false;
    QString searchText_;
    bool searchFound_ = false;

    // The parts of the window; each carries the object name the user interface
    // gives it (docs/ARCHITECTURE.md lists them), which tests find it by.
    BevelPanel* toolbarPanel_ = nullptr;
    editor::FormatToolBar* formatToolBar_ = nullptr;
    TRingPanel* ringPage_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    TLineShape* topLine_ = nullptr;
    TLineShape* bottomLine_ = nullptr;
    editor::RichTextEditor* entryEditor_ = nullptr;
    editor::RichTextEditor* scratchEditor_ = nullptr;
    dayvell::PrivacyPanel* privacyPanel_ = nullptr;
    BevelPanel* buttonBar_ = nullptr;
    TextButton* saveButton_ = nullptr;
    TextButton* cancelButton_ = nullptr;
    PictureButton* firstEntryButton_ = nullptr;
    PictureButton* priorDayButton_ = nullptr;
    PictureButton* calendarButton_ = nullptr;
    PictureButton* nextDayButton_ = nullptr;
    PictureButton* lastEntryButton_ = nullptr;
    TextButton* hideButton_ = nullptr;
    TextButton* exitButton_ = nullptr;

    QMenu* fileMenu_ = nullptr;
    QAction* passwordAction_ = nullptr;
    QAction* rebuildIndexesAction_ = nullptr;
    QAction* printSetupAction_ = nullptr;
    QMenu* printMenu_ = nullptr;
    QAction* printEntryAction_ = nullptr;
    QAction* printForwardMergedAction_ = nullptr;
    QAction* printForwardSeparateAction_ = nullptr;
    QAction* previewEntryAction_ = nullptr;
    QAction* previewMergedAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QAction* findAction_ = nullptr;
    QAction* replaceAction_ = nullptr;
    QAction* spellCheckAction_ = nullptr;
    QAction* insertDateAction_ = nullptr;
    QAction* wrapAction_ = nullptr;
    QMenu* utilitiesMenu_ = nullptr;
    QAction* findEntryAction_ = nullptr;
    QAction* findNextEntryAction_ = nullptr;
    QAction* findAllEntriesAction_ = nullptr;
    QAction* onThisDayAction_ = nullptr;
    QAction* statisticsAction_ = nullptr;
    QAction* syncFolderAction_ = nullptr;
    QAction* synchroniseNowAction_ = nullptr;
    QDockWidget* allMatchesDock_ = nullptr;
    AllMatchesPanel* allMatches_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction* helpContentsAction_ = nullptr;
    QAction* aboutAction_ = nullptr;

    std::unique_ptr<EntryStore> store_;
    QString programFolder_;
    QString resourceFolder_;
    PasswordPreferences preferences_;
    // What DV.INI held at start or after the last change: never the password
    // itself, which the window keeps no copy of once the table has its key.
    StoredPassword storedPassword_;
    IdleLock* idleLock_ = nullptr;
    std::unique_ptr<MenuLock> menuLock_;
    Qt::FocusPolicy editorFocusPolicy_ = Qt::StrongFocus;
    bool tableOpen_ = false;
    bool readOnly_ = false;
    // Shown above "Exit program?" when the program offers to end because the
    // diary could not be opened.
    QString exitReason_;
    // The entry of diaryDate_ could not be looked up or read: the page shows
    // none of it and must never be stored over it.
    bool entryUnread_ = false;
    std::unique_ptr<QPrinter> printer_;
    QString lastPdfFolder_;
    const QKeyEvent* previewedKey_ = nullptr;
    QPointer<QWidget> previewedKeyReceiver_;
    QString helpFile_;
    std::unique_ptr<sync::SyncSession> sync_;
    QLabel* syncStatus_ = nullptr;
    // An exchange that a dialog held up is tried again shortly.
    bool syncRetryArmed_ = false;
};

}  // namespace dayvell
