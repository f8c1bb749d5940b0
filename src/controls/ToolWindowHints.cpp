/*
 * Writes _MOTIF_WM_HINTS on X11 for top-level windows that have a title bar but no minimise,
 * maximise or frameless flags. isToolWindow picks those windows, and motifHintsAtom interns the
 * property name. AskForToolWindowFrame fills the five-word hint and writes it to the window.
 * tToolWindowHints calls it on each widget's show event.
 */
#include "controls/ToolWindowHints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace {

// The Motif window manager hints, as window managers read them.
enum : uint32_t {
    // The first two values are flag bits for the hint's first word; the Func and Decor values fill
    // its second and third words.
    MwmHintsFunctions = 1u << 0,
    MwmHintsDecorations = 1u << 1,
    MwmFuncResize = 1u << 1,
    MwmFuncMove = 1u << 2,
    MwmFuncClose = 1u << 5,
    MwmDecorBorder = 1u << 1,
    MwmDecorResizeHandle = 1u << 2,
    MwmDecorTitle = 1u << 3,
};

bool isToolWindow(const QWidget &Window)
{
    if (!Window.isWindow())
        return false;
    const Qt::WindowType type = Window.windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool)
        return false;
    const Qt::WindowFlags flags = Window.windowFlags();
    // Both CustomizeWindowHint and WindowTitleHint must be set; any minimise or maximise box,
    // frameless or window-manager-bypassing flag rejects the window.
    return flags.testFlag(Qt::CustomizeWindowHint) && flags.testFlag(Qt::WindowTitleHint) &&
           !(flags & (Qt::WindowMinMaxButtonsHint | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint));
}

xcb_atom_t motifHintsAtom(xcb_connection_t *Connection)
{
    static const char name[] = "_MOTIF_WM_HINTS";
    // The reply is allocated by xcb and must be released with free; a failed request gives
    // XCB_ATOM_NONE, and the caller then writes nothing.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

}  // namespace

void AskForToolWindowFrame(QWidget &Window)
{
    if (!isToolWindow(Window))
        return;
    // Without an X11 native interface there is no connection, so nothing is written.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_atom_t atom = motifHintsAtom(connection);
    if (atom == XCB_ATOM_NONE)
        return;
    // A window whose minimum size equals its maximum size gets neither the resize function nor the
    // resize handle; for example, a fixed window with a close button gives functions Move|Close =
    // 0x24 and decorations Border|Title = 0x0A.
    const bool sizeable = Window.minimumSize() != Window.maximumSize();
    uint32_t functions = MwmFuncMove;
    uint32_t decorations = MwmDecorBorder | MwmDecorTitle;
    if (Window.windowFlags().testFlag(Qt::WindowCloseButtonHint))
        functions |= MwmFuncClose;
    if (sizeable) {
        functions |= MwmFuncResize;
        decorations |= MwmDecorResizeHandle;
    }
    // flags, functions, decorations, input mode, status.
    const uint32_t hints[5] = {MwmHintsFunctions | MwmHintsDecorations, functions, decorations, 0, 0};
    // The property's type is the atom itself, in 32-bit format with five items; the flush sends
    // the request at once rather than waiting for Qt's next one.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(Window.winId()), atom, atom, 32, 5, hints);
    xcb_flush(connection);
}

bool tToolWindowHints::eventFilter(QObject *Watched, QEvent *Event)
{
    // The event is never consumed, so the window still shows normally.
    if (Event->type() == QEvent::Show && Watched->isWidgetType())
        AskForToolWindowFrame(*static_cast<QWidget *>(Watched));
    return QObject::eventFilter(Watched, Event);
}
