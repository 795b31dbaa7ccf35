/*
 * Builds and runs the diary's main window: a toolbar, a ringed page with the date, two lines and
 * the rich-text editor, and a button bar, stacked under the menus. The constructor makes every
 * widget, then wires each button and menu item through reporting(), so that each command runs
 * under RunReportingErrors. FormCreate follows last: it reads the stored password, opens the
 * store, covers the page when a password is held and otherwise loads today's entry. An
 * application-wide event filter lays out the page on its resizes and shows this window each key
 * once, before the control it was meant for.
 */
#include "app/TMainScreen.h"

#include "app/AppFolder.h"
#include "app/EntrySize.h"
#include "app/ErrorReportingApplication.h"
#include "app/MenuLock.h"
#include "app/MessageBoxes.h"
#include "app/PasswordProtection.h"
#include "app/WindowPlacement.h"
#include "editor/FormatToolBar.h"
#include "editor/RichTextEditor.h"
#include "platform/ClockDates.h"
#include "privacy/PrivacyPanel.h"
#include "store/sync/SyncSession.h"
#include "widgets/BevelPanel.h"
#include "widgets/PictureButton.h"
#include "widgets/PictureButtonGlyphs.h"
#include "widgets/TLineShape.h"
#include "widgets/TRingPanel.h"
#include "widgets/TextButton.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace dayvell {
namespace {

// Pixel heights shared by the layout and by smallestWholeSize: both bars have fixed heights, each
// line on the page is kLineHeight tall, and the editor starts kEditorTop below the page's top.
constexpr int kToolbarHeight = 34;
constexpr int kButtonBarHeight = 41;
constexpr int kLineHeight = 8;
constexpr int kEditorTop = 35;

// Gives the window's own font and the date label's font; only the point size and the bold and
// italic flags vary.
QFont arial(int points, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The default empty shortcut leaves the item with none.
QAction* addItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

void addSeparator(QMenu* menu, const char* name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

}  // namespace

// The order of steps matters: the bars exist before the stack adds them, connectCommands needs
// every button and action already made, and smallestWholeSize reads the finished bars, the privacy
// panel and the status bar.
TMainScreen::TMainScreen(std::unique_ptr<EntryStore> store, const ProgramFolders& folders, QWidget* parent)
    : QMainWindow(parent), store_(std::move(store)), programFolder_(folders.diary), resourceFolder_(folders.resources),
      preferences_(folders.diary)
{
    setObjectName(QStringLiteral("MainScreen"));
    setWindowTitle(QStringLiteral("Dayvell"));
    setWindowIcon(QIcon(QStringLiteral(":/dayvell.png")));
    setFont(arial(8));
    RegisterMainScreen(this);

    auto* client = new QWidget(this);
    auto* stack = new QVBoxLayout(client);
    // No margins or spacing, so the three bars meet edge to edge; only the page gets stretch 1, so
    // extra height goes to it and the bars keep their fixed heights.
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    setCentralWidget(client);

    buildPage();
    buildButtonBar();
    stack->addWidget(toolbarPanel_);
    stack->addWidget(ringPage_, 1);
    stack->addWidget(buttonBar_);
    buildMenus();
    buildAllMatchesPanel();
    buildPrivacyPanel();
    buildSyncStatus();
    buildLocks();
    connectCommands();
    // Set only after every build step, since the size is measured from the finished widgets.
    setMinimumSize(smallestWholeSize());
    // A panel beside the page takes room of its own, never the bars' or the page's.
    client->setMinimumWidth(smallestWholeSize().width());

    // Sees every event of the program first: the page's resizes and the keys
    // meant for any control of this window.
    qApp->installEventFilter(this);
    // Runs last, when the page, the privacy panel, the editor and every connection are in place.
    FormCreate();
}

TMainScreen::~TMainScreen()
{
    // Removed first, so that no event reaches eventFilter while the members it reads are being
    // destroyed; the registration is dropped only when this window is still the one registered.
    qApp->removeEventFilter(this);
    if (MainScreen() == this)
        RegisterMainScreen(nullptr);
}

// The page's children are placed by FormResize, not by a layout; the toolbar is built here too
// because it acts on the entry editor.
void TMainScreen::buildPage()
{
    ringPage_ = new TRingPanel(this);
    ringPage_->setObjectName(QStringLiteral("RingPanel1"));
    ringPage_->SetDoubleRing(true);
    ringPage_->SetSmallRing(true);
    ringPage_->LeftEdge = 31;
    ringPage_->RightEdge = 15;

    dateLabel_ = new QLabel(ringPage_);
    dateLabel_->setObjectName(QStringLiteral("DateLabel"));
    dateLabel_->setFont(arial(12, true, true));
    QPalette purple = dateLabel_->palette();
    purple.setColor(QPalette::WindowText, QColor(128, 0, 128));
    dateLabel_->setPalette(purple);

    topLine_ = new TLineShape(ringPage_);
    topLine_->setObjectName(QStringLiteral("TopLine"));
    bottomLine_ = new TLineShape(ringPage_);
    bottomLine_->setObjectName(QStringLiteral("BottomLine"));

    entryEditor_ = new editor::RichTextEditor(ringPage_);
    entryEditor_->setObjectName(QStringLiteral("WPRichText1"));
    entryEditor_->setAccessibleDescription(
        QStringLiteral("The page of the date shown. Tab types a tab; Ctrl+Tab leads to the other controls."));
    editorFocusPolicy_ = entryEditor_->focusPolicy();
    connect(entryEditor_, &editor::RichTextEditor::changed, this, &TMainScreen::WPRichText1Change);
    // The document's modified flag drives the Save and Cancel buttons: showChangedButtonsOfPage
    // runs each time it changes.
    connect(entryEditor_->document(), &QTextDocument::modificationChanged, this,
            &TMainScreen::showChangedButtonsOfPage);
    connect(entryEditor_, &editor::RichTextEditor::keyPressed, this, &TMainScreen::WPRichText1KeyDown);
    // The editor refuses an insert that would take the entry past kMaximumEntryBytes, and the
    // refusal is reported with its byte count and the date shown.
    entryEditor_->setInsertLimit(kMaximumEntryBytes);
    connect(entryEditor_, &editor::RichTextEditor::insertRefused, this, [this](qint64 bytes) {
        ShowInformation(EntryTooLargeText(diaryDate_, bytes, QStringLiteral("The text is not pasted.")));
    });

    scratchEditor_ = new editor::RichTextEditor(ringPage_);
    scratchEditor_->setObjectName(QStringLiteral("WPRichTextAllPurpose"));
    scratchEditor_->setFrameStyle(QFrame::Box | QFrame::Plain);
    scratchEditor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scratchEditor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scratchEditor_->hide();

    toolbarPanel_ = new BevelPanel(this);
    toolbarPanel_->setObjectName(QStringLiteral("ToolbarPanel"));
    toolbarPanel_->setSingleBorder(true);
    toolbarPanel_->setFixedHeight(kToolbarHeight);
    formatToolBar_ = new editor::FormatToolBar(*entryEditor_, toolbarPanel_);
    formatToolBar_->setObjectName(QStringLiteral("WPToolBar2"));
    toolbarPanel_->placeChild(formatToolBar_, QRect(21, 2, 455, 26));
}

// Buttons sit at fixed rectangles inside the bar; Save and Cancel start hidden until the page
// changes, and the picture buttons take no focus, so clicking them leaves focus where it was.
void TMainScreen::buildButtonBar()
{
    buttonBar_ = new BevelPanel(this);
    buttonBar_->setObjectName(QStringLiteral("ActionPanel"));
    buttonBar_->setFixedHeight(kButtonBarHeight);

    const auto textButton = [this](const char* name, const QString& caption, const QColor& color, const QRect& place) {
        auto* button = new TextButton(caption, color, buttonBar_);
        button->setObjectName(QString::fromLatin1(name));
        buttonBar_->placeChild(button, place);
        return button;
    };
    // Each picture button uses its spoken name as tooltip too, and its description names the
    // keyboard shortcut.
    const auto pictureButton = [this](const char* name, const QPixmap& glyph, const QRect& place, const QString& spoken,
                                      const QString& description) {
        auto* button = new PictureButton(glyph, buttonBar_);
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(spoken);
        button->setAccessibleDescription(description);
        button->setToolTip(spoken);
        button->setFocusPolicy(Qt::NoFocus);
        buttonBar_->placeChild(button, place);
        return button;
    };

    // These rectangles set the window's smallest width: smallestWholeSize takes the rightmost edge
    // of any button here.
    saveButton_ = textButton("SaveButton", QStringLiteral("&Save"), QColor(0, 128, 0), {15, 4, 60, 22});
    cancelButton_ = textButton("CancelButton", QStringLiteral("&Cancel"), QColor(255, 0, 0), {84, 4, 89, 22});
    saveButton_->hide();
    cancelButton_->hide();
    firstEntryButton_ =
        pictureButton("ShapeButPop2", glyphs::arrowLeftToBar(), {224, 4, 30, 28}, QStringLiteral("First entry"),
                      QStringLiteral("Stores the page, then goes to the earliest entry (Alt+Home)"));
    priorDayButton_ =
        pictureButton("PriorButton", glyphs::arrowLeft(), {267, 4, 20, 29}, QStringLiteral("Previous day"),
                      QStringLiteral("Stores the page, then goes back one day (Ctrl+Page Up)"));
    calendarButton_ = pictureButton("PSpeedButton1", glyphs::calendar(), {294, 4, 24, 27}, QStringLiteral("Calendar"),
                                    QStringLiteral("Opens a calendar to choose a date (Ctrl+G)"));
    nextDayButton_ = pictureButton("NextButton", glyphs::arrowRight(), {325, 4, 20, 28}, QStringLiteral("Next day"),
                                   QStringLiteral("Stores the page, then goes forward one day (Ctrl+Page Down)"));
    lastEntryButton_ =
        pictureButton("ShapeButPop1", glyphs::arrowRightToBar(), {359, 4, 30, 28}, QStringLiteral("Last entry"),
                      QStringLiteral("Stores the page, then goes to the latest entry (Alt+End)"));
    hideButton_ = textButton("HideButton", QStringLiteral("&Hide!"), QColor(128, 128, 128), {453, 4, 69, 22});
    exitButton_ = textButton("TransTextButton1", QStringLiteral("E&xit"), Qt::white, {527, 4, 56, 22});
}

// Builds the menu bar with object names on every item and separator; Wrap starts checked and Find
// Next Entry starts disabled.
void TMainScreen::buildMenus()
{
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    fileMenu_ = MainMenu1->addMenu(QStringLiteral("File"));
    fileMenu_->setObjectName(QStringLiteral("mnuFile"));
    passwordAction_ = addItem(fileMenu_, "mnuSecurity", QStringLiteral("Select or Change Password"));
    addSeparator(fileMenu_, "N2");
    rebuildIndexesAction_ = addItem(fileMenu_, "RebuildIndexes1", QStringLiteral("Rebuild Indexes (do this often!)"));
    addSeparator(fileMenu_, "N1");
    printSetupAction_ = addItem(fileMenu_, "PrintSetup1", QStringLiteral("Print Setup"));
    printMenu_ = fileMenu_->addMenu(QStringLiteral("Print"));
    printMenu_->setObjectName(QStringLiteral("Print1"));
    printEntryAction_ = addItem(printMenu_, "PrintcurrentEntryOnly", QStringLiteral("Print Current Entry Only"));
    printForwardMergedAction_ = addItem(printMenu_, "PrintCurrentEntryForwardMerged",
                                        QStringLiteral("Print From Current Entry Forward - Merged"));
    printForwardSeparateAction_ = addItem(printMenu_, "PrintCurrentEntryForwardSeperatePages",
                                          QStringLiteral("Print From Current Entry Forward - Separate Pages"));
    addSeparator(printMenu_, "N7");
    previewEntryAction_ =
        addItem(printMenu_, "PrintPreviewCurrentEntry", QStringLiteral("Print Preview Current Entry Only"));
    previewMergedAction_ =
        addItem(printMenu_, "PrintPreviewMerged", QStringLiteral("Print Preview From Current Entry Forward - Merged"));
    addSeparator(fileMenu_, "N6");
    exitAction_ = addItem(fileMenu_, "exit1", QStringLiteral("E&xit"));

    editMenu_ = MainMenu1->addMenu(QStringLiteral("Edit"));
    editMenu_->setObjectName(QStringLiteral("mnuEdit"));
    findAction_ = addItem(editMenu_, "mnuFind", QStringLiteral("&Find"), QKeySequence(Qt::CTRL | Qt::Key_F));
    replaceAction_ = addItem(editMenu_, "Replace1", QStringLiteral("&Replace"), QKeySequence(Qt::CTRL | Qt::Key_R));
    addSeparator(editMenu_, "N3");
    spellCheckAction_ =
        addItem(editMenu_, "SpellCheck1", QStringLiteral("&Spell Check"), QKeySequence(Qt::CTRL | Qt::Key_S));
    insertDateAction_ =
        addItem(editMenu_, "EnterDate1", QStringLiteral("Insert Today's &Date "), QKeySequence(Qt::CTRL | Qt::Key_D));
    addSeparator(editMenu_, "N4");
    wrapAction_ = addItem(editMenu_, "mnuWrapTexttofitScreen", QStringLiteral("&Wrap Text to fit Screen"));
    wrapAction_->setCheckable(true);
    wrapAction_->setChecked(true);

    utilitiesMenu_ = MainMenu1->addMenu(QStringLiteral("Utilities"));
    utilitiesMenu_->setObjectName(QStringLiteral("mnuUtilities"));
    findEntryAction_ = addItem(utilitiesMenu_, "mnuFindentrycontaining", QStringLiteral("Find entry containing..."),
                               QKeySequence(Qt::CTRL | Qt::Key_F4));
    findNextEntryAction_ = addItem(utilitiesMenu_, "mnuFindNextBig", QStringLiteral("Find Next Entry"),
                                   QKeySequence(Qt::CTRL | Qt::Key_F5));
    findNextEntryAction_->setEnabled(false);
    addSeparator(utilitiesMenu_, "N8");
    findAllEntriesAction_ =
        addItem(utilitiesMenu_, "mnuFindAllEntries", QStringLiteral("Find all entries containing..."),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4));
    onThisDayAction_ = addItem(utilitiesMenu_, "mnuOnThisDay", QStringLiteral("On this day"));
    statisticsAction_ = addItem(utilitiesMenu_, "mnuStatistics", QStringLiteral("Statistics"));
    addSeparator(utilitiesMenu_, "N9");
    syncFolderAction_ = addItem(utilitiesMenu_, "mnuSyncFolder", QStringLiteral("Sync Folder..."));
    synchroniseNowAction_ = addItem(utilitiesMenu_, "mnuSynchroniseNow", QStringLiteral("Synchronise now"));

    helpMenu_ = MainMenu1->addMenu(QStringLiteral("Help"));
    helpMenu_->setObjectName(QStringLiteral("Help1"));
    helpContentsAction_ = addItem(helpMenu_, "Contents1", QStringLiteral("Contents"));
    addSeparator(helpMenu_, "N5");
    aboutAction_ = addItem(helpMenu_, "About1", QStringLiteral("About"));

    // Help is left out of the list given to MenuLock.
    menuLock_ = std::make_unique<MenuLock>(QList<QMenu*>{fileMenu_, editMenu_, utilitiesMenu_});
}

// One block per bar or menu: a command gets its connection in the block of
// the bar or menu that holds it.
void TMainScreen::connectCommands()
{
    // Button bar
    connect(saveButton_, &QAbstractButton::clicked, this, reporting(&TMainScreen::SaveButtonClick));
    connect(cancelButton_, &QAbstractButton::clicked, this, reporting(&TMainScreen::CancelButtonClick));
    connect(firstEntryButton_, &QAbstractButton::clicked, this, reporting(&TMainScreen::ShapeButPop2Click));
    connect(priorDayButton_, &QAbstractButton::clicked, this, reporting(&TMainScreen::PriorButtonClick));
    connect(calendarButton_, &QAbstractButton::clicked, this, reporting(&TMainScreen::PSpeedButton1Click));
    connect(nextDayButton_, &QAbstractButton::clicked, this, reporting(&TMainScreen::NextButtonClick));
    connect(lastEntryButton_, &QAbstractButton::clicked, this, reporting(&TMainScreen::ShapeButPop1Click));
    connect(hideButton_, &QAbstractButton::clicked, this, reporting(&TMainScreen::HideButtonClick));
    connect(exitButton_, &QAbstractButton::clicked, this, reporting(&TMainScreen::TransTextButton1Click));

    // File
    connect(passwordAction_, &QAction::triggered, this, reporting(&TMainScreen::mnuSecurityClick));
    connect(rebuildIndexesAction_, &QAction::triggered, this, reporting(&TMainScreen::RebuildIndexes1Click));
    connect(printSetupAction_, &QAction::triggered, this, reporting(&TMainScreen::PrintSetup1Click));
    connect(printEntryAction_, &QAction::triggered, this, reporting(&TMainScreen::PrintcurrentEntryOnlyClick));
    connect(printForwardMergedAction_, &QAction::triggered, this,
            reporting(&TMainScreen::PrintCurrentEntryForwardMergedClick));
    connect(printForwardSeparateAction_, &QAction::triggered, this,
            reporting(&TMainScreen::PrintCurrentEntryForwardSeperatePagesClick));
    connect(previewEntryAction_, &QAction::triggered, this, reporting(&TMainScreen::PrintPreviewCurrentEntryClick));
    connect(previewMergedAction_, &QAction::triggered, this, reporting(&TMainScreen::PrintPreviewMergedClick));
    connect(exitAction_, &QAction::triggered, this, reporting(&TMainScreen::exit1Click));

    // Edit
    connect(findAction_, &QAction::triggered, this, reporting(&TMainScreen::mnuFindClick));
    connect(replaceAction_, &QAction::triggered, this, reporting(&TMainScreen::Replace1Click));
    connect(spellCheckAction_, &QAction::triggered, this, reporting(&TMainScreen::SpellCheck1Click));
    connect(insertDateAction_, &QAction::triggered, this, reporting(&TMainScreen::EnterDate1Click));
    connect(wrapAction_, &QAction::triggered, this, reporting(&TMainScreen::mnuWrapTexttofitScreenClick));

    // Help
    connect(helpContentsAction_, &QAction::triggered, this, reporting(&TMainScreen::Contents1Click));
    connect(aboutAction_, &QAction::triggered, this, reporting(&TMainScreen::About1Click));

    // Utilities
    connect(findEntryAction_, &QAction::triggered, this, reporting(&TMainScreen::mnuFindentrycontainingClick));
    connect(findNextEntryAction_, &QAction::triggered, this, reporting(&TMainScreen::mnuFindNextBigClick));
    connect(findAllEntriesAction_, &QAction::triggered, this, reporting(&TMainScreen::mnuFindAllEntriesClick));
    connect(onThisDayAction_, &QAction::triggered, this, reporting(&TMainScreen::mnuOnThisDayClick));
    connect(statisticsAction_, &QAction::triggered, this, reporting(&TMainScreen::mnuStatisticsClick));
    connect(syncFolderAction_, &QAction::triggered, this, reporting(&TMainScreen::mnuSyncFolderClick));
    connect(synchroniseNowAction_, &QAction::triggered, this, reporting(&TMainScreen::mnuSynchroniseNowClick));
}

// Below this size a control would be cut off: the widest bar keeps every
// button, and the page keeps the password panel whole or a few lines of text.
QSize TMainScreen::smallestWholeSize() const
{
    // QRect::right() is the last pixel column, x + width - 1: with the rectangles as given, Exit
    // at 527 and 56 wide ends at 582, past the toolbar's 21 + 455 - 1 = 475, so a 1-pixel frame
    // gives 582 + 2 + 8 = 592.
    int barWidth = formatToolBar_->geometry().right();
    for (const QWidget* button : buttonBar_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        barWidth = std::max(barWidth, button->geometry().right());
    const int width = barWidth + 2 * buttonBar_->frameWidth() + 8;

    // The page must hold the privacy panel or three lines of the editor's font plus the editor's
    // top offset and the 22 pixels below it, whichever is taller; the status bar counts only when
    // the sync status exists and the bar is shown.
    const int fewLines = 3 * QFontMetrics(entryEditor_->font()).lineSpacing();
    const int pageHeight = std::max(privacyPanel_->minimumSizeHint().height(), kEditorTop + fewLines + 22);
    const int statusHeight = syncStatus_ && !statusBar()->isHidden() ? statusBar()->sizeHint().height() : 0;
    const int height = menuBar()->sizeHint().height() + kToolbarHeight + pageHeight + kButtonBarHeight + statusHeight;
    return {width, height};
}

void TMainScreen::FormCreate()
{
    // Short dates follow "mm/dd/yyyy" with the regional separator (ShortDateText);
    // long dates stay the regional ones (LongDateText).
    resize(kDesignWidth, kDesignHeight);
    if (QScreen* display = screen())
        move(InitialPlacement(display->geometry().size(), size()));

    // The stored password is read before the table opens; a file that cannot be read is reported
    // and counts as no password.
    loadStoredPassword();
    // tableOpen_ guards later use of the store through openStore. When it is false the close is
    // queued, so it runs from the message loop after construction, once the window can be closed.
    tableOpen_ = store_->OpenDiaryFile();
    if (!tableOpen_) {
        // Offer to end the program, saying why; whoever stays keeps a window
        // without a diary.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // exitReason_ holds the text only while close() runs, and is cleared whether the
                // window closes or stays.
                exitReason_ = openFailureText();
                close();
                exitReason_.clear();
            },
            Qt::QueuedConnection);
    } else if (const QString damage = store_->readOnlyReason(); !damage.isEmpty()) {
        // Before the menus are locked behind the password panel, so that
        // unlocking them gives back no command that writes.
        openReadOnly(damage);
    }

    PasswordProtection* protection = tableProtection();
    // A diary encrypted under a password that DV.INI no longer holds stays
    // covered until its owner gives that password too.
    HideAllThings(hasPassword());
    // An empty Secret means no password for later loads and saves.
    if (protection)
        protection->setPassword(engine::Secret());

    // The window opens on today's date with no record found yet, and the caption shows that date
    // before any entry is read.
    diaryDate_ = platform::today();
    entryFound_ = false;
    SetDateCaption();
    // Behind the panel the page stays empty: the entry is loaded once the
    // password has been given.
    if (tableOpen_ && !DiaryHidden()) {
        // No event handler runs this yet: a damaged entry is reported here,
        // and the window opens with an empty page.
        try {
            FindDateRecord();
            LoadRichText();
        } catch (const std::exception& error) {
            ReportError(QString::fromStdString(error.what()));
        }
    }
    // The help file lies in the resource folder, not in the diary folder.
    helpFile_ = QDir(resourceFolder_).filePath(QStringLiteral("DAYVELL.HLP"));
    warnOfSyncedDiaryFolder();
    startSync();
    // Focus goes to what must be used first: the password field while the page is covered, the
    // page otherwise.
    if (DiaryHidden())
        privacyPanel_->focusPassword();
    else
        entryEditor_->setFocus();
}

void TMainScreen::loadStoredPassword()
{
    try {
        storedPassword_ = preferences_.LoadPreferences();
    } catch (const std::exception& error) {
        // Told, and treated like a missing file: an encrypted diary still
        // asks for its password.
        ReportError(QString::fromStdString(error.what()));
        storedPassword_ = StoredPassword();
    }
}

// The returned function captures this; connect, given this as context, drops the connection when
// the window goes. Any exception from the handler reaches RunReportingErrors instead of the signal
// machinery.
std::function<void()> TMainScreen::reporting(void (TMainScreen::*handler)())
{
    return [this, handler] { RunReportingErrors([this, handler] { (this->*handler)(); }); };
}

// Throws when the table did not open, with the reason from openFailureText; a command run through
// reporting() then reports that text.
EntryStore& TMainScreen::openStore()
{
    if (!tableOpen_)
        throw std::runtime_error(QStringLiteral("The diary is not open: %1").arg(openFailureText()).toStdString());
    return *store_;
}

QString TMainScreen::openFailureText() const
{
    const QString reason = store_->lastError();
    // An empty lastError falls back to a general sentence, so the message never comes out blank.
    return reason.isEmpty() ? QStringLiteral("The diary table could not be opened.") : reason;
}

bool TMainScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The ring page's own resizes lay out its children again; returning false lets the page handle
    // the resize too.
    if (watched == ringPage_ && event->type() == QEvent::Resize) {
        FormResize();
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // A refused paste is swallowed by returning true, so neither the editor nor FormKeyDown sees
    // it.
    if (watched == entryEditor_ && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) && refusesPaste())
        return true;
    auto* target = static_cast<QWidget*>(watched);
    // Keys for other windows, dialogs included, pass untouched.
    if (target->window() != this)
        return false;
    // An ignored key travels up to the parents; the window sees it only once,
    // before the control it was meant for.
    auto* key = static_cast<QKeyEvent*>(event);
    // If a line edit ignores a key, the same QKeyEvent comes back with the line edit's parent as
    // target. previewedKeyReceiver_ is then that line edit, so travelling is true and FormKeyDown
    // is not run a second time.
    const bool travelling =
        key == previewedKey_ && previewedKeyReceiver_ && target == previewedKeyReceiver_->parentWidget();
    previewedKey_ = key;
    previewedKeyReceiver_ = target;
    if (!travelling)
        RunReportingErrors([this, key] { FormKeyDown(key); });  // Not consumed: the control gets the key as well.
    return false;
}

// A Ctrl+V that would make the entry too large to keep is refused before the
// editor spends minutes taking it in, and before the window takes the key as a
// change; pastes by menu and drops are refused by the editor itself.
bool TMainScreen::refusesPaste()
{
    const QMimeData* offered = QApplication::clipboard()->mimeData();
    // With no data on the clipboard there is nothing to refuse.
    return offered && entryEditor_->refusesInsert(*offered);
}

void TMainScreen::FormResize()
{
    FitMaximisedWindow(this);
    // With LeftEdge 31 and RightEdge 15 from buildPage, the children start at x 46 and, on a page
    // 600 pixels wide, are 600 - 46 - 20 = 534 wide.
    const int left = ringPage_->LeftEdge + 15;
    const int width = ringPage_->width() - left - (ringPage_->RightEdge + 5);
    dateLabel_->setGeometry(left, 8, width, dateLabel_->sizeHint().height());
    topLine_->setGeometry(left, 28, width, kLineHeight);
    bottomLine_->setGeometry(left, ringPage_->height() - 20, width, kLineHeight);
    // The editor fills the height from kEditorTop down to 22 pixels above the bottom, just above
    // the bottom line at height - 20.
    entryEditor_->setGeometry(left, kEditorTop, width, ringPage_->height() - kEditorTop - 22);
    // The privacy panel covers the whole page, so no part of the entry shows around it.
    privacyPanel_->setGeometry(ringPage_->rect());
    // The cursor goes back to the start of the entry on each resize.
    entryEditor_->cursorToStart();
    entryEditor_->invalidate();
}

void TMainScreen::FormActivate()
{
    // Each time the window becomes active while the page is covered, the password field takes
    // focus again.
    if (DiaryHidden())
        privacyPanel_->focusPassword(Qt::ActiveWindowFocusReason);
}

void TMainScreen::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The base class handles the change first; only gaining activation counts, not losing it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

}  // namespace dayvell
