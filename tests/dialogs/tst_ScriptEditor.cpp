// The script editor on a card of the emulated bus: building a script with
// the time rules, the panel's Save and Reload, the file round trip, the
// tests of a frequency and of a beep, and closing with and without changes.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "core/ScriptTimes.h"
#include "dialogs/Beep.h"
#include "dialogs/RecordingMessageBoxes.h"
#include "dialogs/ScriptEditor.h"
#include "dialogs/HelpWindow.h"
#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "platform/Edition.h"
#include "platform/RegionalSettings.h"
#include "radiocards/RadioCard.h"
#include "radiocards/emulated/EmulatedPortBus.h"
#include "TestShots.h"

namespace {

struct EditorRig {
    FakeClock clock;
    EmulatedPortBus bus{clock, parseStations("95.5s")};
    TRadioCard card{bus, nullptr, clock};
    tPresetsP presets;
    tScript active;
    QString fileName;
    RecordingMessageBoxes boxes;
    QList<QPair<int, int>> tones;
    QString saveAs;
    QString openName;
    int beeps = 0;
    std::unique_ptr<tdProgr> d;

    EditorRig()
    {
        card.SetModel(mGemtekRC);
        card.SetPort(1);
        card.Open();
        card.Tune(false, bFM, 100.0);
        for (auto &p : presets)
            ClearPreset(p);
        setBeeper([this] { ++beeps; });
    }
    ~EditorRig() { resetBeeper(); }
    void open(QTime now = QTime(14, 25))
    {
        tScriptEditorHost h;
        h.Card = &card;
        h.Presets = &presets;
        h.Active = &active;
        h.ScriptFileName = &fileName;
        h.Boxes = &boxes;
        h.Tone = [this](int hz, int ms) { tones.append({hz, ms}); };
        h.Now = [now] { return now; };
        h.AskSaveName = [this](QWidget *, const QString &) { return saveAs; };
        h.AskOpenName = [this](QWidget *) { return openName; };
        d = std::make_unique<tdProgr>(h);
    }
    void add(uint8_t kind)
    {
        d->SelectPaletteRow(d->PaletteRow(kind));
        d->RightClick();
    }
    std::vector<int> times() const
    {
        std::vector<int> v;
        for (const zActionP &e : d->Entries())
            v.push_back(MinuteOfDay(e->Time));
        return v;
    }
    template <class T> T *find(const char *name) const { return d->findChild<T *>(QLatin1String(name)); }
};

int hm(int h, int m) { return h * 60 + m; }

}  // namespace

class tst_ScriptEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<ScopedRegional> regional_;

private slots:
    void initTestCase() { regional_ = std::make_unique<ScopedRegional>(RegionalSettings::make('.', ':')); }
    void cleanupTestCase() { regional_.reset(); }

    void emptyScriptAndPalette()
    {
        EditorRig r;
        r.open(QTime(0, 0, 20));
        QCOMPARE(r.d->windowTitle(), QStringLiteral("Kelvano programming -"));
        QSignalSpy help(r.d.get(), &tToolDialog::helpRequested);
        r.find<QPushButton>("btHelp")->click();
        QCOMPARE(help.size(), 1);
        QCOMPARE(help.first().first().toString(), QStringLiteral("Scripting"));
        auto *helpWindow = r.d->findChild<tHelpWindow *>();
        QVERIFY(helpWindow);
        QCOMPARE(helpWindow->Topic(), QStringLiteral("Scripting"));
        QCOMPARE(r.d->FileName(), QStringLiteral("NoName.Kvs"));
        QCOMPARE(r.find<QListWidget>("Actions")->count(), 6);  // no preset stored: no "Preset"
        QCOMPARE(r.find<QListWidget>("Actions")->height(), 124);
        for (const char *name : {"btOk", "btNew", "btSave", "Left"})
            QVERIFY2(!r.find<QWidget>(name)->isEnabled(), name);
        QVERIFY(!r.d->iSave->isEnabled());
        QVERIFY(!r.d->iSaveAs->isEnabled());
        QVERIFY(r.find<QWidget>("gCommon")->isHidden());
        // Add at midnight takes 00:01: 00:00 would make a file the reader refuses.
        r.d->RightClick();
        QCOMPARE(r.times(), std::vector<int>{hm(0, 1)});
        QCOMPARE(r.d->Entries()[0]->Kind, uint8_t(akMuteOn));  // the first palette row
        QCOMPARE(r.find<QLabel>("bTime")->text(), QStringLiteral("00:01"));
        QCOMPARE(r.find<QLabel>("eTime")->text(), QStringLiteral("23:59"));
        QVERIFY(r.d->btOk->isEnabled());
        QVERIFY(r.d->iSave->isEnabled());
    }

    void buildingKeepsTimeOrder()
    {
        EditorRig r;
        StorePreset(r.presets[4], QStringLiteral("Jazz"), 95.5, bFM, true);
        r.open(QTime(7, 0));
        QCOMPARE(r.find<QListWidget>("Actions")->item(0)->text(), QStringLiteral("Preset"));
        QCOMPARE(r.find<QListWidget>("Actions")->height(), 144);
        r.add(akBeep);      // 07:00
        r.add(akVolume);    // 07:01
        r.add(akPreset);    // 07:02
        QCOMPARE(static_cast<zPreset &>(*r.d->Entries()[2]).Preset, uint8_t(4));
        QCOMPARE(r.find<QComboBox>("Presets")->currentText(), QStringLiteral("04 - Jazz"));
        QVERIFY(r.find<QCheckBox>("PresetStereo")->isEnabled());
        // Retime the middle one: its range is 07:01..07:01.
        r.d->SelectRow(1);
        r.d->ScriptClick();
        QCOMPARE(r.find<QLabel>("bTime")->text(), QStringLiteral("07:01"));
        QCOMPARE(r.find<QLabel>("eTime")->text(), QStringLiteral("07:01"));
        // Move the last entry to the front: 06:59.
        r.d->MoveRow(2, 0);
        QCOMPARE(r.times(), (std::vector<int>{hm(6, 59), hm(7, 0), hm(7, 1)}));
        QCOMPARE(r.d->SelectedRow(), 0);
        // Insert before row 1 from the palette: none free between 06:59 and 07:00.
        const int beeps = r.beeps;
        r.d->SelectPaletteRow(r.d->PaletteRow(akOff));
        r.d->InsertFromPalette(1);
        QCOMPARE(r.beeps, beeps + 1);
        QCOMPARE(r.d->Entries().size(), size_t(3));
        r.d->InsertFromPalette(0);
        QCOMPARE(r.times(), (std::vector<int>{hm(6, 58), hm(6, 59), hm(7, 0), hm(7, 1)}));
        // Delete the last: the new last row is selected.
        r.d->SelectRow(3);
        r.d->LeftClick();
        QCOMPARE(r.d->SelectedRow(), 2);
    }

    void panelSaveClampsAndReloadDiscards()
    {
        EditorRig r;
        r.open(QTime(7, 30));
        r.add(akMuteOn);  // 07:30
        r.add(akVolume);  // 07:31
        r.add(akOff);     // 07:32
        r.d->SelectRow(0);
        r.d->ScriptClick();
        r.d->SelectRow(1);
        r.d->ScriptClick();
        // Range 07:31..07:31 within one hour.
        auto *hh = r.find<QSpinBox>("TimeHH");
        auto *mm = r.find<QSpinBox>("TimeMM");
        QCOMPARE(hh->minimum(), 7);
        QCOMPARE(hh->maximum(), 7);
        QCOMPARE(mm->minimum(), 31);
        QCOMPARE(mm->maximum(), 31);
        // Volume: 7 shows 35 %, 20 100 %; unsaved values are no change.
        r.find<QSlider>("Volume")->setValue(7);
        QCOMPARE(r.find<QLabel>("Perc")->text(), QStringLiteral("35%"));
        r.find<QSlider>("Volume")->setValue(20);
        QCOMPARE(r.find<QLabel>("Perc")->text(), QStringLiteral("100%"));
        r.d->ReloadClick();
        QCOMPARE(r.find<QSlider>("Volume")->value(), 0);
        r.find<QSlider>("Volume")->setValue(12);
        r.d->SaveClick();
        QCOMPARE(static_cast<zVolume &>(*r.d->Entries()[1]).Volume, uint8_t(12));
        // An hour change after the minute keeps the time inside the range:
        // the first entry (range 00:01..07:30) at 07:30, minute 45 typed, hour 6.
        r.d->SelectRow(2);
        r.d->ScriptClick();
        r.d->SelectRow(0);
        r.d->ScriptClick();
        hh->setValue(6);
        mm->setValue(45);
        hh->setValue(7);
        QCOMPARE(mm->value(), 30);
        r.d->SaveClick();
        QCOMPARE(r.times(), (std::vector<int>{hm(7, 30), hm(7, 31), hm(7, 32)}));
    }

    // A row chosen with the keyboard or by a press released elsewhere is
    // shown, so the panel's Save writes the chosen entry's own time back
    // and the list stays in time order.
    void aRowChosenWithoutAClickIsShown()
    {
        EditorRig r;
        for (int i = 0; i < 3; ++i) {
            auto v = std::make_shared<zVolume>(QTime(9, 6 + i));
            v->Volume = uint8_t(5 * (i + 1));
            r.active.Add(v);
        }
        r.open();
        r.d->show();
        QVERIFY(QTest::qWaitForWindowExposed(r.d.get()));
        auto *list = r.find<QListWidget>("Script");
        auto *hh = r.find<QSpinBox>("TimeHH");
        auto *mm = r.find<QSpinBox>("TimeMM");
        auto *volume = r.find<QSlider>("Volume");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(r.d->SelectedRow(), 2);
        QCOMPARE(volume->value(), 15);
        QCOMPARE(hh->value() * 60 + mm->value(), hm(9, 8));
        QCOMPARE(r.find<QLabel>("bTime")->text(), QStringLiteral("09:08"));
        QCOMPARE(r.d->focusWidget(), list);  // the arrows go on in the list
        r.d->SaveClick();
        QCOMPARE(r.times(), (std::vector<int>{hm(9, 6), hm(9, 7), hm(9, 8)}));
        QCOMPARE(static_cast<zVolume &>(*r.d->Entries()[2]).Volume, uint8_t(15));
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(volume->value(), 5);
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(volume->value(), 15);
        // Pressed on the middle row, released below the rows.
        QWidget *view = list->viewport();
        QTest::mousePress(view, Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(5, view->height() - 5));
        QCOMPARE(r.d->SelectedRow(), 1);
        QCOMPARE(volume->value(), 10);
        QCOMPARE(hh->value() * 60 + mm->value(), hm(9, 7));
    }

    // The rows show the time with the system's time separator.
    void rowsShowTheSystemsTimeSeparator()
    {
        const ScopedRegional dots(RegionalSettings::make(',', '.'));
        EditorRig r;
        r.active.Add(std::make_shared<zMuteOn>(QTime(7, 5)));
        r.open();
        QListWidgetItem *row = r.find<QListWidget>("Script")->item(0);
        QCOMPARE(row->data(Qt::UserRole + 1).toString(), QStringLiteral("07.05"));
        QCOMPARE(row->text(), QStringLiteral("MuteOn 07.05"));
    }

    void fileRoundTripAndErrors()
    {
        QTemporaryDir dir;
        EditorRig r;
        StorePreset(r.presets[2], QStringLiteral("AM one"), 1.026, bAM, false);
        r.open(QTime(6, 0));
        r.find<QLineEdit>("Title")->setText(QStringLiteral("  Wake up "));
        r.add(akBeep);
        r.add(akJumpTo);
        r.add(akPreset);
        // JumpTo 98.5 FM stereo, snapped; a Preset of an AM preset is written MN.
        r.d->SelectRow(1);
        r.d->ScriptClick();
        r.find<QDoubleSpinBox>("Freq")->setValue(98.51);
        r.find<QCheckBox>("FreqStereo")->setChecked(true);
        r.d->SaveClick();
        QCOMPARE(static_cast<zJumpTo &>(*r.d->Entries()[1]).Frequency, 98.5);
        r.saveAs = dir.filePath(QStringLiteral("wake.kvs"));
        r.d->btSaveClick();  // unnamed: asks for a name
        QCOMPARE(r.d->windowTitle(), QStringLiteral("Kelvano script - (") + r.saveAs + QLatin1Char(')'));
        QFile f(r.saveAs);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(f.readAll()),
                 QStringLiteral(";Wake up\r\nBeep 0600 1 5000 300\r\nJumpTo 0601 098.500 FM ST\r\nPreset 0602 2 MN\r\n"));
        tScriptP back;
        QCOMPARE(LoadScript(r.saveAs, back), 0);
        QVERIFY(ScriptEqualsActive(QStringLiteral("Wake up"), r.d->Entries(), *back));

        // Opening a corrupt file: its message, nothing changes.
        QFile bad(dir.filePath(QStringLiteral("bad.kvs")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(";x\r\nBeep 9999 1 1 1\r\n");
        bad.close();
        r.openName = bad.fileName();
        r.boxes.clear();
        r.d->btLoadClick();
        QCOMPARE(r.boxes.shown().size(), 2);
        QCOMPARE(r.boxes.shown()[0].text,
                 QStringLiteral("If you load a new script, the\rcurrent script will be erased.\rAre you sure ?"));
        QCOMPARE(r.boxes.shown()[1].text, QStringLiteral("The script files is corrupt"));
        QCOMPARE(r.d->Entries().size(), size_t(3));
        // Opening the saved file into a fresh editor.
        EditorRig other;
        other.open();
        other.openName = r.saveAs;
        other.d->btLoadClick();
        QCOMPARE(other.d->Entries().size(), size_t(3));
        QCOMPARE(other.find<QLineEdit>("Title")->text(), QStringLiteral("Wake up"));
        QVERIFY(!other.d->NoFileName());
        // A write that fails keeps the old file and reports it.
        r.saveAs = dir.filePath(QStringLiteral("no/such/folder/x.kvs"));
        r.boxes.clear();
        r.d->iSaveAsClick();
        QCOMPARE(r.boxes.shown().size(), 1);
        QCOMPARE(r.boxes.shown()[0].text, QStringLiteral("Script write error"));
        // "New" asks, empties the list and keeps the title.
        r.d->btNewClick();
        QVERIFY(r.d->Entries().empty());
        QCOMPARE(r.find<QLineEdit>("Title")->text(), QStringLiteral("  Wake up "));
        QVERIFY(!r.d->iSave->isEnabled());
    }

    void frequencyTestAndBeepPreview()
    {
        EditorRig r;
        r.open(QTime(8, 0));
        r.add(akJumpTo);
        r.add(akBeep);
        r.d->SelectRow(0);
        r.d->ScriptClick();
        r.find<QDoubleSpinBox>("Freq")->setValue(95.5);
        r.find<QToolButton>("btPrFreq")->click();
        QCOMPARE(r.card.Frequency(), 95.5);
        QCOMPARE(r.find<QLabel>("Tuned")->text(), QStringLiteral("Tuned"));
        QCOMPARE(r.d->PreviewIndex(), 0);
        // Selecting another entry ends the test: the station of opening again.
        r.d->SelectRow(1);
        r.d->ScriptClick();
        QCOMPARE(r.card.Frequency(), 100.0);
        QCOMPARE(r.d->PreviewIndex(), -1);
        QVERIFY(!r.find<QToolButton>("btPrFreq")->isChecked());
        // Outside the card's FM band (76.0 is offered, the card starts at 87).
        r.d->SelectRow(0);
        r.d->ScriptClick();
        r.find<QDoubleSpinBox>("Freq")->setValue(80.0);
        r.find<QToolButton>("btPrFreq")->click();
        QVERIFY(!r.find<QToolButton>("btPrFreq")->isChecked());
        QCOMPARE(r.card.Frequency(), 100.0);
        // A beep of 3 times: three tones, one a tick, then the button comes up.
        r.d->SelectRow(1);
        r.d->ScriptClick();
        r.find<QSpinBox>("Times")->setValue(3);
        r.find<QSpinBox>("BFreq")->setValue(880);
        r.find<QToolButton>("btPrBeep")->click();
        QCOMPARE(r.find<QTimer>("Preview")->interval(), 1000);
        QVERIFY(r.tones.isEmpty());
        for (int i = 0; i < 4; ++i)
            r.d->PreviewTick();
        QCOMPARE(r.tones.size(), 3);
        QCOMPARE(r.tones[0], qMakePair(880, 300));
        QVERIFY(!r.find<QToolButton>("btPrBeep")->isChecked());
        QCOMPARE(r.d->PreviewIndex(), -1);
    }

    void closing()
    {
        EditorRig r;
        r.active.Title = QStringLiteral("Day");
        r.active.Add(std::make_shared<zMuteOn>(QTime(7, 0)));
        r.open();
        QCOMPARE(r.d->Entries().size(), size_t(1));
        QVERIFY(r.d->Entries()[0] != r.active.Actions[0]);  // a copy
        // Unchanged (title blanks do not count): closes without a question.
        r.find<QLineEdit>("Title")->setText(QStringLiteral(" Day "));
        r.d->reject();
        QVERIFY(r.boxes.shown().isEmpty());
        QCOMPARE(r.fileName, QStringLiteral("NoName.Kvs"));
        // Changed, "No": stays open, the card back on its station and muted.
        r.open();
        QCOMPARE(r.d->windowTitle(), QStringLiteral("Kelvano script - (NoName.Kvs)"));
        r.add(akOff);
        r.boxes.queueAnswer(QMessageBox::No);
        r.d->show();
        r.d->reject();
        QCOMPARE(r.boxes.shown().last().text, QStringLiteral("Script is changed!\rAre you sure ?"));
        QVERIFY(r.d->isVisible());
        // OK hands the edited script over.
        r.d->accept();
        QVERIFY(!r.d->isVisible());
        QCOMPARE(r.active.Count(), 2);
        QCOMPARE(r.active.Title, QStringLiteral("Day"));
        QCOMPARE(r.active.Actions[1]->Kind, uint8_t(akOff));
        QCOMPARE(r.card.Frequency(), 100.0);
    }

    // The form in each edition, as a picture to look at.
    void screenshots()
    {
        for (Edition e : {Edition::Full, Edition::Middle, Edition::Small}) {
            setEdition(e);
            EditorRig r;
            StorePreset(r.presets[1], QStringLiteral("News"), 95.5, bFM, true);
            r.open(QTime(6, 30));
            r.find<QLineEdit>("Title")->setText(QStringLiteral("Morning"));
            r.add(akPreset);
            r.add(akBeep);
            r.add(akJumpTo);
            r.d->show();
            saveShot(*r.d, QStringLiteral("ScriptEditor-%1").arg(int(e)));
        }
        setEdition(Edition::Full);
    }
};

QTEST_MAIN(tst_ScriptEditor)
#include "tst_ScriptEditor.moc"
