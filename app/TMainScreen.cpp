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
#include "privacy/PrivacyPanel.h"
#include "widgets/BevelPanel.h"
#include "widgets/PictureButton.h"
#include "widgets/PictureButtonGlyphs.h"
#include "widgets/TLineShape.h"
#include "widgets/TRingPanel.h"
#include "widgets/TextButton.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace dayvell {
namespace {

constexpr int ToolbarHeight = 34;
constexpr int ButtonBarHeight = 41;
constexpr int LineHeight = 8;
constexpr int EditorTop = 35;

QFont arial(int points, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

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

TMainScreen::TMainScreen(std::unique_ptr<EntryStore> store, const QString& programFolder, QWidget* parent)
    : QMainWindow(parent), store_(std::move(store)), programFolder_(programFolder), preferences_(programFolder)
{
    setObjectName(QStringLiteral("MainScreen"));
    setWindowTitle(QStringLiteral("Dayvell"));
    setWindowIcon(QIcon(QStringLiteral(":/dayvell.png")));
    setFont(arial(8));
    RegisterMainScreen(this);

    auto* client = new QWidget(this);
    auto* stack = new QVBoxLayout(client);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    setCentralWidget(client);

    buildPage();
    buildButtonBar();
    stack->addWidget(ToolbarPanel);
    stack->addWidget(RingPanel1, 1);
    stack->addWidget(ActionPanel);
    buildMenus();
    buildPrivacyPanel();
    connectCommands();
    setMinimumSize(smallestWholeSize());

    // Sees every event of the program first: the page's resizes and the keys
    // meant for any control of this window.
    qApp->installEventFilter(this);
    FormCreate();
}

TMainScreen::~TMainScreen()
{
    qApp->removeEventFilter(this);
    if (MainScreen() == this)
        RegisterMainScreen(nullptr);
}

void TMainScreen::buildPage()
{
    RingPanel1 = new TRingPanel(this);
    RingPanel1->setObjectName(QStringLiteral("RingPanel1"));
    RingPanel1->SetDoubleRing(true);
    RingPanel1->SetSmallRing(true);
    RingPanel1->LeftEdge = 31;
    RingPanel1->RightEdge = 15;

    DateLabel = new QLabel(RingPanel1);
    DateLabel->setObjectName(QStringLiteral("DateLabel"));
    DateLabel->setFont(arial(12, true, true));
    QPalette purple = DateLabel->palette();
    purple.setColor(QPalette::WindowText, QColor(128, 0, 128));
    DateLabel->setPalette(purple);

    TopLine = new TLineShape(RingPanel1);
    TopLine->setObjectName(QStringLiteral("TopLine"));
    BottomLine = new TLineShape(RingPanel1);
    BottomLine->setObjectName(QStringLiteral("BottomLine"));

    WPRichText1 = new editor::RichTextEditor(RingPanel1);
    WPRichText1->setObjectName(QStringLiteral("WPRichText1"));
    editorFocusPolicy_ = WPRichText1->focusPolicy();
    connect(WPRichText1, &editor::RichTextEditor::changed, this, &TMainScreen::WPRichText1Change);
    connect(WPRichText1, &editor::RichTextEditor::keyPressed, this, &TMainScreen::WPRichText1KeyDown);
    WPRichText1->setInsertLimit(MaximumEntryBytes);
    connect(WPRichText1, &editor::RichTextEditor::insertRefused, this, [this](qint64 bytes) {
        ShowInformation(EntryTooLargeText(DiaryDate, bytes, QStringLiteral("The text is not pasted.")));
    });

    WPRichTextAllPurpose = new editor::RichTextEditor(RingPanel1);
    WPRichTextAllPurpose->setObjectName(QStringLiteral("WPRichTextAllPurpose"));
    WPRichTextAllPurpose->setFrameStyle(QFrame::Box | QFrame::Plain);
    WPRichTextAllPurpose->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    WPRichTextAllPurpose->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    WPRichTextAllPurpose->hide();

    ToolbarPanel = new BevelPanel(this);
    ToolbarPanel->setObjectName(QStringLiteral("ToolbarPanel"));
    ToolbarPanel->setSingleBorder(true);
    ToolbarPanel->setFixedHeight(ToolbarHeight);
    WPToolBar2 = new editor::FormatToolBar(*WPRichText1, ToolbarPanel);
    WPToolBar2->setObjectName(QStringLiteral("WPToolBar2"));
    ToolbarPanel->placeChild(WPToolBar2, QRect(21, 2, 455, 26));
}

void TMainScreen::buildButtonBar()
{
    ActionPanel = new BevelPanel(this);
    ActionPanel->setObjectName(QStringLiteral("ActionPanel"));
    ActionPanel->setFixedHeight(ButtonBarHeight);

    const auto textButton = [this](const char* name, const QString& caption, const QColor& color, const QRect& place) {
        auto* button = new TextButton(caption, color, ActionPanel);
        button->setObjectName(QString::fromLatin1(name));
        ActionPanel->placeChild(button, place);
        return button;
    };
    const auto pictureButton = [this](const char* name, const QPixmap& glyph, const QRect& place) {
        auto* button = new PictureButton(glyph, ActionPanel);
        button->setObjectName(QString::fromLatin1(name));
        button->setFocusPolicy(Qt::NoFocus);
        ActionPanel->placeChild(button, place);
        return button;
    };

    SaveButton = textButton("SaveButton", QStringLiteral("&Save"), QColor(0, 128, 0), {15, 4, 60, 22});
    CancelButton = textButton("CancelButton", QStringLiteral("&Cancel"), QColor(255, 0, 0), {84, 4, 89, 22});
    SaveButton->hide();
    CancelButton->hide();
    ShapeButPop2 = pictureButton("ShapeButPop2", glyphs::arrowLeftToBar(), {224, 4, 30, 28});
    PriorButton = pictureButton("PriorButton", glyphs::arrowLeft(), {267, 4, 20, 29});
    PSpeedButton1 = pictureButton("PSpeedButton1", glyphs::calendar(), {294, 4, 24, 27});
    NextButton = pictureButton("NextButton", glyphs::arrowRight(), {325, 4, 20, 28});
    ShapeButPop1 = pictureButton("ShapeButPop1", glyphs::arrowRightToBar(), {359, 4, 30, 28});
    HideButton = textButton("HideButton", QStringLiteral("&Hide!"), QColor(128, 128, 128), {453, 4, 69, 22});
    TransTextButton1 = textButton("TransTextButton1", QStringLiteral("E&xit"), Qt::white, {527, 4, 56, 22});
}

void TMainScreen::buildMenus()
{
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    mnuFile = MainMenu1->addMenu(QStringLiteral("File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuSecurity = addItem(mnuFile, "mnuSecurity", QStringLiteral("Select or Change Password"));
    addSeparator(mnuFile, "N2");
    RebuildIndexes1 = addItem(mnuFile, "RebuildIndexes1", QStringLiteral("Rebuild Indexes (do this often!)"));
    addSeparator(mnuFile, "N1");
    PrintSetup1 = addItem(mnuFile, "PrintSetup1", QStringLiteral("Print Setup"));
    Print1 = mnuFile->addMenu(QStringLiteral("Print"));
    Print1->setObjectName(QStringLiteral("Print1"));
    PrintcurrentEntryOnly = addItem(Print1, "PrintcurrentEntryOnly", QStringLiteral("Print Current Entry Only"));
    PrintCurrentEntryForwardMerged =
        addItem(Print1, "PrintCurrentEntryForwardMerged", QStringLiteral("Print From Current Entry Forward - Merged"));
    PrintCurrentEntryForwardSeperatePages =
        addItem(Print1, "PrintCurrentEntryForwardSeperatePages",
                QStringLiteral("Print From Current Entry Forward - Separate Pages"));
    addSeparator(Print1, "N7");
    PrintPreviewCurrentEntry =
        addItem(Print1, "PrintPreviewCurrentEntry", QStringLiteral("Print Preview Current Entry Only"));
    PrintPreviewMerged =
        addItem(Print1, "PrintPreviewMerged", QStringLiteral("Print Preview From Current Entry Forward - Merged"));
    addSeparator(mnuFile, "N6");
    exit1 = addItem(mnuFile, "exit1", QStringLiteral("E&xit"));

    mnuEdit = MainMenu1->addMenu(QStringLiteral("Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuFind = addItem(mnuEdit, "mnuFind", QStringLiteral("&Find"), QKeySequence(Qt::CTRL | Qt::Key_F));
    Replace1 = addItem(mnuEdit, "Replace1", QStringLiteral("&Replace"), QKeySequence(Qt::CTRL | Qt::Key_R));
    addSeparator(mnuEdit, "N3");
    SpellCheck1 = addItem(mnuEdit, "SpellCheck1", QStringLiteral("&Spell Check"), QKeySequence(Qt::CTRL | Qt::Key_S));
    EnterDate1 =
        addItem(mnuEdit, "EnterDate1", QStringLiteral("Insert Today's &Date "), QKeySequence(Qt::CTRL | Qt::Key_D));
    addSeparator(mnuEdit, "N4");
    mnuWrapTexttofitScreen = addItem(mnuEdit, "mnuWrapTexttofitScreen", QStringLiteral("&Wrap Text to fit Screen"));
    mnuWrapTexttofitScreen->setCheckable(true);
    mnuWrapTexttofitScreen->setChecked(true);

    mnuUtilities = MainMenu1->addMenu(QStringLiteral("Utilities"));
    mnuUtilities->setObjectName(QStringLiteral("mnuUtilities"));
    mnuFindentrycontaining = addItem(mnuUtilities, "mnuFindentrycontaining", QStringLiteral("Find entry containing..."),
                                     QKeySequence(Qt::CTRL | Qt::Key_F4));
    mnuFindNextBig =
        addItem(mnuUtilities, "mnuFindNextBig", QStringLiteral("Find Next Entry"), QKeySequence(Qt::CTRL | Qt::Key_F5));
    mnuFindNextBig->setEnabled(false);

    Help1 = MainMenu1->addMenu(QStringLiteral("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Contents1 = addItem(Help1, "Contents1", QStringLiteral("Contents"));
    addSeparator(Help1, "N5");
    About1 = addItem(Help1, "About1", QStringLiteral("About"));

    menuLock_ = std::make_unique<MenuLock>(QList<QMenu*>{mnuFile, mnuEdit, mnuUtilities});
}

// One block per bar or menu: a command gets its connection in the block of
// the bar or menu that holds it.
void TMainScreen::connectCommands()
{
    // Button bar
    connect(SaveButton, &QAbstractButton::clicked, this, reporting(&TMainScreen::SaveButtonClick));
    connect(CancelButton, &QAbstractButton::clicked, this, reporting(&TMainScreen::CancelButtonClick));
    connect(ShapeButPop2, &QAbstractButton::clicked, this, reporting(&TMainScreen::ShapeButPop2Click));
    connect(PriorButton, &QAbstractButton::clicked, this, reporting(&TMainScreen::PriorButtonClick));
    connect(PSpeedButton1, &QAbstractButton::clicked, this, reporting(&TMainScreen::PSpeedButton1Click));
    connect(NextButton, &QAbstractButton::clicked, this, reporting(&TMainScreen::NextButtonClick));
    connect(ShapeButPop1, &QAbstractButton::clicked, this, reporting(&TMainScreen::ShapeButPop1Click));
    connect(HideButton, &QAbstractButton::clicked, this, reporting(&TMainScreen::HideButtonClick));
    connect(TransTextButton1, &QAbstractButton::clicked, this, reporting(&TMainScreen::TransTextButton1Click));

    // File
    connect(mnuSecurity, &QAction::triggered, this, reporting(&TMainScreen::mnuSecurityClick));
    connect(RebuildIndexes1, &QAction::triggered, this, reporting(&TMainScreen::RebuildIndexes1Click));
    connect(PrintSetup1, &QAction::triggered, this, reporting(&TMainScreen::PrintSetup1Click));
    connect(PrintcurrentEntryOnly, &QAction::triggered, this, reporting(&TMainScreen::PrintcurrentEntryOnlyClick));
    connect(PrintCurrentEntryForwardMerged, &QAction::triggered, this,
            reporting(&TMainScreen::PrintCurrentEntryForwardMergedClick));
    connect(PrintCurrentEntryForwardSeperatePages, &QAction::triggered, this,
            reporting(&TMainScreen::PrintCurrentEntryForwardSeperatePagesClick));
    connect(PrintPreviewCurrentEntry, &QAction::triggered, this,
            reporting(&TMainScreen::PrintPreviewCurrentEntryClick));
    connect(PrintPreviewMerged, &QAction::triggered, this, reporting(&TMainScreen::PrintPreviewMergedClick));
    connect(exit1, &QAction::triggered, this, reporting(&TMainScreen::exit1Click));

    // Edit
    connect(mnuFind, &QAction::triggered, this, reporting(&TMainScreen::mnuFindClick));
    connect(Replace1, &QAction::triggered, this, reporting(&TMainScreen::Replace1Click));
    connect(SpellCheck1, &QAction::triggered, this, reporting(&TMainScreen::SpellCheck1Click));
    connect(EnterDate1, &QAction::triggered, this, reporting(&TMainScreen::EnterDate1Click));
    connect(mnuWrapTexttofitScreen, &QAction::triggered, this, reporting(&TMainScreen::mnuWrapTexttofitScreenClick));

    // Help
    connect(Contents1, &QAction::triggered, this, reporting(&TMainScreen::Contents1Click));
    connect(About1, &QAction::triggered, this, reporting(&TMainScreen::About1Click));

    // Utilities
    connect(mnuFindentrycontaining, &QAction::triggered, this, reporting(&TMainScreen::mnuFindentrycontainingClick));
    connect(mnuFindNextBig, &QAction::triggered, this, reporting(&TMainScreen::mnuFindNextBigClick));
}

// Below this size a control would be cut off: the widest bar keeps every
// button, and the page keeps the password panel whole or a few lines of text.
QSize TMainScreen::smallestWholeSize() const
{
    int barWidth = WPToolBar2->geometry().right();
    for (const QWidget* button : ActionPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        barWidth = std::max(barWidth, button->geometry().right());
    const int width = barWidth + 2 * ActionPanel->frameWidth() + 8;

    const int fewLines = 3 * QFontMetrics(WPRichText1->font()).lineSpacing();
    const int pageHeight = std::max(PrivacyPanel->minimumSizeHint().height(), EditorTop + fewLines + 22);
    const int height = menuBar()->sizeHint().height() + ToolbarHeight + pageHeight + ButtonBarHeight;
    return {width, height};
}

void TMainScreen::FormCreate()
{
    // Short dates follow "mm/dd/yyyy" with the regional separator (ShortDateText);
    // long dates stay the regional ones (LongDateText).
    resize(DesignWidth, DesignHeight);
    if (QScreen* display = screen())
        move(InitialPlacement(display->geometry().size(), size()));

    loadStoredPassword();
    tableOpen_ = store_->OpenDiaryFile();
    if (!tableOpen_) {
        // Offer to end the program, saying why; whoever stays keeps a window
        // without a diary.
        QMetaObject::invokeMethod(
            this,
            [this] {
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
    // covered until its owner gives that password.
    const bool passwordLost = DiaryPassword.isEmpty() && protection && protection->isEncrypted();
    HideAllThings(!DiaryPassword.isEmpty() || passwordLost);
    if (protection)
        protection->setPassword(DiaryPassword);

    DiaryDate = QDate::currentDate();
    EntryFound = false;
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
    helpFile_ = AppFolder() + QStringLiteral("DAYVELL.HLP");
    if (DiaryHidden())
        PrivacyPanel->Pass->setFocus();
    else
        WPRichText1->setFocus();
}

void TMainScreen::loadStoredPassword()
{
    try {
        DiaryPassword = preferences_.LoadPreferences();
    } catch (const std::exception& error) {
        // Told, and treated like a missing file: an encrypted diary still
        // asks for its password.
        ReportError(QString::fromStdString(error.what()));
        DiaryPassword.clear();
    }
}

std::function<void()> TMainScreen::reporting(void (TMainScreen::*handler)())
{
    return [this, handler] { RunReportingErrors([this, handler] { (this->*handler)(); }); };
}

EntryStore& TMainScreen::openStore()
{
    if (!tableOpen_)
        throw std::runtime_error(QStringLiteral("The diary is not open: %1").arg(openFailureText()).toStdString());
    return *store_;
}

QString TMainScreen::openFailureText() const
{
    const QString reason = store_->lastError();
    return reason.isEmpty() ? QStringLiteral("The diary table could not be opened.") : reason;
}

bool TMainScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RingPanel1 && event->type() == QEvent::Resize) {
        FormResize();
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    if (watched == WPRichText1 && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) && refusesPaste())
        return true;
    auto* target = static_cast<QWidget*>(watched);
    if (target->window() != this)
        return false;
    // An ignored key travels up to the parents; the window sees it only once,
    // before the control it was meant for.
    auto* key = static_cast<QKeyEvent*>(event);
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
    return offered && WPRichText1->refusesInsert(*offered);
}

void TMainScreen::FormResize()
{
    FitMaximisedWindow(this);
    const int left = RingPanel1->LeftEdge + 15;
    const int width = RingPanel1->width() - left - (RingPanel1->RightEdge + 5);
    DateLabel->setGeometry(left, 8, width, DateLabel->sizeHint().height());
    TopLine->setGeometry(left, 28, width, LineHeight);
    BottomLine->setGeometry(left, RingPanel1->height() - 20, width, LineHeight);
    WPRichText1->setGeometry(left, EditorTop, width, RingPanel1->height() - EditorTop - 22);
    PrivacyPanel->setGeometry(RingPanel1->rect());
    WPRichText1->cursorToStart();
    WPRichText1->invalidate();
}

void TMainScreen::FormActivate()
{
    if (DiaryHidden())
        PrivacyPanel->Pass->setFocus(Qt::ActiveWindowFocusReason);
}

void TMainScreen::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

}  // namespace dayvell
