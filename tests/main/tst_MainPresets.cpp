// Presets in the main window on the emulated card: the ten buttons on ten
// rows, selecting, storing, naming and clearing, the MEM and CLR modes and
// the three preset menus.
#include "MainWindowTestKit.h"

#include "model/ColorNames.h"
#include "dialogs/Beep.h"
#include "platform/RegionalSettings.h"

namespace {
// Builds regional settings with c as the first separator and ':' as the second. The tests pass '.'
// or ',' as c, and with ',' the window writes 98.25 MHz as "98,25".
RegionalSettings separator(char c) { return RegionalSettings::make(QLatin1Char(c), QLatin1Char(':')); }

// Expected LED colour of a lit button: the LED setting is mapped to a colour index, and that index
// to a colour. Tests compare LedColor() against this for the current stored preset.
QColor lit(uint8_t led) { return ColorFromIndex(LedToColorIndex(led)); }
// Same mapping as lit(), but the index first goes through DimColorIndex. Stored presets that are
// not current show this colour in the band's colour, and empty buttons show it in
// ColorFavNotAssButton.
QColor dim(uint8_t led) { return ColorFromIndex(DimColorIndex(LedToColorIndex(led))); }

// Hides the hint of a preset button as the window does, keeping its text.
void setHintHidden(MainRig &rig, int column)
{
    // Clears the property that renameAnotherPresetShowsItsHintOnly later expects to be true again
    // after a rename.
    rig.button(column)->setProperty("ShowHint", false);
    // The tooltip is emptied here as well, so the text that test finds after a rename must have
    // been set by the window.
    rig.button(column)->setToolTip(QString());
}

// A window on a RadioTrack with presets 5, 9 and 25 stored and its menus
// built, tuned to a frequency no preset holds.
struct PresetRig : MainRig {
    // Defaults to the mRadioTrack model. The steps below run in order: open, store, build the
    // menus, show row 1, then tune.
    explicit PresetRig(tModel m = mRadioTrack) : MainRig(m)
    {
        // The window must be open before presets are written into its table.
        open();
        // Presets 5 and 9 sit on row 1, columns 5 and 9. Preset 25 sits on row 3, column 5, so
        // buttons 5 on rows 1 and 3 hold different presets. Only preset 9 is stored as stereo.
        storeFM(5, 98.25, "Five");
        storeFM(9, 101.3, "Nine", true);
        storeFM(25, 100.0, "TwentyFive");
        // The store helper writes only the table, so the menus are rebuilt here to create the f, m
        // and p actions for 05, 09 and 25.
        w->RebuildPresetMenus();
        w->ShowPresetRow(1);
        // 95.0 MHz matches no stored preset, so every test starts with CurrentPreset at 0.
        w->TuneTo(bFM, false, 95.0);
        // Tests that check the DDE log see only items written after setup.
        dde.ClearLog();
    }
};
}  // namespace

class TestMainPresets : public QObject {
    Q_OBJECT

private slots:
    // Regional settings are reset before and after each case, so a locale set by one test cannot
    // change the texts another test expects.
    void init() { resetRegional(); }
    void cleanup() { resetRegional(); }

    // Clicking a stored button tunes the card and the emulator, then updates the title, tray hint,
    // DDE items, labels, LEDs, tooltip and the three menus together.
    void buttonSelectsAndTunesThePreset()
    {
        PresetRig rig;
        QTest::mouseClick(rig.button(5), Qt::LeftButton);
        QCOMPARE(rig.card->Frequency(), 98.25);
        // 98.25 MHz reaches the emulator as 98,250,000 Hz.
        QCOMPARE(int(rig.emulator->frequencyHz()), 98250000);
        // The digit display is six characters wide and shows kHz: 98250, padded with one leading
        // space.
        QCOMPARE(rig.digits(), QString(" 98250"));
        // The title has a fixed prefix, then the name, then the frequency with trailing zeros
        // dropped (98.25, not 98.250).
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - Five (98.25 MHz)"));
        QCOMPARE(rig.w->GetTrayHint(), QString("Five (98.25 MHz)"));
        QCOMPARE(rig.item("Preset"), QString("5"));
        QCOMPARE(rig.item("Frequency"), QString("98.25"));
        QCOMPARE(rig.item("Band"), QString("FM"));
        QCOMPARE(rig.item("Stereo"), QString("OFF"));
        QCOMPARE(rig.label("Station"), QString("Five"));
        QCOMPARE(rig.label("StationNum"), QString("5"));
        QCOMPARE(rig.label("Tuned"), QString("Mono"));
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 5);
        // Three LED rules: the current stored button is lit in the FM colour, another stored
        // button is dim in the FM colour, and an empty button is dim in the not-assigned colour.
        QCOMPARE(rig.button(5)->LedColor(), lit(rig.w->Settings.ColorFavAssButtonFM));
        QCOMPARE(rig.button(9)->LedColor(), dim(rig.w->Settings.ColorFavAssButtonFM));
        QCOMPARE(rig.button(1)->LedColor(), dim(rig.w->Settings.ColorFavNotAssButton));
        QCOMPARE(rig.button(5)->toolTip(), QString("Five (98.25 MHz)"));
        // The preset is checked in all three menus, named by a letter plus two digits: f05, m05
        // and p05.
        for (const char *name : {"f05", "m05", "p05"})
            QVERIFY2(rig.action(QLatin1String(name))->isChecked(), name);
        QVERIFY(!rig.action("m09")->isChecked());
        // msClear is enabled only while a preset is current. It goes off once nothing is current,
        // as in clrModeClearsTheCurrentPreset and tuningAwayReleasesThePreset.
        QVERIFY(rig.action("msClear")->isEnabled());

        // The next preset of the same row dims the previous one.
        QTest::mouseClick(rig.button(9), Qt::LeftButton);
        // Selecting 9 clears preset 5's Current flag and dims its LED, but keeps the FM colour
        // because 5 is still stored.
        QCOMPARE(rig.button(5)->LedColor(), dim(rig.w->Settings.ColorFavAssButtonFM));
        QCOMPARE(rig.button(9)->LedColor(), lit(rig.w->Settings.ColorFavAssButtonFM));
        QVERIFY(!rig.w->PresetTable[5].Current);
        QVERIFY(rig.w->PresetTable[9].Current);
        QVERIFY(!rig.action("f05")->isChecked());
        QCOMPARE(rig.item("Frequency"), QString("101.3"));

        // An empty button does nothing.
        rig.dde.ClearLog();
        // A click on an empty button is ignored: the card stays on 101.3 and no DDE item is
        // written. SelectPreset(7) in presetNumbersOutsideTheTable does act on an empty preset.
        QTest::mouseClick(rig.button(1), Qt::LeftButton);
        QCOMPARE(rig.card->Frequency(), 101.3);
        QVERIFY(rig.dde.Log().isEmpty());
    }

    // Button k on row r shows preset (r-1)*10+k, captioned with two digits.
    void rowsAndMenuSelection()
    {
        PresetRig rig;
        QCOMPARE(rig.button(1)->LedCaption(), QString("01"));
        QCOMPARE(rig.button(10)->LedCaption(), QString("10"));
        // Top on row 1 leaves the row unchanged.
        rig.w->btNextPrevTopClick();  // already on row 1
        QCOMPARE(int(rig.w->PresetRow), 1);
        // The Bottom tool button inside btNextPrev moves down one row, so button 1 is captioned 11
        // on row 2.
        QTest::mouseClick(rig.find<QWidget>("btNextPrev")->findChild<QToolButton *>("Bottom"), Qt::LeftButton);
        QCOMPARE(int(rig.w->PresetRow), 2);
        QCOMPARE(rig.button(1)->LedCaption(), QString("11"));
        rig.w->btNextPrevTopClick();

        // Preset 25 from the Stations menu while row 1 is shown.
        rig.action("m25")->trigger();
        QCOMPARE(int(rig.w->PresetRow), 3);
        QCOMPARE(rig.button(5)->LedCaption(), QString("25"));
        QCOMPARE(rig.button(6)->LedCaption(), QString("26"));
        QCOMPARE(rig.button(5)->LedColor(), lit(rig.w->Settings.ColorFavAssButtonFM));
        QCOMPARE(rig.card->Frequency(), 100.0);
        QCOMPARE(rig.label("Tuned"), QString("Stereo"));
        for (const char *name : {"f25", "m25", "p25"})
            QVERIFY2(rig.action(QLatin1String(name))->isChecked(), name);
        QCOMPARE(rig.button(5)->toolTip(), QString("TwentyFive (100 MHz)"));
        // Hints of the row: stored presets show theirs.
        QCOMPARE(rig.button(6)->property("ShowHint").toBool(), false);

        // The button captioned "26" selects preset 26.
        rig.storeFM(26, 104.6, "TwentySix");
        QTest::mouseClick(rig.button(6), Qt::LeftButton);
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 26);
        QCOMPARE(rig.card->Frequency(), 104.6);
        // Preset 25 dims because 26 is now current. Both presets share row 3.
        QCOMPARE(rig.button(5)->LedColor(), dim(rig.w->Settings.ColorFavAssButtonFM));

        // Row 10, button 10 is preset 100, captioned and named "00".
        rig.storeFM(100, 88.1, "Hundred");
        rig.w->RebuildPresetMenus();
        // Menus are ordered by preset number, so after the rebuild the entry for 100 (named with
        // its last two digits, "00") comes after 05, 09, 25 and 26.
        QCOMPARE(rig.menuNames("tmPresets").last(), QString("f00"));
        rig.action("p00")->trigger();
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 100);
        QCOMPARE(int(rig.w->PresetRow), 10);
        QCOMPARE(rig.button(10)->LedCaption(), QString("00"));
        QCOMPARE(rig.item("Preset"), QString("100"));
        // Bottom on row 10 leaves the row unchanged.
        rig.w->btNextPrevBottomClick();  // already on row 10
        QCOMPARE(int(rig.w->PresetRow), 10);
    }

    void presetNumbersOutsideTheTable()
    {
        PresetRig rig;
        const double before = rig.card->Frequency();
        // Each number is refused, not wrapped: taken modulo 256, 261 and 356 would give 5 and 100,
        // and -1 would give 255.
        for (int n : {0, 101, 356, -1, 256 + 5}) {
            // "x" is written first so that the "?" the window publishes can be seen.
            rig.dde.SetItemText("Preset", "x");
            rig.w->SelectPreset(n, true);
            QCOMPARE(rig.item("Preset"), QString("?"));
            QCOMPARE(rig.card->Frequency(), before);
            QCOMPARE(int(rig.w->Settings.CurrentPreset), 0);
        }
        // An empty preset publishes "?" and tunes the FM band's lower end.
        rig.w->SelectPreset(7, true);
        QCOMPARE(rig.item("Preset"), QString("?"));
        QCOMPARE(rig.card->Frequency(), 87.0);
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - 87 MHz"));
        // Out-of-range numbers elsewhere are refused too.
        rig.w->StorePreset(101, "x", false);
        rig.w->ClearPreset(0);
        rig.w->RenamePreset(200);
        QCOMPARE(rig.dialogs.askCalls, 0);
    }

    void memModeStoresWithTheNamePrompt()
    {
        PresetRig rig;
        // 104.6 MHz is not stored in any preset. Tuning it first lets MEM arm; once the station is
        // stored, arming is refused.
        rig.w->TuneTo(bFM, false, 104.6);
        rig.w->Stations_Memory();
        QVERIFY(rig.w->GetMemArmed());
        // The MEM button's LED is lit while the mode is armed and unlit once it disarms.
        QCOMPARE(rig.find<TLedSpeedButton>("btMem")->LedColor(), LedLitColor(rig.w->Settings.ColorGenericButton));
        // Leading and trailing spaces from the prompt are trimmed before the name is stored,
        // giving "Seven".
        rig.dialogs.askName = "  Seven  ";
        rig.dialogs.askStereo = true;
        // An armed click on empty button 7 prompts once with the FM band. It then stores the tuned
        // 104.6 MHz with the prompt's name and stereo flag and makes 7 current.
        QTest::mouseClick(rig.button(7), Qt::LeftButton);
        QCOMPARE(rig.dialogs.askCalls, 1);
        QCOMPARE(rig.dialogs.askedBand, bFM);
        QVERIFY(!rig.w->GetMemArmed());
        QCOMPARE(rig.find<TLedSpeedButton>("btMem")->LedColor(), LedUnlitColor(rig.w->Settings.ColorGenericButton));
        const tPreset &p = rig.w->PresetTable[7];
        QVERIFY(p.Stored);
        QCOMPARE(p.Name, QString("Seven"));
        QCOMPARE(p.Frequency, 104.6);
        QVERIFY(p.Stereo);
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 7);
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - Seven (104.6 MHz)"));
        QCOMPARE(rig.item("Preset"), QString("7"));
        // 7 comes before 9 in every menu.
        const QStringList order = {"05", "07", "09", "25"};
        // Menu entries are named with a letter plus two digits. mid(1) drops the letter, so all
        // three menus can be compared against one list.
        for (const char *menu : {"tmPresets", "msPresets", "Presets"}) {
            QStringList digits;
            for (const QString &n : rig.menuNames(menu))
                digits << n.mid(1);
            QCOMPARE(digits, order);
        }
        QVERIFY(rig.action("m07")->isChecked());
        // The caption is the frequency with three decimals, the unit, the band and the name.
        QCOMPARE(rig.action("m07")->text(), QString("104.600 MHz FM Seven"));
        // ImageIndex is 1 for this stereo FM preset. The mono and AM presets in other tests get 0.
        QCOMPARE(rig.action("f07")->property("ImageIndex").toInt(), 1);
        // The list is built before the new preset becomes the current one.
        QVERIFY(rig.item("PresetsList").contains("\n  FM 104.600 MHz (STR) - Seven\n"));
        // msMemory is off while the tuned frequency is held by a stored preset.
        QVERIFY(!rig.action("msMemory")->isEnabled());

        // The station is stored: MEM cannot be armed.
        rig.w->Stations_Memory();
        QVERIFY(!rig.w->GetMemArmed());

        // Storing past the highest stored preset appends.
        rig.w->TuneTo(bFM, false, 89.3);
        // A name passed to StorePreset skips the prompt. Because 30 is above the highest stored
        // preset (25), its entry is appended at the end.
        rig.w->StorePreset(30, "Thirty", false);
        QCOMPARE(rig.menuNames("msPresets").last(), QString("m30"));
        QCOMPARE(rig.dialogs.askCalls, 1);  // a name was given
    }

    void memOnAStoredPresetThenCancel()
    {
        PresetRig rig;
        rig.w->TuneTo(bFM, false, 104.6);
        // tmMemory arms the same mode as Stations_Memory and btMem.
        rig.action("tmMemory")->trigger();
        QVERIFY(rig.w->GetMemArmed());
        rig.dialogs.askOk = false;
        // MEM on a stored preset prefills the prompt with that preset's name and stereo flag.
        // Cancelling disarms and leaves both the preset and the tuning unchanged.
        QTest::mouseClick(rig.button(9), Qt::LeftButton);
        QCOMPARE(rig.dialogs.askedName, QString("Nine"));
        QVERIFY(rig.dialogs.askedStereo);
        QVERIFY(!rig.w->GetMemArmed());
        QCOMPARE(rig.w->PresetTable[9].Frequency, 101.3);
        QCOMPARE(rig.w->PresetTable[9].Name, QString("Nine"));
        // Cancel does not tune to preset 9's 101.3 MHz.
        QCOMPARE(rig.card->Frequency(), 104.6);

        // Re-storing an existing preset keeps its place; the caption loses
        // the frequency prefix until the next rebuild.
        QCOMPARE(rig.action("m09")->text(), QString("101.300 MHz FM Nine"));
        // Re-storing preset 9 takes the tuned 104.6 MHz and keeps its place between 05 and 25.
        rig.w->StorePreset(9, "Nine again", false);
        QCOMPARE(rig.menuNames("msPresets"), QStringList({"m05", "m09", "m25"}));
        QCOMPARE(rig.action("m09")->text(), QString("Nine again"));
        // The stereo argument was false, so the icon index becomes 0.
        QCOMPARE(rig.action("p09")->property("ImageIndex").toInt(), 0);
        rig.w->RebuildPresetMenus();
        // The rebuild restores the frequency prefix, now showing the new 104.6 MHz.
        QCOMPARE(rig.action("m09")->text(), QString("104.600 MHz FM Nine again"));
    }

    void modesExcludeEachOther()
    {
        PresetRig rig;
        // Trace: CLR arms, so MEM is refused. CLR again disarms, and MEM then arms. CLR is refused
        // while MEM is armed, and MEM again disarms. Only one mode is armed at a time.
        rig.w->btClrClick();
        QVERIFY(rig.w->GetClrArmed());
        QCOMPARE(rig.find<TLedSpeedButton>("btClr")->LedColor(), LedLitColor(rig.w->Settings.ColorGenericButton));
        rig.w->Stations_Memory();
        QVERIFY(!rig.w->GetMemArmed());
        rig.w->btClrClick();
        QVERIFY(!rig.w->GetClrArmed());
        rig.w->Stations_Memory();
        QVERIFY(rig.w->GetMemArmed());
        rig.w->btClrClick();
        QVERIFY(!rig.w->GetClrArmed());
        rig.w->Stations_Memory();
        QVERIFY(!rig.w->GetMemArmed());
    }

    void memStaysArmedOnceTheStationIsStoredElsewhere()
    {
        PresetRig rig;
        rig.w->TuneTo(bFM, false, 104.6);
        rig.action("msMemory")->trigger();
        QVERIFY(rig.w->GetMemArmed());
        // The remote store of the tuned station.
        rig.w->StorePreset(12, "New station", rig.w->StereoOn);
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 12);
        // Stations_Memory checks first whether the tuned station is stored, so it cannot be used
        // to disarm here. CLR is refused too because MEM is armed.
        rig.w->Stations_Memory();  // the station is stored: refused, even to disarm
        QVERIFY(rig.w->GetMemArmed());
        QCOMPARE(rig.find<TLedSpeedButton>("btMem")->LedColor(), LedLitColor(rig.w->Settings.ColorGenericButton));
        rig.w->btClrClick();
        QVERIFY(!rig.w->GetClrArmed());
        // The next preset click acts and disarms.
        rig.dialogs.askOk = false;
        // The next preset click still runs the armed store: one prompt, cancelled. This disarms
        // MEM and leaves preset 3 empty.
        QTest::mouseClick(rig.button(3), Qt::LeftButton);
        QCOMPARE(rig.dialogs.askCalls, 1);
        QVERIFY(!rig.w->GetMemArmed());
        QVERIFY(!rig.w->PresetTable[3].Stored);
    }

    void clrModeClearsTheCurrentPreset()
    {
        PresetRig rig;
        // Preset 5 becomes current first, because CLR on button 5 is checked against the current
        // preset.
        QTest::mouseClick(rig.button(5), Qt::LeftButton);
        QTest::mouseClick(rig.find<QToolButton>("btClr"), Qt::LeftButton);
        QVERIFY(rig.w->GetClrArmed());
        QTest::mouseClick(rig.button(5), Qt::LeftButton);
        QVERIFY(!rig.w->GetClrArmed());
        QVERIFY(!rig.w->PresetTable[5].Stored);
        QVERIFY(!rig.w->PresetTable[5].Current);
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 0);
        // Clearing keeps the tuning at 98.25 MHz. Only the name leaves the title, and the LED and
        // tooltip switch to the empty-button look.
        QCOMPARE(rig.card->Frequency(), 98.25);
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - 98.25 MHz"));
        QCOMPARE(rig.button(5)->LedColor(), dim(rig.w->Settings.ColorFavNotAssButton));
        QCOMPARE(rig.button(5)->toolTip(), QString());
        for (const char *menu : {"tmPresets", "msPresets", "Presets"}) {
            QStringList digits;
            for (const QString &n : rig.menuNames(menu))
                digits << n.mid(1);
            QCOMPARE(digits, QStringList({"09", "25"}));
        }
        QVERIFY(!rig.action("msClear")->isEnabled());
        // The list shows the count, then one line per stored preset with band, frequency to three
        // decimals, STR or MON, and name.
        QCOMPARE(rig.item("PresetsList"), QString("=== Stored stations: 2 ===\n"
                                                  "  FM 101.300 MHz (STR) - Nine\n"
                                                  "  FM 100.000 MHz (MON) - TwentyFive"));
        // Clearing a preset that has no menu items removes nothing.
        rig.w->ClearPreset(42);
        QCOMPARE(rig.menuNames("msPresets").size(), 2);
    }

    void clearingDimsTheColumnOfTheShownRow()
    {
        PresetRig rig;
        // Preset 15 is column 5 of row 2. Selecting 25 next shows row 3, where column 5 is preset
        // 25.
        rig.storeFM(15, 95.5, "Fifteen");
        rig.w->RebuildPresetMenus();
        rig.w->SelectPreset(25, true);  // shows row 3
        QCOMPARE(rig.button(5)->LedColor(), lit(rig.w->Settings.ColorFavAssButtonFM));
        rig.w->ClearPreset(15);
        // Clearing 15 while row 3 is shown sets button 5 to the empty look, while the table keeps
        // 25 stored and current.
        QCOMPARE(rig.button(5)->LedColor(), dim(rig.w->Settings.ColorFavNotAssButton));
        QCOMPARE(rig.button(5)->toolTip(), QString());
        QVERIFY(rig.w->PresetTable[25].Stored);
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 25);
    }

    void renameKeepsCaptionAndPresetsList()
    {
        PresetRig rig;
        // f25 makes preset 25 current, which msRename acts on. The list is read before the rename
        // for the comparison below.
        rig.action("f25")->trigger();
        const QString list = rig.item("PresetsList");
        rig.dialogs.askName = " Twenty-five FM ";
        rig.dialogs.askStereo = true;
        rig.action("msRename")->trigger();
        // The prompt is prefilled with the old name. The new name is trimmed and the stereo flag
        // taken from the prompt.
        QCOMPARE(rig.dialogs.askedName, QString("TwentyFive"));
        const tPreset &p = rig.w->PresetTable[25];
        QCOMPARE(p.Name, QString("Twenty-five FM"));
        QVERIFY(p.Stereo);
        QCOMPARE(rig.label("Station"), QString("Twenty-five FM"));
        QCOMPARE(rig.button(5)->toolTip(), QString("Twenty-five FM (100 MHz)"));
        // After a rename, all three menu captions are the bare name, without the frequency prefix.
        for (const char *name : {"f25", "m25", "p25"})
            QCOMPARE(rig.action(QLatin1String(name))->text(), QString("Twenty-five FM"));
        // The title and PresetsList keep the old name.
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - TwentyFive (100 MHz)"));
        QCOMPARE(rig.item("PresetsList"), list);
        // Without a current preset Rename and Clear do nothing.
        rig.w->TuneTo(bFM, false, 90.0);
        rig.w->Stations_Rename();
        rig.w->Stations_Clear();
        QCOMPARE(rig.dialogs.askCalls, 1);
        QVERIFY(rig.w->PresetTable[25].Stored);
    }

    void clearAllAsksFirst()
    {
        PresetRig rig;
        rig.w->SelectPreset(9, true);
        // Answers are queued before the trigger, which shows the confirmation box synchronously.
        rig.boxes.queueAnswer(QMessageBox::No);
        rig.action("msClearAll")->trigger();
        QCOMPARE(rig.boxes.shown().size(), 1);
        QCOMPARE(rig.boxes.shown()[0].kind, RecordingMessageBoxes::Confirm);
        QCOMPARE(rig.boxes.shown()[0].text, QString("Are you sure that you want clear all presets?"));
        QVERIFY(rig.w->PresetTable[9].Stored);
        // Busy is back to false after both a No and a Yes answer.
        QVERIFY(!rig.w->Busy);
        rig.boxes.queueAnswer(QMessageBox::Yes);
        rig.w->Stations_ClearAll();
        QVERIFY(!rig.w->Busy);
        // Presets are numbered 1 to 100, and every one of them is cleared.
        for (int i = 1; i <= 100; ++i)
            QVERIFY(!rig.w->PresetTable[i].Stored);
        QVERIFY(rig.menuNames("tmPresets").isEmpty());
        QVERIFY(rig.menuNames("Presets").isEmpty());
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 0);
        // Clear-all keeps the tuning: preset 9 was current at 101.3 MHz, so the title keeps the
        // frequency and drops the name.
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - 101.3 MHz"));
        QCOMPARE(rig.item("PresetsList"), QString("=== Stored stations: none ==="));
        QCOMPARE(rig.button(9)->LedColor(), dim(rig.w->Settings.ColorFavNotAssButton));
        // The caption stays 09 because the row is unchanged.
        QCOMPARE(rig.button(9)->LedCaption(), QString("09"));
    }

    void clearAllBeepsAndAsksYesOrNo()
    {
        PresetRig rig;
        int beeps = 0;
        // The hook captures the local counter by reference.
        setBeeper([&beeps] { ++beeps; });
        rig.boxes.queueAnswer(QMessageBox::No);
        rig.action("pmClearAll")->trigger();
        // The hook is reset before any check, because a failing QCOMPARE returns from the function
        // and the counter would go out of scope.
        resetBeeper();
        QCOMPARE(beeps, 1);
        QCOMPARE(rig.boxes.shown().size(), 1);
        // The box offers exactly Yes and No.
        QCOMPARE(rig.boxes.shown()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
        QVERIFY(rig.w->PresetTable[25].Stored);
        QVERIFY(!rig.w->Busy);
    }

    void buttonPopupActsOnItsButton()
    {
        PresetRig rig;
        rig.w->TuneTo(bFM, false, 98.25);  // preset 5's station
        // btMenuPopup(9) points the popup actions at button 9, so Property opens preset 9 ("Nine")
        // rather than the current station.
        rig.w->btMenuPopup(9);
        QVERIFY(rig.action("pmClear")->isEnabled());
        QVERIFY(rig.action("pmRename")->isEnabled());
        QVERIFY(rig.action("pmProperty")->isEnabled());
        // pmMemory is off while the tuned 98.25 MHz is held by preset 5.
        QVERIFY(!rig.action("pmMemory")->isEnabled());
        rig.action("pmProperty")->trigger();
        QCOMPARE(rig.dialogs.propertyCalls, 1);
        QCOMPARE(rig.dialogs.propertyPreset.Name, QString("Nine"));

        rig.w->TuneTo(bFM, false, 91.7);
        rig.w->btMenuPopup(3);
        QVERIFY(!rig.action("pmClear")->isEnabled());
        QVERIFY(rig.action("pmMemory")->isEnabled());
        QVERIFY(rig.action("pmClearAll")->isEnabled());
        rig.dialogs.askName = "Three";
        // pmMemory stores the tuned 91.7 MHz into the popup's button 3 after the prompt.
        rig.action("pmMemory")->trigger();
        QVERIFY(rig.w->PresetTable[3].Stored);
        QCOMPARE(rig.w->PresetTable[3].Frequency, 91.7);
        // The popup is opened again so that pmClear is enabled for preset 3, which is now stored.
        rig.w->btMenuPopup(3);
        rig.action("pmClear")->trigger();
        QVERIFY(!rig.w->PresetTable[3].Stored);
    }

    void scanningStopsButtonsButNotMenus()
    {
        PresetRig rig;
        // With Scanning set, the button click, Stations_Memory and ClearAllPresets are all
        // refused.
        rig.w->Scanning = true;
        rig.w->btRadioClick(5);
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 0);
        rig.w->Stations_Memory();
        QVERIFY(!rig.w->GetMemArmed());
        rig.w->ClearAllPresets();
        QVERIFY(rig.w->PresetTable[5].Stored);
        // A menu entry still selects while Scanning is set.
        rig.action("m05")->trigger();
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 5);
    }

    void amPresetOnAnFMCard()
    {
        PresetRig rig;
        rig.storeAM(4, 0.693, "Talk");
        rig.w->RebuildPresetMenus();
        rig.w->ShowPresetRow(1);
        // On this card the AM preset's entry is disabled and the FM one enabled.
        QVERIFY(!rig.action("m04")->isEnabled());
        QVERIFY(rig.action("m05")->isEnabled());
        rig.w->Stations_Memory();
        QVERIFY(rig.w->GetMemArmed());
        // An armed click on an AM preset returns early: no prompt, the preset keeps its name, and
        // MEM stays armed.
        rig.w->btRadioClick(4);
        QVERIFY(rig.w->GetMemArmed());  // left armed
        QCOMPARE(rig.dialogs.askCalls, 0);
        QCOMPARE(rig.w->PresetTable[4].Name, QString("Talk"));
        // With the Japanese band set, FM presets above 91 MHz cannot be tuned.
        rig.w->Settings.JapaneseFM = true;
        // EnablePresetMenuItems checks each entry against the band again. Preset 5 at 98.25 MHz
        // becomes disabled.
        rig.w->EnablePresetMenuItems();
        QVERIFY(!rig.action("f05")->isEnabled());
        rig.storeFM(6, 82.5, "Tokyo");
        rig.w->RebuildPresetMenus();
        // The Japanese setting is checked during the rebuild too: preset 6 at 82.5 MHz is enabled
        // and preset 25 at 100 MHz is not.
        QVERIFY(rig.action("p06")->isEnabled());
        QVERIFY(!rig.action("p25")->isEnabled());
    }

    void amPresetOnAnAMRadio()
    {
        // The model is mRadioMan with a pty. The pty must report ok before any step uses it.
        MainRig rig(mRadioMan, false, 6);
        QVERIFY2(rig.pty->ok(), qPrintable(rig.pty->error()));
        rig.open();
        rig.storeAM(14, 0.693, "Talk");
        rig.storeFM(15, 98.25, "Music");
        rig.w->RebuildPresetMenus();
        rig.w->TuneTo(bFM, false, 95.0);
        rig.action("f14")->trigger();
        // service() runs before the pty's band and frequency are read.
        rig.pty->service();
        QVERIFY(rig.pty->onAM());
        // 0.693 MHz reaches the pty as 693,000 Hz and appears on the display as 693 kHz, padded to
        // six characters.
        QCOMPARE(rig.pty->frequencyHz(), 693000);
        QCOMPARE(rig.digits(), QString("   693"));
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - Talk (693 kHz)"));
        // The Frequency item is in MHz even for AM, with three decimals: 0.693.
        QCOMPARE(rig.item("Frequency"), QString("0.693"));
        QCOMPARE(rig.item("Band"), QString("AM"));
        QCOMPARE(rig.item("Stereo"), QString("OFF"));
        QCOMPARE(rig.label("AM_FM"), QString("AM"));
        // Preset 14 is row 2, column 4, so selecting it moves the buttons to row 2.
        QCOMPARE(int(rig.w->PresetRow), 2);
        QCOMPARE(rig.button(4)->LedColor(), lit(rig.w->Settings.ColorFavAssButtonAM));
        // AM captions are zero-padded to three digits before the ',' and use kHz: 000,693.
        QCOMPARE(rig.action("m14")->text(), QString("000,693 KHz AM Talk"));
        QTest::mouseClick(rig.button(5), Qt::LeftButton);
        QCOMPARE(rig.card->Band(), bFM);
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - Music (98.25 MHz)"));
        // Selecting preset 15 (column 5 of row 2) switches the card to FM and dims button 4 in the
        // AM colour.
        QCOMPARE(rig.button(4)->LedColor(), dim(rig.w->Settings.ColorFavAssButtonAM));
    }

    void stereoPresetOnASwitchableCard()
    {
        // The mAztech model is used here.
        MainRig rig(mAztech);
        rig.open();
        rig.storeFM(2, 100.0, "Stereo one", true);
        rig.storeFM(3, 98.25, "Mono one", false);
        rig.w->SelectPreset(2, true);
        // A stereo preset turns on the window's StereoOn, the card's stereo and the checked
        // msStereo.
        QVERIFY(rig.w->StereoOn);
        QVERIFY(rig.card->Stereo());
        QCOMPARE(rig.dde.Log().count("Stereo=ON"), 2);
        QVERIFY(rig.action("msStereo")->isChecked());
        rig.w->SelectPreset(3, true);
        // A mono preset turns stereo off again and publishes "OFF".
        QVERIFY(!rig.w->StereoOn);
        QCOMPARE(rig.item("Stereo"), QString("OFF"));
    }

    // MEM, name prompt, store; then CLR and clear; on both bands and in both
    // locales, with the LEDs, the menus and the texts following.
    void storeAndClearOnBothBandsAndLocales_data()
    {
        // Expected texts are written for '.' and converted by local() when the separator is ','.
        // For AM, 0.9 MHz appears as 900 kHz, 000,900 and 0.900.
        QTest::addColumn<char>("sep");
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("f");
        QTest::addColumn<QString>("item");      // menu caption, for "."
        QTest::addColumn<QString>("plain");     // frequency text, for "."
        QTest::addColumn<QString>("list");      // PresetsList line, for "."
        for (char sep : {'.', ','}) {
            QTest::addRow("FM '%c'", sep) << sep << int(bFM) << 104.6 << "104.600 MHz FM Seven" << "104.6 MHz"
                                          << "> FM 104.600 MHz (STR) - Seven";
            QTest::addRow("AM '%c'", sep) << sep << int(bAM) << 0.9 << "000,900 KHz AM Seven" << "900 kHz"
                                          << "> AM 000,900 kHz (MON) - Seven";
        }
    }
    void storeAndClearOnBothBandsAndLocales()
    {
        QFETCH(char, sep);
        QFETCH(int, band);
        QFETCH(double, f);
        QFETCH(QString, item);
        QFETCH(QString, plain);
        QFETCH(QString, list);
        // The thousands separator is "." where the decimal one is ",".
        auto local = [sep](QString s) {
            if (sep == ',')
                s.replace('.', '#').replace(',', '.').replace('#', ',');
            return s;
        };
        // The regional settings apply until the end of the test, and cleanup() resets them again.
        ScopedRegional r(separator(sep));
        MainRig rig(mRadioMan, false, 6);
        QVERIFY2(rig.pty->ok(), qPrintable(rig.pty->error()));
        rig.open();
        const tBand b = tBand(band);
        // The lit colour expected on button 7 depends on the band.
        const uint8_t bandLed = b == bFM ? rig.w->Settings.ColorFavAssButtonFM : rig.w->Settings.ColorFavAssButtonAM;
        rig.w->TuneTo(b, false, f);
        rig.dde.ClearLog();

        QTest::mouseClick(rig.find<QToolButton>("btMem"), Qt::LeftButton);
        QVERIFY(rig.w->GetMemArmed());
        QCOMPARE(rig.find<TLedSpeedButton>("btMem")->LedColor(), LedLitColor(rig.w->Settings.ColorGenericButton));
        rig.dialogs.askName = "  Seven ";
        rig.dialogs.askStereo = true;
        QTest::mouseClick(rig.button(7), Qt::LeftButton);
        QCOMPARE(rig.dialogs.askedBand, b);
        QVERIFY(!rig.w->GetMemArmed());
        QCOMPARE(rig.find<TLedSpeedButton>("btMem")->LedColor(), LedUnlitColor(rig.w->Settings.ColorGenericButton));
        const tPreset &p = rig.w->PresetTable[7];
        QVERIFY(p.Stored);
        QCOMPARE(p.Name, QString("Seven"));
        QCOMPARE(p.Band, b);
        QCOMPARE(p.Frequency, f);
        QCOMPARE(p.Stereo, b == bFM);  // AM presets are never forced to stereo
        const QString text = "Seven (" + local(plain) + ")";
        QCOMPARE(rig.w->windowTitle(), "Kelvano - " + text);
        QCOMPARE(rig.w->GetTrayHint(), text);
        QCOMPARE(rig.label("Station"), QString("Seven"));
        QCOMPARE(rig.label("StationNum"), QString("7"));
        QCOMPARE(rig.item("Preset"), QString("7"));
        QCOMPARE(rig.item("Band"), QString(b == bFM ? "FM" : "AM"));
        // FM drops trailing zeros (104.6), while AM keeps three decimals in MHz (0.900).
        QCOMPARE(rig.item("Frequency"), local(b == bFM ? "104.6" : "0.900"));
        QCOMPARE(rig.button(7)->LedColor(), LedLitColor(bandLed));
        QCOMPARE(rig.button(7)->toolTip(), text);
        for (const char *letter : {"f", "m", "p"}) {
            QAction *a = rig.action(letter + QString("07"));
            QVERIFY2(a, letter);
            QCOMPARE(a->text(), local(item));
            QVERIFY(a->isChecked());
            QCOMPARE(a->property("ImageIndex").toInt(), b == bFM ? 1 : 0);
        }
        for (const char *name : {"msMemory", "tmMemory", "pmMemory"})
            QVERIFY2(!rig.action(QLatin1String(name))->isEnabled(), name);
        QVERIFY(rig.action("tmClear")->isEnabled());
        // The list was built before preset 7 became the current one.
        QCOMPARE(rig.item("PresetsList"), "=== Stored stations: 1 ===\n  " + local(list.mid(2)));
        rig.w->BuildPresetsListItem();
        // Rebuilding now marks the current preset with "> ".
        QCOMPARE(rig.item("PresetsList"), "=== Stored stations: 1 ===\n" + local(list));

        QTest::mouseClick(rig.find<QToolButton>("btClr"), Qt::LeftButton);
        QVERIFY(rig.w->GetClrArmed());
        QCOMPARE(rig.find<TLedSpeedButton>("btClr")->LedColor(), LedLitColor(rig.w->Settings.ColorGenericButton));
        QTest::mouseClick(rig.button(7), Qt::LeftButton);
        QVERIFY(!rig.w->GetClrArmed());
        QCOMPARE(rig.find<TLedSpeedButton>("btClr")->LedColor(), LedUnlitColor(rig.w->Settings.ColorGenericButton));
        QVERIFY(!rig.w->PresetTable[7].Stored);
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 0);
        // Clearing keeps the card on the same frequency. The title and tray show only the
        // frequency text.
        QCOMPARE(rig.card->Frequency(), f);
        QCOMPARE(rig.w->windowTitle(), "Kelvano - " + local(plain));
        QCOMPARE(rig.w->GetTrayHint(), local(plain));
        QCOMPARE(rig.label("StationNum"), QString("??"));
        QCOMPARE(rig.button(7)->LedColor(), dim(rig.w->Settings.ColorFavNotAssButton));
        QCOMPARE(rig.button(7)->toolTip(), QString());
        for (const char *menu : {"tmPresets", "msPresets", "Presets"})
            QVERIFY2(rig.menuNames(menu).isEmpty(), menu);
        QVERIFY(!rig.action("tmClear")->isEnabled());
        // With nothing stored, pmMemory is enabled again for the tuned station.
        QVERIFY(rig.action("pmMemory")->isEnabled());
        QCOMPARE(rig.item("PresetsList"), QString("=== Stored stations: none ==="));
    }

    // A preset the card cannot tune as it is: the lower end of a band.
    void selectPresetOutsideItsBand_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("f");
        QTest::addColumn<QString>("caption");
        // Out-of-range presets tune the lower end of their band instead: 520 kHz for AM, 87 MHz
        // for FM, and 76 MHz with the Japanese band set.
        QTest::addRow("AM below") << false << int(bAM) << 0.4 << "Kelvano - 520 kHz";
        QTest::addRow("AM above") << false << int(bAM) << 1.8 << "Kelvano - 520 kHz";
        QTest::addRow("FM above") << false << int(bFM) << 110.0 << "Kelvano - 87 MHz";
        QTest::addRow("FM below") << false << int(bFM) << 80.0 << "Kelvano - 87 MHz";
        QTest::addRow("FM above the Japanese band") << true << int(bFM) << 95.0 << "Kelvano - 76 MHz";
    }
    void selectPresetOutsideItsBand()
    {
        QFETCH(bool, japanese);
        QFETCH(int, band);
        QFETCH(double, f);
        MainRig rig(mRadioMan, japanese, 6);
        QVERIFY2(rig.pty->ok(), qPrintable(rig.pty->error()));
        rig.open();
        // Preset 33 is written straight into the table with the free ::StorePreset, without going
        // through the window's own store.
        tPreset &p = rig.w->PresetTable[33];
        ::StorePreset(p, "Odd", f, tBand(band), false);
        // The card starts on the other band, so the switch to the preset's band can be seen.
        rig.w->TuneTo(band == bFM ? bAM : bFM, false, band == bFM ? 1.0 : 88.0);
        rig.w->SelectPreset(33, true);
        QCOMPARE(rig.item("Preset"), QString("33"));
        QCOMPARE(int(rig.card->Band()), band);
        QTEST(rig.w->windowTitle(), "caption");
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 0);
        QCOMPARE(rig.label("StationNum"), QString("??"));
        QCOMPARE(p.Frequency, f);  // the preset itself is left as it is
    }

    void renameAnotherPresetShowsItsHintOnly()
    {
        PresetRig rig;
        rig.w->SelectPreset(5, true);
        // Preset 5 is current and the popup targets button 9, so the rename acts on 9 alone.
        rig.w->btMenuPopup(9);
        setHintHidden(rig, 9);
        rig.dialogs.askName = "Nueve";
        rig.dialogs.askStereo = false;
        rig.action("pmRename")->trigger();
        QCOMPARE(rig.dialogs.askedName, QString("Nine"));
        QCOMPARE(rig.w->PresetTable[9].Name, QString("Nueve"));
        QVERIFY(!rig.w->PresetTable[9].Stereo);
        // The hint is shown again with its old text; caption and tray stay.
        QCOMPARE(rig.button(9)->property("ShowHint").toBool(), true);
        QCOMPARE(rig.button(9)->toolTip(), QString("Nine (101.3 MHz)"));
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - Five (98.25 MHz)"));
        QCOMPARE(rig.label("Station"), QString("Five"));
        QCOMPARE(rig.action("f09")->text(), QString("Nueve"));
        // Stereo was false in the prompt, so the icon index is 0.
        QCOMPARE(rig.action("p09")->property("ImageIndex").toInt(), 0);
        // Cancel renames nothing.
        rig.dialogs.askOk = false;
        // With the prompt cancelled, the name stays "Nueve".
        rig.w->RenamePreset(9);
        QCOMPARE(rig.w->PresetTable[9].Name, QString("Nueve"));
        // An AM preset stays mono whatever the prompt says.
        rig.storeAM(4, 0.693, "Talk");
        rig.dialogs.askOk = true;
        rig.dialogs.askName = "Talk two";
        rig.dialogs.askStereo = true;
        // The prompt gets the AM band, and the stored preset stays mono even though the prompt
        // answered stereo.
        rig.w->RenamePreset(4);
        QCOMPARE(rig.dialogs.askedBand, bAM);
        QCOMPARE(rig.w->PresetTable[4].Name, QString("Talk two"));
        QVERIFY(!rig.w->PresetTable[4].Stereo);
    }

    void storingBeforeAHigherPresetRebuildsWithEveryItemEnabled()
    {
        PresetRig rig;
        rig.storeAM(40, 0.693, "Talk");
        rig.w->RebuildPresetMenus();
        // After a rebuild on this FM-only card, AM preset 40's entry is disabled.
        QVERIFY(!rig.action("m40")->isEnabled());
        rig.w->TuneTo(bFM, false, 91.7);
        // Storing 7 below the higher presets rebuilds the menus in order. Every entry is enabled
        // then, including AM preset 40.
        rig.w->StorePreset(7, "Seven", false);
        QCOMPARE(rig.menuNames("tmPresets"), QStringList({"f05", "f07", "f09", "f25", "f40"}));
        QVERIFY(rig.action("m40")->isEnabled());  // the rebuild does not check the band
        // Appending leaves the other items as they are.
        rig.w->RebuildPresetMenus();
        rig.w->TuneTo(bFM, false, 92.1);
        // Storing 41 past the highest preset only appends, so m40 keeps the disabled state from
        // the rebuild just before it.
        rig.w->StorePreset(41, "FortyOne", false);
        QVERIFY(!rig.action("m40")->isEnabled());
        QCOMPARE(rig.menuNames("Presets").last(), QString("p41"));
    }

    void clearAllKeepsTheRowAndTheCaptions()
    {
        PresetRig rig;
        // Preset 25 being selected shows row 3.
        rig.w->SelectPreset(25, true);
        QCOMPARE(int(rig.w->PresetRow), 3);
        rig.boxes.queueAnswer(QMessageBox::Yes);
        rig.action("tmClearAll")->trigger();
        // Clear-all keeps row 3 and its captions 21 to 30. Button 5 switches to the empty look
        // with no hint, and the card stays at 100 MHz.
        QCOMPARE(int(rig.w->PresetRow), 3);
        QCOMPARE(rig.button(1)->LedCaption(), QString("21"));
        QCOMPARE(rig.button(5)->LedCaption(), QString("25"));
        QCOMPARE(rig.button(5)->LedColor(), dim(rig.w->Settings.ColorFavNotAssButton));
        QCOMPARE(rig.button(5)->property("ShowHint").toBool(), false);
        QCOMPARE(rig.card->Frequency(), 100.0);
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - 100 MHz"));
        QVERIFY(!rig.action("msClear")->isEnabled());
    }

    void tuningAwayReleasesThePreset()
    {
        PresetRig rig;
        // p05 makes preset 5 current.
        rig.action("p05")->trigger();
        QCOMPARE(rig.button(5)->LedColor(), lit(rig.w->Settings.ColorFavAssButtonFM));
        rig.w->TuneTo(bFM, false, 95.5);
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 0);
        QVERIFY(!rig.w->PresetTable[5].Current);
        QCOMPARE(rig.button(5)->LedColor(), dim(rig.w->Settings.ColorFavAssButtonFM));
        for (const char *name : {"f05", "m05", "p05"})
            QVERIFY2(!rig.action(QLatin1String(name))->isChecked(), name);
        QVERIFY(!rig.action("msClear")->isEnabled());
        QCOMPARE(rig.label("Station"), QString());
        QCOMPARE(rig.label("StationNum"), QString("??"));
        QCOMPARE(rig.w->GetTrayHint(), QString("95.5 MHz"));
        // Tuning back onto it by frequency makes it current again.
        rig.w->Actions_TuneNext();  // 95.525
        // TuneTo matches the frequency against the stored presets, and 98.25 MHz makes preset 5
        // current again.
        rig.w->TuneTo(bFM, false, 98.25);
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 5);
        QCOMPARE(rig.button(5)->LedColor(), lit(rig.w->Settings.ColorFavAssButtonFM));
        QVERIFY(rig.action("f05")->isChecked());
        QCOMPARE(rig.w->GetTrayHint(), QString("Five (98.25 MHz)"));
    }

    void scanningStopsThePopupsAndTheModes()
    {
        PresetRig rig;
        rig.w->SelectPreset(5, true);
        rig.w->btMenuPopup(9);
        // Scanning is set after the popup has targeted button 9, so the popup actions below have a
        // target.
        rig.w->Scanning = true;
        rig.dialogs.askName = "x";
        rig.w->Popup_Memory();
        rig.w->Popup_Rename();
        rig.w->Popup_Clear();
        rig.w->ShowProperty();
        rig.w->Stations_Rename();
        rig.w->Stations_Clear();
        rig.w->btClrClick();
        rig.w->Stations_ClearAll();
        // While scanning, the popup actions, Property, Rename, Clear, CLR and Clear-all open no
        // prompt, dialog or message box, and change nothing.
        QCOMPARE(rig.dialogs.askCalls, 0);
        QCOMPARE(rig.dialogs.propertyCalls, 0);
        QVERIFY(rig.boxes.shown().isEmpty());
        QVERIFY(!rig.w->GetClrArmed());
        QVERIFY(rig.w->PresetTable[5].Stored);
        QVERIFY(rig.w->PresetTable[9].Stored);
        QCOMPARE(rig.w->PresetTable[9].Name, QString("Nine"));
        // The remote roads still store and select.
        rig.w->TuneTo(bFM, false, 93.3);
        // StorePreset is not blocked by Scanning: it stores 93.3 MHz as preset 12 and makes it
        // current.
        rig.w->StorePreset(12, "New station", false);
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 12);
    }

    void commaLocaleTexts()
    {
        ScopedRegional r(separator(','));
        PresetRig rig;
        QTest::mouseClick(rig.button(5), Qt::LeftButton);
        // With ',' as the separator, the title, the Frequency item and the menu caption use
        // "98,25". The FM caption is zero-padded to three digits before the separator: 098,250.
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - Five (98,25 MHz)"));
        QCOMPARE(rig.item("Frequency"), QString("98,25"));
        QCOMPARE(rig.action("m05")->text(), QString("098,250 MHz FM Five"));
        // The digit display shows kHz without a separator, so the locale does not change it.
        QCOMPARE(rig.digits(), QString(" 98250"));
        rig.w->Settings.ShowPresetFB = false;
        // With ShowPresetFB off, RefreshPresetMenuCaptions drops the frequency prefix and leaves
        // only the name.
        rig.w->RefreshPresetMenuCaptions();
        QCOMPARE(rig.action("m05")->text(), QString("Five"));
    }
};

// QTEST_MAIN builds the main() that runs every private slot of TestMainPresets, with init() and
// cleanup() around each.
QTEST_MAIN(TestMainPresets)
#include "tst_MainPresets.moc"
