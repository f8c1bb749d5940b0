// The script editor opened from the main window: modal on the window's card
// and presets, the window busy meanwhile, OK handing the script over.
#include <QApplication>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QToolButton>
#include <QtTest>

#include "dialogs/ScriptEditor.h"
#include "main/MainWindowTestKit.h"

class tst_MainScriptEditor : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheWindowsState()
    {
        for (bool ok : {true, false}) {
            MainRig rig(mRadioTrack);
            rig.open();
            rig.w->TuneTo(bFM, false, 98.25);
            rig.storeFM(3, 100.0, QStringLiteral("Three"));
            tScript script;
            script.Title = QStringLiteral("T");
            QString file;
            bool busyInside = false;
            int paletteRows = 0;
            QTimer::singleShot(0, [&] {
                auto *d = qobject_cast<tdProgr *>(QApplication::activeModalWidget());
                QVERIFY(d);
                busyInside = rig.w->Busy;
                paletteRows = d->Actions->count();
                d->SelectPaletteRow(d->PaletteRow(akPreset));
                d->RightClick();
                rig.boxes.setDefaultConfirmAnswer(QMessageBox::Yes);
                if (ok)
                    d->accept();
                else
                    d->reject();
            });
            QCOMPARE(rig.w->OpenScriptEditor(script, file), ok);
            QVERIFY(busyInside);
            QVERIFY(!rig.w->Busy);
            QCOMPARE(paletteRows, 7);  // "Preset" offered: preset 3 is stored
            QCOMPARE(script.Count(), ok ? 1 : 0);
            if (ok)
                QCOMPARE(static_cast<zPreset &>(*script.Actions[0]).Preset, uint8_t(3));
            QCOMPARE(file, QStringLiteral("NoName.Kvs"));
            QCOMPARE(rig.card->Frequency(), 98.25);
        }
    }

    // While the editor is open the sleep timer mutes the radio and the
    // alarm (or a radio program) tunes another station: closing keeps both.
    // A frequency test of the editor is undone at closing.
    void closingKeepsWhatTheWindowDidMeanwhile()
    {
        for (bool test : {false, true}) {
            MainRig rig(mRadioTrack);
            rig.open();
            tdMain &w = *rig.w;
            w.TuneTo(bFM, false, 98.25);
            w.StartSleepTimer(60000);
            w.SleepOn = true;
            tScript script;
            script.Add(std::make_shared<zJumpTo>(QTime(7, 0), bFM, false, 87.5));
            QString file;
            QTimer::singleShot(0, [&] {
                auto *d = qobject_cast<tdProgr *>(QApplication::activeModalWidget());
                QVERIFY(d);
                rig.clock.advance(60000);
                w.TSleepTimer();
                QVERIFY(w.MuteOn);
                w.TuneTo(bFM, false, 101.0);
                if (test) {
                    d->Freq->setValue(95.0);
                    d->btPrFreq->click();
                    QVERIFY(std::abs(rig.card->Frequency() - 95.0) < 1e-6);
                }
                d->reject();
            });
            QVERIFY(!w.OpenScriptEditor(script, file));
            QVERIFY(rig.card->Muted());
            QVERIFY(w.MuteOn);
            QVERIFY2(std::abs(rig.card->Frequency() - (test ? 98.25 : 101.0)) < 1e-6,
                     qPrintable(QString::number(rig.card->Frequency())));
        }
    }
};

QTEST_MAIN(tst_MainScriptEditor)
#include "tst_MainScriptEditor.moc"
