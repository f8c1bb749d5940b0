/*
 * Serves help text from a built-in table of topics and shows it in one non-modal help window per
 * top-level window, placed beside that window. HelpTopicText looks a topic up and fills in the
 * program folder. OpenHelp finds or creates the window, fills it through ShowTopic and, only for a
 * window not yet visible, places it with HelpWindowClientPlace, which builds on HelpWindowPlace.
 * The placing functions work on rectangles alone, so they need no real windows.
 */
#include "dialogs/HelpWindow.h"

#include <QDir>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "platform/AppPaths.h"

namespace {

struct tHelpTopic {
    const char *Topic;
    const char *Title;
    const char *Text;
};

// One row per topic that the program's Help buttons and menus ask for.
// %HOME% stands for the folder of the program's files (KELVANO_HOME, or
// the executable's folder), named as it is on this run.
const tHelpTopic helpTable[] = {
    {"Welcome", "Welcome to Kelvano",
     "Kelvano turns a PC radio tuner card into a radio set on the screen. Tune with the slider, the tuning "
     "and scan buttons, the Jump to dialog or by typing a frequency on the digits; keep up to 100 presets "
     "on ten rows of preset buttons; let the alarm wake you and the sleep timer switch the radio off; run "
     "scripts of timed actions and record what plays to wave files.\n\n"
     "Every command has a key of its own (see the Keyboard page of the settings). Other programs drive "
     "the radio through the items and macros of its conversation on the session bus and through "
     "command-line words that begin with a backslash.\n\n"
     "The settings are kept in Kelvano.ini in the folder %HOME% and written when the program ends."},
    {"Tuning_radio_frequency", "Jump to a frequency",
     "Type the frequency, or move the slider, and choose the band with the fm and am buttons. Ok tunes "
     "the radio there; the frequency is kept inside the band and moved onto the card's tuning step. "
     "Cancel leaves the radio where it was."},
    {"The_Alarm_function", "The alarm",
     "Set the hour and the minute of the alarm and the station to jump to, then press OK: the alarm is "
     "armed and its light on the panel comes on. At that time the radio plays the chosen station. Press "
     "the alarm button again to disarm it."},
    {"Sleep_function", "The sleep timer",
     "Give the number of minutes (1 to 120) after which the radio is turned off and press OK. Press the "
     "sleep button again to stop the timer before it runs out."},
    {"Set_Signal_Strenght", "Signal strength for scanning",
     "Choose how strong a station must be, from Weak to Strong, for a scan to stop on it. A stronger "
     "setting skips weak and noisy stations. Cards that cannot measure the signal, and the AM band, do "
     "not use this setting."},
    {"Scripting", "Scripts of timed actions",
     "A script is a list of actions, each at its time of day: mute, unmute, a beep, a volume, a jump to "
     "a frequency, a preset, or switching the radio off. Add actions from the palette, change or delete "
     "them, load and save script files (.kvs). OK makes the list the active script, which programming "
     "mode (the PRG button) runs."},
    {"The_scanner", "The band scanner",
     "The scanner runs through the band and lists every station it finds with its signal level. Found "
     "stations can be stored as presets."},
    {"Edit_presets", "Editing the presets",
     "Change the names, frequencies and stereo settings of the 100 presets, move them, and load or save "
     "preset files (.kvp). OK keeps the changes."},
    {"The_organizer", "The station organizer",
     "The organizer keeps an archive of stations in folders, stored in Kelvano.db in the folder %HOME%. "
     "Drag stations onto the presets to store them there. OK saves the archive."},
    {"Tuning_the_configuration", "Settings",
     "The settings dialog sets up the radio card and its port, the general behaviour, the colours, the "
     "buttons, the keys of the keyboard commands, the scanner, the sound control, the level meter and "
     "the files. OK applies the settings; they are written to Kelvano.ini when the program ends."},
};

}

bool HelpTopicText(const QString &Topic, QString &Title, QString &Text)
{
    // A linear search on exact, case-sensitive topic names; an unknown topic still fills a generic
    // title and message and returns false, so the caller can show it anyway.
    for (const tHelpTopic &t : helpTable) {
        if (Topic == QLatin1String(t.Topic)) {
            Title = QString::fromUtf8(t.Title);
            Text = QString::fromUtf8(t.Text);
            // The folder is shown with the platform's separators.
            Text.replace(QLatin1String("%HOME%"), QDir::toNativeSeparators(kelvanoHome()));
            return true;
        }
    }
    Title = QStringLiteral("Kelvano Help");
    Text = QStringLiteral("There is no help text for the topic \"%1\".").arg(Topic);
    return false;
}

QStringList HelpTopics()
{
    QStringList topics;
    for (const tHelpTopic &t : helpTable)
        topics << QString::fromLatin1(t.Topic);
    return topics;
}

tHelpWindow::tHelpWindow(QWidget *Owner)
    : QDialog(Owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Kelvano Help"));
    // The window frees itself when closed, so OpenHelp's search of the owner's children makes a
    // fresh one the next time.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("HelpTitle"));
    QFont f = title_->font();
    f.setBold(true);
    ScaleFont(f, 1.2);
    title_->setFont(f);
    title_->setWordWrap(true);

    text_ = new QTextBrowser(this);
    text_->setObjectName(QStringLiteral("HelpText"));
    // Links are not followed by the browser.
    text_->setOpenLinks(false);
    text_->setMinimumSize(420, 220);

    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto *all = new QVBoxLayout(this);
    all->addWidget(title_);
    all->addWidget(text_, 1);
    all->addLayout(buttons);
}

void tHelpWindow::ShowTopic(const QString &Topic)
{
    topic_ = Topic;
    QString title;
    QString text;
    HelpTopicText(Topic, title, text);
    title_->setText(title);
    // Plain text: the table's texts are not read as markup, and their blank lines are kept.
    text_->setPlainText(text);
}

QPoint HelpWindowPlace(const QRect &OwnerFrame, const QSize &HelpFrame, const QRect &Screen)
{
    // Tries the owner's right side, then its left; when neither is wide enough, the window goes
    // against the screen edge on the roomier side. Example: screen 0..1919, owner 100..1500, help
    // 500 wide: right room 419, left room 100, so x = 1920 - 500 = 1420.
    const int w = HelpFrame.width();
    const int h = HelpFrame.height();
    const int roomRight = Screen.right() - OwnerFrame.right();
    const int roomLeft = OwnerFrame.left() - Screen.left();
    int x;
    if (roomRight >= w)
        x = OwnerFrame.right() + 1;
    else if (roomLeft >= w)
        x = OwnerFrame.left() - w;
    else if (roomRight >= roomLeft)
        x = std::max(Screen.left(), Screen.right() + 1 - w);
    else
        x = Screen.left();
    // Top aligned with the owner's top, pulled up so the bottom stays on the screen, but never
    // above the screen's top; a window taller than the screen starts at its top.
    int y = std::min(OwnerFrame.top(), Screen.bottom() + 1 - h);
    y = std::max(y, Screen.top());
    return QPoint(x, y);
}

QRect HelpWindowClientPlace(const QRect &OwnerFrame, const QRect &OwnerClient, const QSize &HelpClient,
                            const QRect &Screen)
{
    // The help window may have no frame yet: the owner's frame tells how
    // much the window manager adds on each side.
    const QPoint inset = OwnerClient.topLeft() - OwnerFrame.topLeft();
    const QSize frame = OwnerFrame.size() - OwnerClient.size();
    const QPoint framePlace = HelpWindowPlace(OwnerFrame, HelpClient + frame, Screen);
    return QRect(framePlace + inset, HelpClient);
}

namespace {

// Puts a help window that is not on the screen yet beside the window it
// explains, so that it does not hide that window.
void placeBeside(tHelpWindow *Help, QWidget *Top)
{
    // Only a help window not yet shown is placed; one already on the screen stays where it is.
    if (!Top || !Top->isVisible() || Help->isVisible())
        return;
    const QScreen *screen = Top->screen();
    const QWindow *owner = Top->windowHandle();
    if (!screen || !owner)
        return;
    // The owner's frame as the window system has it now. QWidget's
    // frameGeometry() keeps the frame it saw at the window's last move or
    // resize; a window manager that frames the window after that (as it
    // may when it grants the window's own placing before framing it)
    // leaves it at no frame, and the help window would cover the owner's
    // right border.
    Help->adjustSize();
    // adjustSize has just given the window its preferred size, which the placing works from.
    Help->setGeometry(
        HelpWindowClientPlace(owner->frameGeometry(), owner->geometry(), Help->size(), screen->availableGeometry()));
}

}  // namespace

void OpenHelp(QWidget *Owner, const QString &Topic)
{
    // One help window per window: a second request shows its topic in it.
    QWidget *top = Owner ? Owner->window() : nullptr;
    tHelpWindow *help = nullptr;
    if (top) {
        // Only direct children of the top window count; with several, the last one found is used.
        for (tHelpWindow *h : top->findChildren<tHelpWindow *>(QString(), Qt::FindDirectChildrenOnly))
            help = h;
    }
    // With no owner the new window has no parent and placeBeside leaves it unplaced.
    if (!help)
        help = new tHelpWindow(top);
    help->ShowTopic(Topic);
    placeBeside(help, top);
    help->show();
    help->raise();
    help->activateWindow();
}

void ScaleFont(QFont &Font, qreal Factor)
{
    // A font set in points is scaled in points, one set in pixels in pixels (rounded); a font with
    // neither is left as it is.
    if (Font.pointSizeF() > 0)
        Font.setPointSizeF(Font.pointSizeF() * Factor);
    else if (Font.pixelSize() > 0)
        Font.setPixelSize(qRound(Font.pixelSize() * Factor));
}
