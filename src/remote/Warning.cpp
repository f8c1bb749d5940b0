#include "remote/Warning.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

QString shown(const QString &text)
{
    return text.size() > tdWarning::kMaxShownText ? text.left(tdWarning::kMaxShownText) : text;
}

QLabel *plainLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

QPushButton *flatButton(QWidget *parent, const char *name, const QString &caption, int left, int top)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setGeometry(left, top, 65, 25);
    return b;
}

}  // namespace

tBadCommandPolicy BadCommandPolicy(uint8_t Setting)
{
    if (Setting == bpPurge)
        return bpPurge;
    if (Setting == bpWarning)
        return bpWarning;
    return bpIgnore;
}

// ---- tdWarning ----

tdWarning::tdWarning(QWidget *Owner)
    : QDialog(Owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("tdWarning"));
    setWindowTitle(QStringLiteral("Kelvano - Warning"));
    setModal(true);
    setFixedSize(362, 118);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame"));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(8, 8, 65, 65);

    auto *picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setGeometry(16, 4, 32, 32);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    ErrType = plainLabel(frame, "ErrType");
    QFont bold = ErrType->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    ErrType->setFont(bold);
    ErrType->setAlignment(Qt::AlignCenter);
    ErrType->setGeometry(2, 40, 61, 20);

    const int textLeft = 82;
    const int textWidth = width() - textLeft - 8;
    Where = plainLabel(this, "Where");
    Where->setGeometry(textLeft, 8, textWidth, 18);
    Command = plainLabel(this, "Command");
    Command->setGeometry(textLeft, 32, textWidth, 18);
    // The longest error texts take a second line; the line and the buttons
    // sit below it.
    ErrMsg = plainLabel(this, "ErrMsg");
    ErrMsg->setWordWrap(true);
    ErrMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ErrMsg->setGeometry(textLeft, 56, textWidth, 26);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, 83, width(), 2);

    btStop = flatButton(this, "btStop", QStringLiteral("Stop"), 77, 89);
    btContinue = flatButton(this, "btContinue", QStringLiteral("Continue"), 149, 89);
    btIgnoreAll = flatButton(this, "btIgnoreAll", QStringLiteral("Ignore all"), 221, 89);
    connect(btStop, &QPushButton::clicked, this, &tdWarning::btStopClick);
    connect(btContinue, &QPushButton::clicked, this, &tdWarning::btContinueClick);
    connect(btIgnoreAll, &QPushButton::clicked, this, &tdWarning::btIgnoreAllClick);

    if (QScreen *screen = Owner ? Owner->screen() : QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        move(r.center() - rect().center());
    }
}

void tdWarning::SetContent(const tWarningContent &Content)
{
    ErrType->setText(shown(Content.ErrType));
    Where->setText(shown(Content.Where));
    Command->setText(shown(Content.Command));
    ErrMsg->setText(shown(Content.ErrMsg));
    btStop->setEnabled(Content.StopEnabled);
}

void tdWarning::btStopClick()
{
    Answer = wrStop;
    close();
}

void tdWarning::btContinueClick()
{
    Answer = wrContinue;
    close();
}

void tdWarning::btIgnoreAllClick()
{
    Answer = wrIgnoreAll;
    close();
}

void tdWarning::done(int r)
{
    if (Answer < 0)
        Answer = wrContinue;
    QDialog::done(r);
}

int tDialogWarningPrompt::Ask(QWidget *Owner, const tWarningContent &Content)
{
    tdWarning dialog(Owner);
    dialog.SetContent(Content);
    dialog.exec();
    return dialog.Answer < 0 ? int(wrContinue) : dialog.Answer;
}

// ---- tRemoteErrors ----

tRemoteErrors::tRemoteErrors(tRemoteHost &Host, tWarningPrompt *Prompt)
    : host_(Host), prompt_(Prompt ? Prompt : &dialogPrompt_)
{
}

void tRemoteErrors::ShowDDEActivity()
{
    if (!host_.GetDDEActivityOn())
        return;
    host_.SetDDEActivityVisible(true);
}

void tRemoteErrors::HideDDEActivity()
{
    if (!host_.GetDDEActivityOn())
        return;
    host_.SetDDEActivityVisible(false);
}

int tRemoteErrors::ask(const tWarningContent &Content)
{
    // The earlier value comes back afterwards: a warning can open while
    // another dialog of the main window is still open.
    const bool wasBusy = host_.GetBusy();
    host_.SetBusy(true);
    int answer = wrContinue;
    try {
        answer = prompt_->Ask(host_.DialogOwner(), Content);
    } catch (...) {
        host_.SetBusy(wasBusy);
        throw;
    }
    host_.SetBusy(wasBusy);
    if (answer != wrStop && answer != wrContinue && answer != wrIgnoreAll)
        answer = wrContinue;
    return answer;
}

void tRemoteErrors::ReportPokeError(const QString &Item, const QString &Message)
{
    host_.SetDdeItemText(Item, Message);
    if (PokeAnswer == wrIgnoreAll || !host_.GetDDEWarnings())
        return;
    tWarningContent c;
    c.ErrType = QStringLiteral("DDE");
    c.Where = QStringLiteral("There was an error executing a DDE command");
    c.Command = QStringLiteral("The command was ") + LastCommandText;
    c.ErrMsg = Message;
    c.StopEnabled = false;  // a poke is one command: nothing to stop
    PokeAnswer = ask(c);
}

void tRemoteErrors::ReportMacroError(const QString &Message, const QString &Command)
{
    if (MacroAnswer == wrIgnoreAll)
        return;
    tWarningContent c;
    c.ErrType = QStringLiteral("DDE");
    c.Where = QStringLiteral("There was an error executing a Macro DDE command");
    c.Command = QStringLiteral("The command was ") + Command;
    c.ErrMsg = Message;
    MacroAnswer = ask(c);
}

void tRemoteErrors::ReportCommandLineError(const QString &Message, const QString &Command)
{
    if (CommandLineAnswer == wrIgnoreAll)
        return;
    tWarningContent c;
    c.ErrType = QStringLiteral("CMD");
    c.Where = QStringLiteral("There was an error executing the command line");
    c.Command = QStringLiteral("The command was ") + Command;
    c.ErrMsg = Message;
    CommandLineAnswer = ask(c);
}

void tRemoteErrors::ExecuteMacro(const QStringList &Lines, tMacroInterpreter &Interpreter)
{
    for (const QString &line : Lines) {
        const QString normal = line.trimmed().toUpper();
        // A blank line is no command: nothing to run, show or report.
        if (normal.isEmpty())
            continue;
        const tBadCommandPolicy policy = BadCommandPolicy(host_.GetBadDDEMacro());
        if (normal.startsWith(QLatin1String("CONFIGURE")) || normal.startsWith(QLatin1String("WAIT"))) {
            if (policy == bpPurge)
                return;
            if (policy == bpWarning) {
                ShowDDEActivity();
                ReportMacroError(ErrMsg::NotAllowedInMacros, line);
                HideDDEActivity();
                if (MacroAnswer == wrStop)
                    return;
            }
            continue;
        }

        ShowDDEActivity();
        QString error;
        try {
            Interpreter.ExecuteCommand(line, error);
        } catch (...) {
            HideDDEActivity();
            throw;
        }
        if (host_.GetQuitting()) {
            // OFF: the settings are being written; the rest would be lost.
            HideDDEActivity();
            return;
        }
        if (error.isEmpty()) {
            HideDDEActivity();
            continue;
        }
        if (policy == bpWarning) {
            ReportMacroError(error, line);
            HideDDEActivity();
            if (MacroAnswer == wrStop)
                return;
        } else {
            HideDDEActivity();
            if (policy == bpPurge)
                return;
        }
    }
}
