// The built program's dialogs on an X server of its own under openbox, with
// a system tray kept by the test (the XEmbed tray that panels offer): with
// the main window hidden for a dialog, the dialog minimised the way a
// taskbar asks the window manager comes back at once; the tray icon's right
// button opens the short menu meanwhile, its left button is still ignored,
// and that menu's "Exit" ends the program as the menus' Exit does. Looked at
// from outside with the X tools; the test's own X connection keeps the tray
// and gives the input a person would.
#include <QtTest>

#include <cstdlib>
#include <functional>

#include <xcb/xcb.h>

#include "XDesktopKit.h"

namespace {

using namespace xdesktop;

// The X keysyms the test types.
enum : xcb_keysym_t { KeyEscape = 0xff1b };

// ICCCM: WM_STATE and WM_CHANGE_STATE values.
enum : uint32_t { NormalState = 1, IconicState = 3 };

// A connection of the test's own to the display. It keeps a system tray:
// it owns the selection _NET_SYSTEM_TRAY_S<screen>, announces it on the
// root window and takes in the window of an icon that asks to dock. It gives
// windows the input a person would (keys, clicks: sent to the window's
// owner, as Qt takes them), asks the window manager to minimise a window as
// a taskbar does, and watches a window go off the screen.
class XDesk {
public:
    explicit XDesk(const QString &Display)
    {
        int screenNumber = 0;
        conn_ = xcb_connect(Display.toLocal8Bit().constData(), &screenNumber);
        if (xcb_connection_has_error(conn_))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;
        const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber);
        traySelection_ = atom(selection);
        manager_ = atom("MANAGER");
        opcode_ = atom("_NET_SYSTEM_TRAY_OPCODE");
        wmState_ = atom("WM_STATE");
        wmChangeState_ = atom("WM_CHANGE_STATE");
        clock_ = atom("KELVANO_TEST_CLOCK");

        // The tray: a strip in the lower right corner, outside the window
        // manager's care, as a panel's tray area stands.
        tray_ = xcb_generate_id(conn_);
        const uint32_t values[] = {it.data->white_pixel, 1,
                                   XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                       XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(conn_, XCB_COPY_FROM_PARENT, tray_, root_, int16_t(kScreen.width() - kTrayWidth),
                          int16_t(kScreen.height() - kTrayHeight), kTrayWidth, kTrayHeight, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, it.data->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(conn_, tray_);
        xcb_set_selection_owner(conn_, tray_, traySelection_, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(conn_, xcb_get_selection_owner(conn_, traySelection_), nullptr);
        ready_ = owner && owner->owner == tray_;
        std::free(owner);
        // The announcement the tray icons wait for.
        xcb_client_message_event_t m = clientMessage(root_, manager_);
        m.data.data32[0] = XCB_CURRENT_TIME;
        m.data.data32[1] = traySelection_;
        m.data.data32[2] = tray_;
        xcb_send_event(conn_, 0, root_, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&m));
        xcb_flush(conn_);
    }
    ~XDesk()
    {
        if (conn_)
            xcb_disconnect(conn_);
    }
    XDesk(const XDesk &) = delete;
    XDesk &operator=(const XDesk &) = delete;

    bool ready() const { return ready_ && !xcb_connection_has_error(conn_); }

    // Handles what came in: docking requests, and the unmapping of the
    // watched window.
    void pump()
    {
        while (xcb_generic_event_t *e = xcb_poll_for_event(conn_)) {
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE) {
                const auto *m = reinterpret_cast<const xcb_client_message_event_t *>(e);
                // SYSTEM_TRAY_REQUEST_DOCK: the icon's window is taken in.
                if (m->type == opcode_ && m->data.data32[1] == 0)
                    dock(m->data.data32[2]);
            } else if (type == XCB_PROPERTY_NOTIFY) {
                const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(e);
                if (p->window == tray_ && p->atom == clock_)
                    time_ = p->time;
            } else if (type == XCB_UNMAP_NOTIFY) {
                if (reinterpret_cast<const xcb_unmap_notify_event_t *>(e)->window == watched_)
                    ++unmaps;
            }
            std::free(e);
        }
    }

    // Pumps until Done holds, for Ms at most.
    bool waitFor(const std::function<bool()> &Done, int Ms = 15000)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            pump();
            if (Done())
                return true;
            if (t.elapsed() > Ms)
                return false;
            QThread::msleep(50);
        }
    }

    // The docked icon's window; 0 until one docked.
    xcb_window_t icon() const { return icon_; }
    QPoint iconCentre() const
    {
        return QPoint(kScreen.width() - kTrayWidth + kIconSize / 2, kScreen.height() - kTrayHeight + kIconSize / 2);
    }

    // A key pressed and released on Window.
    void key(xcb_window_t Window, xcb_keysym_t Sym)
    {
        pressAndRelease(Window, XCB_KEY_PRESS, keycodeOf(Sym), QPoint(), QPoint(), XCB_CURRENT_TIME, 0);
    }

    // The button pressed and released at At, inside Window (whose place on
    // the screen is Origin), at the server's time. A click follows the one
    // before at a person's pace, never taken for a double click.
    void click(xcb_window_t Window, QPoint Origin, QPoint At, uint8_t Button)
    {
        if (lastClick_.isValid() && lastClick_.elapsed() < kClickPaceMs)
            QThread::msleep(kClickPaceMs - lastClick_.elapsed());
        lastClick_.start();
        // The pointer comes there, where the program may look for it (and
        // the server's clock, which moves with the input, moves on).
        const QPoint at = Origin + At;
        for (const QPoint p : {at + QPoint(1, 1), at})
            xcb_warp_pointer(conn_, XCB_NONE, root_, 0, 0, 0, 0, int16_t(p.x()), int16_t(p.y()));
        pressAndRelease(Window, XCB_BUTTON_PRESS, Button, at, At, serverTime(),
                        uint16_t(XCB_BUTTON_MASK_1 << (Button - 1)));
    }
    void clickIcon(uint8_t Button)
    {
        const QPoint inside(kIconSize / 2, kIconSize / 2);
        click(icon_, iconCentre() - inside, inside, Button);
    }

    // Minimised as a taskbar asks for it (ICCCM WM_CHANGE_STATE to the root
    // window, which the window manager carries out).
    void iconify(xcb_window_t Window)
    {
        xcb_client_message_event_t m = clientMessage(Window, wmChangeState_);
        m.data.data32[0] = IconicState;
        xcb_send_event(conn_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&m));
        xcb_flush(conn_);
    }

    // From now on, every time Window is taken off the screen (unmapped, as
    // a minimised window is) is counted in unmaps.
    void watch(xcb_window_t Window)
    {
        watched_ = Window;
        unmaps = 0;
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, Window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn_);
    }
    int unmaps = 0;

    // The window's WM_STATE (NormalState, IconicState; 0: none).
    uint32_t wmState(xcb_window_t Window) const
    {
        xcb_get_property_reply_t *r =
            xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, Window, wmState_, wmState_, 0, 2), nullptr);
        uint32_t state = 0;
        if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
            state = *static_cast<const uint32_t *>(xcb_get_property_value(r));
        std::free(r);
        return state;
    }

private:
    static constexpr int kTrayWidth = 200;
    static constexpr int kTrayHeight = 24;
    static constexpr int kIconSize = 24;
    static constexpr int kClickPaceMs = 1000;  // longer than any double-click time

    // A key's or a button's press (Press: XCB_KEY_PRESS or XCB_BUTTON_PRESS,
    // whose release follows it in the numbering; the two events are laid
    // out alike) and release, sent to Window's owner as the server delivers
    // them. At: on the screen, Inside: in Window.
    void pressAndRelease(xcb_window_t Window, uint8_t Press, uint8_t Detail, QPoint At, QPoint Inside,
                         xcb_timestamp_t Time, uint16_t StateOnRelease)
    {
        for (const uint8_t type : {Press, uint8_t(Press + 1)}) {
            xcb_button_press_event_t e{};
            e.response_type = type;
            e.detail = Detail;
            e.time = Time;
            e.root = root_;
            e.event = Window;
            e.root_x = int16_t(At.x());
            e.root_y = int16_t(At.y());
            e.event_x = int16_t(Inside.x());
            e.event_y = int16_t(Inside.y());
            e.state = type == Press ? uint16_t(0) : StateOnRelease;
            e.same_screen = 1;
            xcb_send_event(conn_, 0, Window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&e));
        }
        xcb_flush(conn_);
    }

    // The server's time: the time of a property change of its own. (Xvfb's
    // clock moves on with the input only.)
    xcb_timestamp_t serverTime()
    {
        time_ = 0;
        const uint32_t tick = 1;
        xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, tray_, clock_, XCB_ATOM_CARDINAL, 32, 1, &tick);
        xcb_flush(conn_);
        waitFor([this] { return time_ != 0; }, 5000);
        return time_;
    }

    xcb_atom_t atom(const QByteArray &Name) const
    {
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, uint16_t(Name.size()), Name.constData()), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    static xcb_client_message_event_t clientMessage(xcb_window_t Window, xcb_atom_t Type)
    {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = Window;
        m.type = Type;
        return m;
    }
    void dock(xcb_window_t Icon)
    {
        icon_ = Icon;
        xcb_reparent_window(conn_, Icon, tray_, 0, 0);
        const uint32_t size[] = {kIconSize, kIconSize};
        xcb_configure_window(conn_, Icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_map_window(conn_, Icon);
        xcb_flush(conn_);
    }
    xcb_keycode_t keycodeOf(xcb_keysym_t Sym) const
    {
        const xcb_setup_t *setup = xcb_get_setup(conn_);
        const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t *r = xcb_get_keyboard_mapping_reply(
            conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, count), nullptr);
        xcb_keycode_t code = 0;
        if (r) {
            const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(r);
            for (int i = 0; i < count && !code; ++i)
                if (syms[i * r->keysyms_per_keycode] == Sym)
                    code = xcb_keycode_t(setup->min_keycode + i);
        }
        std::free(r);
        return code;
    }

    xcb_connection_t *conn_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t tray_ = 0;
    xcb_window_t icon_ = 0;
    xcb_window_t watched_ = 0;
    xcb_atom_t traySelection_ = 0, manager_ = 0, opcode_ = 0, wmState_ = 0, wmChangeState_ = 0, clock_ = 0;
    xcb_timestamp_t time_ = 0;
    QElapsedTimer lastClick_;
    bool ready_ = false;
};

xcb_window_t idOf(const QString &Id) { return xcb_window_t(Id.toUInt(nullptr, 16)); }

// A window as xwininfo sees it.
struct Seen {
    QString id;
    QRect rect;
    bool viewable = false;
    bool overrideRedirect = false;
};

Seen look(const QString &Display, const QString &Id)
{
    Seen s;
    s.id = Id;
    const QString info = runOn(Display, QStringLiteral("xwininfo"), {QStringLiteral("-id"), Id});
    auto number = [&info](const char *label) {
        return QRegularExpression(QLatin1String(label) + QStringLiteral(":\\s*(-?\\d+)")).match(info).captured(1).toInt();
    };
    s.rect = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
    s.viewable = info.contains(QLatin1String("Map State: IsViewable"));
    s.overrideRedirect = info.contains(QLatin1String("Override Redirect State: yes"));
    return s;
}

// A window of the program (its X instance name) with its title. Deep: also
// the windows the window manager has framed, among its frames' children.
struct Named {
    QString title;
    Seen seen;
};
QList<Named> windowsOf(const QString &Display, const QString &Instance, bool Deep)
{
    const QString tree = runOn(Display, QStringLiteral("xwininfo"),
                               {QStringLiteral("-root"), Deep ? QStringLiteral("-tree") : QStringLiteral("-children")});
    const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) \"([^\"]*)\": \\(\"%1\" ").arg(Instance),
                                  QRegularExpression::MultilineOption);
    QList<Named> out;
    for (auto it = line.globalMatch(tree); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out << Named{m.captured(2), look(Display, m.captured(1))};
    }
    return out;
}

// The program's viewable window titled Title, if there is one.
std::optional<Seen> shown(const Program &P, const QString &Title)
{
    for (const Named &w : windowsOf(P.display(), P.name(), true))
        if (w.title == Title && w.seen.viewable)
            return w.seen;
    return std::nullopt;
}

// The program's popup menu on the screen (an override-redirect window), if
// there is one.
std::optional<Seen> popupOf(const Program &P)
{
    for (const Named &w : windowsOf(P.display(), P.name(), false))
        if (w.seen.viewable && w.seen.overrideRedirect)
            return w.seen;
    return std::nullopt;
}

// The program under openbox with the test's tray, the icon docked and the
// main window shown.
struct Desktop {
    XServer x;
    std::optional<WindowManager> wm;
    std::optional<XDesk> desk;
    std::optional<Program> program;
    QString skip;  // why the program cannot be tried here

    bool start(const QByteArray &Settings)
    {
        if (x.display().isEmpty())
            return false;
        wm.emplace(x.display());
        desk.emplace(x.display());
        if (!wm->ready() || !desk->ready())
            return false;
        program.emplace(x.display(), QStringLiteral("kelvanodialogs"));
        if (!program->ready()) {
            skip = QStringLiteral("the program is not built");
            return false;
        }
        if (!program->writeSettings(Settings) || !program->start() ||
            !desk->waitFor([&] { return desk->icon() != 0 && look(x.display(), hex(desk->icon())).viewable; }))
            return false;
        // At first the main window is the program's one viewable window
        // beside the icon.
        return desk->waitFor([&] {
            for (const Named &w : windowsOf(x.display(), program->name(), true))
                if (w.seen.viewable && !w.seen.overrideRedirect && idOf(w.seen.id) != desk->icon()) {
                    mainId_ = w.seen.id;
                    return true;
                }
            return false;
        });
    }

    xcb_window_t mainWindow() const { return idOf(mainId_); }
    bool mainShown() const { return look(x.display(), mainId_).viewable; }

    // The tray icon's right button: the popup menu it opens, if one opens.
    std::optional<Seen> trayMenu()
    {
        desk->clickIcon(3);
        std::optional<Seen> menu;
        desk->waitFor([&] { return (menu = popupOf(*program)).has_value(); }, 5000);
        return menu;
    }
    // The popup closed with Escape.
    bool closeMenu(const Seen &Menu)
    {
        desk->key(idOf(Menu.id), KeyEscape);
        return desk->waitFor([&] { return !popupOf(*program); });
    }

    static QString hex(xcb_window_t W) { return QStringLiteral("0x") + QString::number(W, 16); }

private:
    QString mainId_;
};

}  // namespace

class bus_WindowDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (const QString missing = missingNeeds(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
    }
    // Each test has a desktop of its own, the program started on it.
    void init()
    {
        desktop_.emplace();
        if (!desktop_->start(kSettings) && !desktop_->skip.isEmpty())
            QSKIP(qPrintable(desktop_->skip));
        QVERIFY(desktop_->program && desktop_->mainShown());
    }
    void cleanup() { desktop_.reset(); }

    // With the main window hidden for a dialog (HideMainForm, on from the
    // factory): the dialog minimised comes back at once, the tray's right
    // button opens the short menu (shorter than the full one it opens
    // otherwise), its left button changes nothing, and the window comes
    // back when the dialog closes.
    void aDialogOfTheHiddenWindow_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<uint>("key");  // the keyboard command that opens it
        QTest::newRow("about") << "About Kelvano" << uint('6');
        QTest::newRow("jump-to") << "Kelvano - Jump to" << uint('j');
        QTest::newRow("settings") << "Kelvano settings" << uint('i');
    }
    void aDialogOfTheHiddenWindow()
    {
        QFETCH(QString, title);
        QFETCH(uint, key);
        Desktop &d = *desktop_;
        XDesk &desk = *d.desk;
        Program &program = *d.program;

        std::optional<Seen> fullMenu = d.trayMenu();
        QVERIFY2(fullMenu, "the tray's right button opened no menu");
        QVERIFY(d.closeMenu(*fullMenu));

        desk.key(d.mainWindow(), key);
        std::optional<Seen> dialog;
        QVERIFY(desk.waitFor([&] { return (dialog = shown(program, title)).has_value(); }));
        QVERIFY(desk.waitFor([&] { return !d.mainShown(); }));

        // Minimised: the window manager takes it off the screen, and it
        // comes back.
        const xcb_window_t id = idOf(dialog->id);
        desk.watch(id);
        desk.iconify(id);
        QVERIFY2(desk.waitFor([&] { return desk.unmaps > 0; }), "the window manager did not minimise it");
        QVERIFY2(desk.waitFor([&] { return desk.wmState(id) == NormalState && look(program.display(), dialog->id).viewable; }),
                 "the dialog stayed minimised");

        std::optional<Seen> shortMenu = d.trayMenu();
        QVERIFY2(shortMenu, "the tray's right button opened no menu while the dialog is open");
        QVERIFY2(shortMenu->rect.height() < fullMenu->rect.height(),
                 qPrintable(QStringLiteral("menu %1 high, the full one %2").arg(shortMenu->rect.height()).arg(fullMenu->rect.height())));
        QVERIFY(d.closeMenu(*shortMenu));

        // The left button is no mute button while the dialog is open.
        const QString mute = program.request(QStringLiteral("Mute"));
        desk.clickIcon(1);
        QTest::qWait(800);  // past the double-click time
        desk.pump();
        QCOMPARE(program.request(QStringLiteral("Mute")), mute);

        desk.key(id, KeyEscape);
        QVERIFY(desk.waitFor([&] { return !shown(program, title); }));
        QVERIFY(desk.waitFor([&] { return d.mainShown(); }));
        QVERIFY(program.off());
    }

    // "Exit" of the short menu while a dialog is open: the program saves its
    // settings and ends well.
    void exitFromTheShortMenu()
    {
        Desktop &d = *desktop_;
        XDesk &desk = *d.desk;
        Program &program = *d.program;
        desk.key(d.mainWindow(), '6');
        QVERIFY(desk.waitFor([&] { return shown(program, QStringLiteral("About Kelvano")).has_value(); }));
        std::optional<Seen> menu = d.trayMenu();
        QVERIFY2(menu, "the tray's right button opened no menu while the dialog is open");
        desk.click(idOf(menu->id), menu->rect.topLeft(), QPoint(menu->rect.width() / 2, menu->rect.height() / 2), 1);
        QVERIFY(program.endsWithin(30000));
        QFile ini(program.iniPath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("[WinPos]"));  // written at the end
    }

private:
    std::optional<Desktop> desktop_;
};

QTEST_MAIN(bus_WindowDialogs)
#include "bus_WindowDialogs.moc"
