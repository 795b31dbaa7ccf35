#include "widgets/FixedDialogFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace dayvell {
namespace {

constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// The Motif window-manager hints: flags, functions, decorations, input mode, status.
using MotifHints = std::array<std::uint32_t, 5>;
constexpr std::uint32_t kHintsFunctions = 1u << 0;
constexpr std::uint32_t kHintsDecorations = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kDecorationBorder = 1u << 1;
constexpr std::uint32_t kDecorationTitle = 1u << 3;
constexpr MotifHints kTitleAndBorderOnly{kHintsFunctions | kHintsDecorations, kFunctionMove,
                                         kDecorationBorder | kDecorationTitle, 0, 0};

xcb_connection_t* x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t motifHintsAtom(xcb_connection_t* connection)
{
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, sizeof kName - 1, kName);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void writeMotifHints(const QWidget& dialog)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const xcb_atom_t atom = motifHintsAtom(connection);
    if (atom == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(dialog.winId()), atom, atom, 32,
                        std::uint32_t(kTitleAndBorderOnly.size()), kTitleAndBorderOnly.data());
    xcb_flush(connection);
}

// Brings a minimised dialog back at once, with the window it belongs to: some window managers
// (openbox) keep a minimise button on every dialog whatever its hints ask, and minimise the main
// window with it, which leaves nothing on the screen to bring them back by.
void bringBack(QWidget& dialog)
{
    if (!dialog.isVisible() || !dialog.isMinimized())
        return;
    if (QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
        owner && owner->isMinimized())
        owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
    dialog.setWindowState(dialog.windowState() & ~Qt::WindowMinimized);
    dialog.raise();
    dialog.activateWindow();
}

// Keeps the dialog's frame as asked: Qt writes its own Motif hints whenever it creates the native
// window or its flags change, so ours follow each show, before the window is mapped; and a
// minimised dialog comes back.
class FixedFrameKeeper : public QObject {
public:
    explicit FixedFrameKeeper(QWidget& dialog) : QObject(&dialog) { dialog.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto& dialog = static_cast<QWidget&>(*watched);
        if (event->type() == QEvent::Show)
            writeMotifHints(dialog);
        else if (event->type() == QEvent::WindowStateChange && dialog.isMinimized())
            // After the window manager has finished minimising, or it would minimise again.
            QMetaObject::invokeMethod(
                this, [&dialog] { bringBack(dialog); }, Qt::QueuedConnection);
        return false;
    }
};

}  // namespace

void askForFixedDialogFrame(QWidget& dialog)
{
    dialog.setWindowFlags(kFixedDialogFlags);
    if (!dialog.findChild<FixedFrameKeeper*>(QString(), Qt::FindDirectChildrenOnly))
        new FixedFrameKeeper(dialog);
    if (dialog.testAttribute(Qt::WA_WState_Created) && dialog.isVisible())
        writeMotifHints(dialog);
}

}  // namespace dayvell
