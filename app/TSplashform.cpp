/*
 * Builds the frameless, always-on-top splash box. A bevelled panel fills the dialog and holds the
 * shaded title labels, an edition label, and an OK button and a backup-folder label that both
 * start hidden. The constructor places each child, centres the dialog on the primary screen and
 * then calls FormCreate, which reveals the edition label. When the box serves as the About box,
 * the caller uses showOkButton and showBackupFolder. Enter, or a click, on the visible OK button
 * then accepts the dialog; while the button is hidden, Enter falls through to QDialog's own key
 * handling.
 */
#include "app/TSplashform.h"

#include "app/MessageBoxes.h"
#include "widgets/BevelPanel.h"
#include "widgets/PictureButton.h"
#include "widgets/PictureButtonGlyphs.h"
#include "widgets/ShadedLabel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace dayvell {
namespace {

// The font of the shaded labels: Times New Roman in bold italic at the given point size.
QFont timesBoldItalic(int points)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(points);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

}  // namespace

TSplashform::TSplashform(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("Splashform"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    setFont(arial);
    setFixedSize(kClientWidth, kClientHeight);

    panel_ = new BevelPanel(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setSingleBorder(true);
    panel_->setInnerBevel(BevelPanel::Bevel::Lowered);
    panel_->setBorderWidth(5);
    // The panel covers the whole client area, so it must come after setFixedSize has fixed that
    // area.
    panel_->setGeometry(rect());

    titleLabel_ = new ShadedLabel(QStringLiteral("Dayvell!"), panel_);
    titleLabel_->setObjectName(QStringLiteral("LabelEffect1"));
    titleLabel_->setFont(timesBoldItalic(48));
    titleLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    titleLabel_->setShadowDepth(3);
    const QRect top = panel_->alignedClientRect();
    // The title spans the panel's aligned client width from its top edge. Its height comes from
    // the label's size hint at the 48-point font.
    titleLabel_->setGeometry(top.left(), top.top(), top.width(), titleLabel_->sizeHint().height());

    platformLabel_ = new ShadedLabel(QStringLiteral("for Windows"), panel_);
    platformLabel_->setObjectName(QStringLiteral("LabelEffect3"));
    platformLabel_->setFont(timesBoldItalic(12));
    panel_->placeChild(platformLabel_, QRect(221, 84, 95, 25));

    versionLabel_ = new ShadedLabel(QStringLiteral("Version 1.5"), panel_);
    versionLabel_->setObjectName(QStringLiteral("LabelEffect2"));
    versionLabel_->setFont(timesBoldItalic(12));
    versionLabel_->setShowHighlight(false);
    versionLabel_->setShowShadow(false);
    panel_->placeChild(versionLabel_, QRect(135, 120, 112, 22));

    editionLabel_ = new QLabel(QStringLiteral("32-bit version for Windows 95"), panel_);
    editionLabel_->setObjectName(QStringLiteral("Label32"));
    QFont smallBold(QStringLiteral("Arial"));
    smallBold.setPointSize(8);
    smallBold.setBold(true);
    editionLabel_->setFont(smallBold);
    QPalette red = editionLabel_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    editionLabel_->setPalette(red);
    panel_->placeChild(editionLabel_, QRect(106, 141, 163, 14));
    // Hidden here; FormCreate shows it at the end of the constructor.
    editionLabel_->hide();

    okButton_ = new PictureButton(glyphs::okCheck(), panel_);
    okButton_->setAccessibleName(QStringLiteral("OK"));
    okButton_->setObjectName(QStringLiteral("OKbutton"));
    panel_->placeChild(okButton_, QRect(293, 186, 64, 39));
    // Hidden until showOkButton; keyPressEvent checks this visibility before it treats Enter as
    // OK.
    okButton_->hide();
    connect(okButton_, &QAbstractButton::clicked, this, &TSplashform::OKbuttonClick);

    backupLabel_ = new QLabel(panel_);
    backupLabel_->setObjectName(QStringLiteral("BackupFolderLabel"));
    backupLabel_->setFont(arial);
    backupLabel_->setWordWrap(true);
    // Lets the user select the folder path with the mouse.
    backupLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panel_->placeChild(backupLabel_, QRect(12, 166, 272, 60));
    backupLabel_->hide();

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    FormCreate();
}

void TSplashform::FormCreate()
{
    editionLabel_->show();
}

void TSplashform::showOkButton()
{
    okButton_->show();
}

void TSplashform::showBackupFolder(const QString& folder)
{
    backupLabel_->setText(QStringLiteral("Backup copies are kept in\n%1").arg(WithPathBreaks(folder)));
    // The tooltip holds the folder as given, while the label text shows it with WithPathBreaks
    // applied.
    backupLabel_->setToolTip(folder);
    backupLabel_->show();
}

void TSplashform::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && okButton_->isVisible()) {
        // Goes through click() so that the clicked signal, and through it OKbuttonClick, runs just
        // as for a mouse press.
        okButton_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSplashform::OKbuttonClick()
{
    accept();
}

}  // namespace dayvell
