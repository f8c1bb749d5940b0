/*
 * Builds the fixed-size warning window, fills it, and turns the user's choice into an answer code.
 * SetContent puts four texts, each cut to kMaxShownText characters, into plain-text labels and
 * enables or disables Stop. Each button stores its code in answer_ and closes the window. Every
 * way of closing passes through done, which turns a missing answer into wrContinue. Ask reads the
 * answer after exec.
 */
#include "dialogs/WarningDialog.h"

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
    // Only characters past kMaxShownText are dropped: a 300-character text shows its first 256.
    return text.size() > tdWarning::kMaxShownText ? text.left(tdWarning::kMaxShownText) : text;
}

QLabel *plainLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    // Plain text, so any markup in a command or an error message is shown as typed rather than
    // rendered.
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

QPushButton *flatButton(QWidget *parent, const char *name, const QString &caption, int left, int top)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFlat(true);
    // Not auto-default, so none of the three buttons becomes the default when it takes focus.
    b->setAutoDefault(false);
    b->setGeometry(left, top, 65, 25);
    return b;
}

}  // namespace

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
    // 362 - 82 - 8 = 272 pixels for each text label, ending 8 pixels short of the right edge.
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
    // At 83, just below ErrMsg, which ends at 56 + 26 = 82.
    line->setGeometry(0, 83, width(), 2);

    // The buttons are 65 wide and placed 72 pixels apart, leaving 7 pixels between them.
    btStop = flatButton(this, "btStop", QStringLiteral("Stop"), 77, 89);
    btContinue = flatButton(this, "btContinue", QStringLiteral("Continue"), 149, 89);
    btIgnoreAll = flatButton(this, "btIgnoreAll", QStringLiteral("Ignore all"), 221, 89);
    connect(btStop, &QPushButton::clicked, this, &tdWarning::btStopClick);
    connect(btContinue, &QPushButton::clicked, this, &tdWarning::btContinueClick);
    connect(btIgnoreAll, &QPushButton::clicked, this, &tdWarning::btIgnoreAllClick);

    if (QScreen *screen = Owner ? Owner->screen() : QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        // Centres the client rectangle, not the frame, on the available area. For 1920 by 1040 at
        // the origin, (959,519) - (180,58) puts the dialog at (779,461).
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
    // Set before close(), so done finds an answer and keeps it.
    answer_ = wrStop;
    close();
}

void tdWarning::btContinueClick()
{
    answer_ = wrContinue;
    close();
}

void tdWarning::btIgnoreAllClick()
{
    answer_ = wrIgnoreAll;
    close();
}

void tdWarning::done(int r)
{
    // Fills only a missing answer, so a button's choice is kept.
    if (answer_ < 0)
        answer_ = wrContinue;
    QDialog::done(r);
}

int tDialogWarningPrompt::Ask(QWidget *Owner, const tWarningContent &Content)
{
    tdWarning dialog(Owner);
    dialog.SetContent(Content);
    dialog.exec();
    return dialog.Answer() < 0 ? int(wrContinue) : dialog.Answer();
}
