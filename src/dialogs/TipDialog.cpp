/*
 * Shows a modal tip-of-the-day dialog that draws random lines from a text file. The form reads the
 * file once, on its first show, into lines_, draws an index with its random source
 * (ClockSeededDraw unless one is supplied) and shows that line; "Next Tip" draws again, avoiding
 * the line on show. TTipOfTheDayDlg::Execute builds the form for the length of exec, passes
 * ShowOnStart in and reads it back afterwards, and keeps form_ only during exec so that EndSession
 * can reach the running form. A session end closes the form through closeEvent, which runs
 * OnShutdown and exits the application.
 */
#include "dialogs/TipDialog.h"

#include "dialogs/HelpWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextEdit>
#include <QVBoxLayout>
#include <chrono>

// Seeds a new generator on each call from the clock ticks, folding the upper 32 bits into the
// lower, and returns a value in 0..Bound-1; the callers in this file pass a Bound of at least 1.
int ClockSeededDraw(int Bound)
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    QRandomGenerator generator(static_cast<quint32>(now ^ (now >> 32)));
    return static_cast<int>(generator.bounded(static_cast<quint32>(Bound)));
}

// Returns false only for a path that is not a regular file, a file that cannot be opened, or a
// read error; an empty file gives true with no lines, and at most TipFileLimit bytes are read.
bool LoadTipLines(const QString &FileName, QStringList &Lines)
{
    Lines.clear();
    // A folder, a pipe or a device is no tip file (and a pipe would block).
    if (!QFileInfo(FileName).isFile())
        return false;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(TipFileLimit);
    if (file.error() != QFileDevice::NoError)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Bytes that are not valid UTF-8 are decoded again as Latin-1, one character per byte.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    text.replace(QChar(0), QLatin1Char(' '));
    if (text.isEmpty())
        return true;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // For example, "a\r\nb\n" splits into "a", "b" and "", and the trailing empty entry is removed
    // below, leaving 2 lines; blank lines in the middle stay.
    Lines = text.split(lineBreak);
    // A break at the end closes the last line.
    if (Lines.last().isEmpty())
        Lines.removeLast();
    return true;
}

// The number of lines a draw may pick from: every line but the last when there are two or more, so
// 5 lines give indices 0..3, 1 line gives 1, and none gives 0.
int DrawableTipCount(int LineCount)
{
    if (LineCount <= 0)
        return 0;
    return LineCount == 1 ? 1 : LineCount - 1;
}

namespace {

// The bulb of the tip panel, drawn here.
QPixmap bulbPicture()
{
    QPixmap pm(40, 52);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Rays.
    p.setPen(QPen(QColor(230, 180, 0), 2));
    p.drawLine(20, 1, 20, 5);
    p.drawLine(4, 8, 7, 11);
    p.drawLine(36, 8, 33, 11);
    p.drawLine(0, 22, 4, 22);
    p.drawLine(36, 22, 40, 22);
    // The glass.
    QPainterPath glass;
    glass.addEllipse(QRectF(8, 9, 24, 24));
    glass.addRect(QRectF(14, 28, 12, 9));
    p.setPen(QPen(QColor(120, 90, 0), 1.5));
    p.setBrush(QColor(255, 235, 80));
    // simplified() merges the circle and the neck into one outline, so the pen draws no line
    // across their overlap.
    p.drawPath(glass.simplified());
    // The screw base.
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(QRectF(14, 37, 12, 10));
    p.drawLine(QPointF(14, 40.5), QPointF(26, 40.5));
    p.drawLine(QPointF(14, 43.5), QPointF(26, 43.5));
    p.setBrush(QColor(70, 70, 70));
    p.drawEllipse(QRectF(17, 46, 6, 4));
    return pm;
}

}

tTipOfTheDayForm::tTipOfTheDayForm(const QString &TipFile, tTipRandom Random, QWidget *Owner)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      tipFile_(TipFile), random_(Random ? std::move(Random) : tTipRandom(ClockSeededDraw))
{
    setObjectName(QStringLiteral("tTipOfTheDayForm"));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    setModal(true);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    white.setColor(QPalette::Text, Qt::black);
    panel->setPalette(white);

    auto *bulb = new QLabel(panel);
    bulb->setObjectName(QStringLiteral("Bulb"));
    bulb->setPixmap(bulbPicture());
    bulb->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    diduknow_ = new QLabel(QStringLiteral("Did you know that..."), panel);
    diduknow_->setObjectName(QStringLiteral("diduknow"));
    QFont heading = diduknow_->font();
    heading.setBold(true);
    ScaleFont(heading, 1.4);
    diduknow_->setFont(heading);
    diduknow_->setWordWrap(true);

    // The tip wraps at word boundaries, or inside a word too long for the
    // line, and scrolls when it is longer than the panel.
    tip_ = new QTextEdit(panel);
    tip_->setObjectName(QStringLiteral("Tip"));
    tip_->setReadOnly(true);
    tip_->setFrameShape(QFrame::NoFrame);
    tip_->setFocusPolicy(Qt::NoFocus);
    tip_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    tip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tip_->setPalette(white);
    tip_->setMinimumSize(300, 110);
    tip_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *texts = new QVBoxLayout;
    texts->addWidget(diduknow_);
    texts->addWidget(tip_, 1);
    auto *inPanel = new QHBoxLayout(panel);
    inPanel->addWidget(bulb, 0, Qt::AlignTop);
    inPanel->addLayout(texts, 1);

    btOk_ = new QPushButton(QStringLiteral("OK"), this);
    btOk_->setObjectName(QStringLiteral("OKBtn"));
    btOk_->setDefault(true);
    btNext_ = new QPushButton(QStringLiteral("Next Tip"), this);
    btNext_->setObjectName(QStringLiteral("NextBtn"));
    // Enter triggers OK, the default button, rather than "Next Tip".
    btNext_->setAutoDefault(false);
    connect(btOk_, &QPushButton::clicked, this, &tTipOfTheDayForm::OKBtnClick);
    connect(btNext_, &QPushButton::clicked, this, &tTipOfTheDayForm::NextBtnClick);

    cbShow_ = new QCheckBox(QStringLiteral("Show Tips at Startup"), this);
    cbShow_->setObjectName(QStringLiteral("ShowTips"));
    cbShow_->setChecked(true);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btOk_);
    buttons->addWidget(btNext_);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(panel, 1);
    top->addLayout(buttons);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(cbShow_);
    // As small as the panel allows; a long tip scrolls.
    resize(sizeHint().width(), minimumSizeHint().height() + 40);
}

void tTipOfTheDayForm::SetShowOnStart(bool On) { cbShow_->setChecked(On); }

bool tTipOfTheDayForm::ShowOnStart() const { return cbShow_->isChecked(); }

void tTipOfTheDayForm::showEvent(QShowEvent *e)
{
    // loaded_ limits FormShow to the first show, so showing the form again neither reloads the
    // file nor draws a new tip.
    if (!loaded_) {
        loaded_ = true;
        FormShow();
    }
    QDialog::showEvent(e);
}

void tTipOfTheDayForm::FormShow()
{
    if (!LoadTipLines(tipFile_, lines_) || lines_.isEmpty()) {
        // shown_ of -1 is what NextBtnClick treats as no tip on show.
        lines_.clear();
        shown_ = -1;
        diduknow_->setText(QStringLiteral("Sorry, no tips avalaible."));
        tip_->setPlainText(QStringLiteral("The file where the tips are stored (") + tipFile_ +
                           QStringLiteral(") is unreadable or missing"));
        btNext_->setEnabled(false);
        return;
    }
    const int count = DrawableTipCount(lines_.size());
    ShowLine(Draw(count));
    // With one line to draw from, no other tip can come.
    btNext_->setEnabled(count > 1);
}

int tTipOfTheDayForm::Draw(int Bound)
{
    const int n = random_(Bound);
    // Guards a supplied random source: a result outside 0..Bound-1 becomes 0, e.g. 7 with Bound 4
    // gives 0.
    return n >= 0 && n < Bound ? n : 0;
}

void tTipOfTheDayForm::ShowLine(int Index)
{
    shown_ = Index;
    // Index must be valid; Draw keeps it below the drawable count, which never exceeds the number
    // of lines.
    tip_->setPlainText(lines_.at(Index));
}

void tTipOfTheDayForm::NextBtnClick()
{
    const int count = DrawableTipCount(lines_.size());
    // Does nothing with fewer than two drawable lines or when the file could not be used.
    if (count <= 1 || shown_ < 0)
        return;
    int next = Draw(count);
    // A fair draw differs soon; a source that keeps giving the shown line
    // must not hold the form for ever.
    for (int tries = 0; next == shown_ && tries < 1000; ++tries)
        next = Draw(count);
    if (next == shown_)
        next = (shown_ + 1) % count;
    ShowLine(next);
}

void tTipOfTheDayForm::OKBtnClick() { accept(); }

void tTipOfTheDayForm::QueryEndSession()
{
    // Set before close so closeEvent can tell a session end from the user closing the form.
    endingSession_ = true;
    close();
}

void tTipOfTheDayForm::closeEvent(QCloseEvent *e)
{
    if (endingSession_) {
        // The session ends before the program has finished starting: the
        // radio goes off and the program ends without saving.
        if (OnShutdown)
            OnShutdown();
        // Asks the application's event loop to end with exit code 0.
        QCoreApplication::exit(0);
    }
    QDialog::closeEvent(e);
}

void TTipOfTheDayDlg::Execute(QWidget *Owner)
{
    tTipOfTheDayForm form(TipFile, Random, Owner);
    form.OnShutdown = OnShutdown;
    form.SetShowOnStart(ShowOnStart);
    // form_ points at the stack form only while exec runs and is cleared before the form goes out
    // of scope, so EndSession called outside Execute does nothing.
    form_ = &form;
    form.exec();
    form_ = nullptr;
    // The checkbox state is copied back however the form was closed, including by its close
    // button.
    ShowOnStart = form.ShowOnStart();
}

void TTipOfTheDayDlg::EndSession()
{
    if (form_)
        form_->QueryEndSession();
}
