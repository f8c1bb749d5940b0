// The controls that paint from a picture or skip a paint show exactly what
// the plain Qt control shows, in the window as it is updated step by step.
#include "controls/CachedGroupBox.h"
#include "controls/CachedLabel.h"
#include "controls/PanelFrame.h"
#include "controls/QuietSlider.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QtTest>

#include "PaintCounter.h"

namespace {

// What the window shows (its backing store, as painted so far) at a
// widget's place.
QImage shown(QWidget &window, QWidget *part)
{
    QCoreApplication::processEvents();
    const QImage all = QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
    return all.copy(QRect(part->mapTo(&window, QPoint(0, 0)), part->size()));
}

void setBackground(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

}  // namespace

class TestCachedPaint : public QObject {
    Q_OBJECT

private slots:
    void groupBoxShowsTheStylesFrame();
    void labelShowsItsTextOnItsColour();
    void sliderShowsItsHandleWithFewerPaints();
    void panelFrameKeepsItsBorder();
};

void TestCachedPaint::groupBoxShowsTheStylesFrame()
{
    QWidget window;
    window.resize(420, 200);
    QGroupBox *plain = new QGroupBox(&window);
    QGroupBox *cached = new TCachedGroupBox(&window);
    plain->setGeometry(5, 5, 200, 80);
    cached->setGeometry(210, 5, 200, 80);
    // Each holds a child that repaints the part of the group beneath it.
    auto *overPlain = new QLabel(QStringLiteral("x"), plain);
    auto *overCached = new QLabel(QStringLiteral("x"), cached);
    overPlain->setGeometry(3, 10, 190, 20);
    overCached->setGeometry(3, 10, 190, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(shown(window, cached), shown(window, plain));
    overPlain->setText(QStringLiteral("changed"));
    overCached->setText(QStringLiteral("changed"));
    QCOMPARE(shown(window, cached), shown(window, plain));
    // A new size and colour make a new picture; a title, the style's own
    // drawing.
    for (QGroupBox *g : {plain, cached}) {
        g->resize(180, 90);
        setBackground(g, QColor(0x30, 0x60, 0x90));
        g->setEnabled(false);
    }
    QCOMPARE(shown(window, cached), shown(window, plain));
    for (QGroupBox *g : {plain, cached})
        g->setTitle(QStringLiteral("Title"));
    QCOMPARE(shown(window, cached), shown(window, plain));
    QCOMPARE(cached->grab().toImage(), plain->grab().toImage());
}

void TestCachedPaint::labelShowsItsTextOnItsColour()
{
    QWidget window;
    window.resize(300, 60);
    setBackground(&window, Qt::black);
    window.setAutoFillBackground(true);
    QLabel *plain = new QLabel(QStringLiteral("DDE"), &window);
    QLabel *cached = new TCachedLabel(QStringLiteral("DDE"), &window);
    for (QLabel *l : {plain, cached}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::green);
        l->setPalette(pal);
        l->setAutoFillBackground(true);
        l->resize(60, 20);
    }
    cached->move(100, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(shown(window, cached), shown(window, plain));
    // Hidden and shown, painted at once, with a new text and colours.
    for (QLabel *l : {plain, cached}) {
        l->hide();
        l->show();
        l->repaint();
    }
    QCOMPARE(shown(window, cached), shown(window, plain));
    for (QLabel *l : {plain, cached}) {
        l->setText(QStringLiteral("AM"));
        setBackground(l, QColor(0x20, 0x20, 0x80));
    }
    QCOMPARE(shown(window, cached), shown(window, plain));
    QCOMPARE(cached->grab().toImage(), plain->grab().toImage());
}

void TestCachedPaint::sliderShowsItsHandleWithFewerPaints()
{
    QWidget window;
    window.resize(320, 60);
    QSlider *plain = new QSlider(Qt::Horizontal, &window);
    QSlider *quiet = new TQuietSlider(Qt::Horizontal, &window);
    for (QSlider *s : {plain, quiet}) {
        s->setRange(87500, 108000);
        s->resize(302, 22);
    }
    quiet->move(0, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaintCounter plainPaints(plain);
    PaintCounter quietPaints(quiet);
    // Tuning steps of 25 kHz, forwards and back.
    for (int step = 0; step < 120; ++step) {
        const int value = 87500 + (step < 60 ? step : 120 - step) * 25;
        plain->setValue(value);
        quiet->setValue(value);
        QCOMPARE(shown(window, quiet), shown(window, plain));
    }
    QVERIFY(quietPaints.count > 0);
    QVERIFY(quietPaints.count < plainPaints.count / 2);
    // Any other change paints as usual.
    plain->setRange(0, 1000);
    quiet->setRange(0, 1000);
    QCOMPARE(shown(window, quiet), shown(window, plain));
}

void TestCachedPaint::panelFrameKeepsItsBorder()
{
    QWidget window;
    window.resize(420, 100);
    QFrame *plain = new QFrame(&window);
    QFrame *panel = new TPanelFrame(&window);
    QList<QLabel *> labels;
    for (QFrame *f : {plain, panel}) {
        f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        f->setLineWidth(1);
        f->resize(200, 69);
        setBackground(f, Qt::black);
        f->setAutoFillBackground(true);
        // A transparent label inside, and one over the border.
        labels << new QLabel(QStringLiteral("inside"), f) << new QLabel(QStringLiteral("edge"), f);
        labels.last()->move(0, 50);
    }
    panel->move(210, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(shown(window, panel), shown(window, plain));
    for (QLabel *l : labels)
        l->setText(l->text() + QStringLiteral(" changed"));
    QCOMPARE(shown(window, panel), shown(window, plain));
    for (QLabel *l : labels)
        l->hide();
    QCOMPARE(shown(window, panel), shown(window, plain));
}

QTEST_MAIN(TestCachedPaint)
#include "tst_CachedPaint.moc"
