#include "app/MessageBoxes.h"

#include "app/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>

namespace dayvell {
namespace {

MessageResponder& currentResponder()
{
    static MessageResponder responder;
    return responder;
}

// A box whose only ways out are its buttons. Qt would otherwise let Escape
// and the close box answer a Yes/No question with No.
class ButtonsOnlyMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Beside its caption a window manager's title bar holds the window's icon and up to three
// buttons; the caption's font is often bolder and larger than the box's own.
constexpr int kTitleBarRoom = 150;

// Widens the box so that the window manager shows its whole caption. Qt leaves room for the
// caption in its own font and fifty pixels only.
void fitCaption(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont title = box.font();
    title.setBold(true);
    const int width = QFontMetrics(title).horizontalAdvance(box.windowTitle()) * 5 / 4 + kTitleBarRoom;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

QMessageBox::Icon iconOf(int styleFlags)
{
    if (styleFlags & MessageIconInformation)
        return QMessageBox::Information;
    if (styleFlags & MessageIconError)
        return QMessageBox::Critical;
    if (styleFlags & MessageIconQuestion)
        return QMessageBox::Question;
    return QMessageBox::NoIcon;
}

}  // namespace

// A long path in a message (a file the printout went to) may wrap after any of its separators,
// where a reader expects a line to break, rather than widen the box past the screen.
QString WithPathBreaks(QString text)
{
    static constexpr QChar kBreakOpportunity(0x200B);  // zero width space
    for (qsizetype i = text.indexOf(QLatin1Char('/')); i >= 0; i = text.indexOf(QLatin1Char('/'), i + 1))
        if (i + 1 < text.size() && !text[i + 1].isSpace())
            text.insert(++i, kBreakOpportunity);
    return text;
}

Qt::WindowFlags MessageBoxWindowFlags(int styleFlags)
{
    // A title bar with only a close box, and that only where closing the box
    // has an answer: a Yes/No question has none.
    const Qt::WindowFlags flags =
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    return (styleFlags & 0x0F) == MessageButtonsYesNo ? flags : flags | Qt::WindowCloseButtonHint;
}

QWidget* MessageBoxOwner()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return MainScreen();
}

namespace {

int showRealBox(const QString& text, const QString& caption, int styleFlags)
{
    const bool yesNo = (styleFlags & 0x0F) == MessageButtonsYesNo;
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    QWidget* owner = MessageBoxOwner();

    std::unique_ptr<QMessageBox> box;
    if (yesNo)
        box = std::make_unique<ButtonsOnlyMessageBox>(iconOf(styleFlags), caption, text,
                                                      QMessageBox::Yes | QMessageBox::No, owner);
    else
        box = std::make_unique<QMessageBox>(iconOf(styleFlags), caption, text, QMessageBox::Ok, owner);
    box->setWindowModality(Qt::ApplicationModal);
    // Last: the box's constructor and its modality each put back a title bar of their own. A box
    // of no window of ours (the second copy's, one at exit) would open behind other programs'.
    box->setWindowFlags(MessageBoxWindowFlags(styleFlags) | (owner ? Qt::WindowFlags() : Qt::WindowStaysOnTopHint));
    box->setTextFormat(Qt::PlainText);
    box->setText(WithPathBreaks(text));
    fitCaption(*box);

    const int pressed = box->exec();
    box.reset();
    if (previouslyActive)
        previouslyActive->activateWindow();

    switch (pressed) {
    case QMessageBox::Yes:
        return MessageResultYes;
    case QMessageBox::No:
        return MessageResultNo;
    default:
        return MessageResultOk;
    }
}

}  // namespace

int ShowMessageBox(const QString& text, const QString& caption, int styleFlags)
{
    if (currentResponder())
        return currentResponder()(text, caption, styleFlags);
    return showRealBox(text, caption, styleFlags);
}

bool AskConfirm(const QString& text)
{
    return ShowMessageBox(text, QString::fromLatin1(kConfirmCaption), MessageButtonsYesNo + MessageIconQuestion) ==
           MessageResultYes;
}

void ShowInformation(const QString& text)
{
    ShowMessageBox(text, QString::fromLatin1(kInformationCaption), MessageButtonsOk + MessageIconInformation);
}

ScopedMessageResponder::ScopedMessageResponder(MessageResponder responder) : previous_(std::move(currentResponder()))
{
    currentResponder() = std::move(responder);
}

ScopedMessageResponder::~ScopedMessageResponder()
{
    currentResponder() = std::move(previous_);
}

}  // namespace dayvell
