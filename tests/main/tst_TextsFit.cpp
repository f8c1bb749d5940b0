// Every text of the fixed-size forms fits its control in the screen font
// the forms are laid out for: the main window in every layout of every
// edition, with the longest texts its labels take, the warning dialog with
// its longest texts, and the small dialogs of tuning, presets, start and exit.
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOptionGroupBox>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QDir>
#include <QListWidget>

#include "TestShots.h"
#include "MainWindowTestKit.h"
#include "model/LayoutTemplates.h"
#include "main/PanelColours.h"
#include "model/TuningText.h"
#include "platform/Edition.h"
#include "controls/ScreenFont.h"
#include "dialogs/WarningDialog.h"
#include "remote/Warning.h"
#include "dialogs/AskName.h"
#include "dialogs/JumpTo.h"
#include "dialogs/Property.h"
#include "dialogs/SigStr.h"
#include "dialogs/ExitDialog.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/ToolDialog.h"
#include "dialogs/GiveIODialog.h"
#include "dialogs/AlarmDialog.h"
#include "dialogs/RadioProgramManager.h"
#include "dialogs/EditPresets.h"
#include "dialogs/PresetsList.h"
#include "controls/PresetRowDelegate.h"
#include <QListWidget>
#include "dialogs/Organizer.h"
#include "model/StationArchive.h"
#include "TextFileTestKit.h"
#include <QTemporaryDir>
#include "dialogs/CardProperties.h"
#include "dialogs/FolderChooser.h"
#include "dialogs/SetupDialog.h"

namespace {

// The widest line of a text in a font.
int textWidth(const QFont &font, const QString &text)
{
    // Each line of the text is measured on its own. For "AB\nABCD" the result is the advance of
    // "ABCD", and an empty text gives 0.
    const QFontMetrics fm(font);
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Where a label's text is inked, in the label's coordinates: the glyphs'
// own box for a single line, the lines' box for several or a wrapped text.
// The text a label shows: a rich text without its markup.
QString shownText(const QLabel *label)
{
    // Rich text goes through QTextDocumentFragment, so tags such as <b> are not counted in the
    // width.
    if (label->textFormat() == Qt::RichText)
        return QTextDocumentFragment::fromHtml(label->text()).toPlainText();
    return label->text();
}

// The lines' box comes from laying the text out in contentsRect with the label's alignment and
// wrap flag. A single unwrapped line then takes tightBoundingRect, which is measured from the
// baseline, so it is shifted to the box's left and to its top plus ascent, where the baseline
// lies.
QRect inkOf(const QLabel *label)
{
    const QFontMetrics fm(label->font());
    const int wrap = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
    const QString text = shownText(label);
    const QRect lines = fm.boundingRect(label->contentsRect(), wrap | int(label->alignment()), text);
    if (wrap || text.contains(QLatin1Char('\n')))
        return lines;
    return fm.tightBoundingRect(text).translated(lines.left(), lines.top() + fm.ascent());
}

// Gives one line of report, such as the object name, the quoted text, then "52 px in 48": the
// width needed and the width there is.
QString describe(const QWidget *w, const QString &text, int need, int room)
{
    return QStringLiteral("%1 \"%2\": %3 px in %4").arg(w->objectName(), text).arg(need).arg(room);
}

// The texts below Form, as shown now, that do not fit their controls. A
// control counts when it is shown and lies inside the form's client area;
// a text must fit its control's content width and height, and no label's
// glyphs may run into another label's glyphs or into a button. A form
// checked whole must also be wide enough for its title bar to show the
// whole title.
QStringList misfits(QWidget *Form, QWidget *Client)
{
    QStringList found;
    // A window's title bar is as wide as the window: it must show the whole
    // title.
    if (Form == Client && Form->isWindow() && Form->frameGeometry().width() < TitleRoom(*Form))
        found << describe(Form, Form->windowTitle(), TitleRoom(*Form), Form->frameGeometry().width());
    // The client area is in Client's own coordinates. Each control's rectangle is mapped into
    // these coordinates before any comparison.
    const QRect client = Client->rect();
    std::vector<std::pair<const QWidget *, QRect>> texts;  // in Client's coordinates
    // findChildren searches recursively, so controls nested in groups and panels are checked as
    // well as direct children.
    for (QWidget *w : Client->findChildren<QWidget *>()) {
        // isVisibleTo(Form) drops a control that is hidden itself or under a hidden ancestor, even
        // before the form is shown.
        if (!w->isVisibleTo(Form))
            continue;
        const QRect at(w->mapTo(Client, QPoint(0, 0)), w->size());
        // A control lying wholly outside the client area, for example one parked off the visible
        // part, is not measured.
        if (!client.intersects(at))
            continue;
        // The style's frame width is taken off each side of buttons and edits before their text
        // room is measured.
        const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        // Each branch ends with continue, so a control is measured by the first type that matches
        // and by no later one.
        if (auto *led = qobject_cast<TLedSpeedButton *>(w)) {
            // Pressed, the caption moves one pixel right; it must still keep
            // a pixel clear of the button's edge.
            const QRect caption = led->CaptionRect(true);
            // The right edge is one pixel tighter than the other sides, so a pressed caption must
            // stay a pixel clear of the frame. The need is reported as caption.right() + 1, the
            // caption's end, against the room's end.
            const QRect room = led->rect().adjusted(frame, frame, -frame - 1, -frame);
            if (!caption.isEmpty() && !room.contains(caption))
                found << describe(w, led->LedCaption(), caption.right() + 1, room.right() + 1);
            continue;
        }
        // Labels showing a pixmap or no text are skipped. The room is contentsRect less the margin
        // on every side. The height needed is the number of lines times the line height, so a text
        // with one "\n" needs twice fm.height(). A wrapped label is measured as laid out in that
        // room instead.
        if (auto *label = qobject_cast<QLabel *>(w)) {
            const QString text = shownText(label);
            if (text.isEmpty() || !label->pixmap().isNull())
                continue;
            const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                              -label->margin());
            const QFontMetrics fm(label->font());
            int need = textWidth(label->font(), text);
            int high = (text.count(QLatin1Char('\n')) + 1) * fm.height();
            if (label->wordWrap()) {
                const QRect wrapped = fm.boundingRect(room, Qt::TextWordWrap | int(label->alignment()), text);
                need = wrapped.width();
                high = wrapped.height();
            }
            if (need > room.width() || high > room.height())
                found << describe(w, text, need, room.width()) + QStringLiteral(", %1 px high in %2")
                                                                              .arg(high)
                                                                              .arg(room.height());
            // Each label's inked area is recorded in Client's coordinates, for the overlap check
            // after the loop.
            texts.emplace_back(w, inkOf(label).translated(at.topLeft()));
            continue;
        }
        // The room is the width less both frames, four pixels of Qt's own padding and the text
        // margins. For example, a width of 100 with a frame of 2 and no margins leaves 100 - 4 - 4
        // = 92.
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // Qt keeps two pixels clear on each side inside the frame.
            const QMargins margins = edit->textMargins();
            const int need = textWidth(edit->font(), edit->text());
            const int room = edit->width() - 2 * frame - 4 - margins.left() - margins.right();
            if (need > room)
                found << describe(w, edit->text(), need, room);
            continue;
        }
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // A single '&' marks the mnemonic and is not drawn, so it is removed before measuring.
            const QString text = button->text().remove(QLatin1Char('&'));
            if (text.isEmpty())
                continue;
            const int need = textWidth(button->font(), text);
            const int room = button->width() - 2 * frame;
            if (need > room)
                found << describe(w, text, need, room);
            // A button's whole rectangle is recorded, not just its text, so any label ink that
            // touches a button counts as an overlap.
            texts.emplace_back(w, at);
            continue;
        }
        // The title's place comes from the style's label sub-control, worked out from an option
        // built as the group box would paint it. The title must fit that width and lie inside the
        // group box. Group boxes are not part of the overlap check.
        if (auto *group = qobject_cast<QGroupBox *>(w)) {
            if (group->title().isEmpty())
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                QStyle::SC_GroupBoxLabel, group);
            const int need = textWidth(group->font(), group->title());
            if (need > title.width() || !group->rect().contains(title))
                found << describe(w, group->title(), need, title.width());
        }
    }
    // Every pair of recorded rectangles is compared once, with b always after a, so each overlap
    // is reported only once.
    for (size_t a = 0; a < texts.size(); ++a)
        for (size_t b = a + 1; b < texts.size(); ++b)
            if (texts[a].second.intersects(texts[b].second))
                found << QStringLiteral("%1 overlaps %2")
                             .arg(texts[a].first->objectName(), texts[b].first->objectName());
    return found;
}

}  // namespace

// Each check shows a form, or a part of it, in a given state and fails with the list from misfits,
// so that every text too wide or too tall is named together.
class TestTextsFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // The edition is set back after every row, so a row that changes it leaves the next test
    // unaffected.
    void cleanup() { setEdition(Edition::Full); }

    void mainWindowInEveryLayout_data();
    void mainWindowInEveryLayout();
    void warningDialogWithItsLongestTexts_data();
    void warningDialogWithItsLongestTexts();
    void smallDialogsWithTheirLongestTexts_data();
    void smallDialogsWithTheirLongestTexts();
    void presetsDialogsWithTheirLongestTexts_data();
    void presetsDialogsWithTheirLongestTexts();
    void organizerInEveryEdition_data();
    void organizerInEveryEdition();
    void settingsRadioCardPageInEveryState_data();
    void settingsRadioCardPageInEveryState();
    void cardPropertiesOfEveryModel_data();
    void cardPropertiesOfEveryModel();
    void folderChooser();
};

void TestTextsFit::initTestCase()
{
    // The check for the pixel size ties the measurements to the font the forms are laid out for.
    // With another size, every width compared would be different.
    UseScreenFont();
    QVERIFY2(ScreenFontInstalled(), "the screen font is not installed (Debian package fonts-liberation2)");
    QCOMPARE(QFontInfo(QApplication::font()).pixelSize(), kScreenFontPixelSize);
}

void TestTextsFit::mainWindowInEveryLayout_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("menuHidden");
    // Editions 0 to 2 are cast to Edition. A layout is skipped where that edition does not allow
    // it, and each remaining layout is tried with the menu shown and hidden, in rows named like
    // "ed1 layout 3h".
    for (int ed : {0, 1, 2})
        for (int layout = 0; layout < kLayoutCount; ++layout) {
            if (!IsValidLayout(layout, static_cast<Edition>(ed)))
                continue;
            for (bool hidden : {false, true})
                QTest::addRow("ed%d layout %d%s", ed, layout, hidden ? "h" : "") << ed << layout << hidden;
        }
}

void TestTextsFit::mainWindowInEveryLayout()
{
    QFETCH(int, edition);
    QFETCH(int, layout);
    QFETCH(bool, menuHidden);
    setEdition(static_cast<Edition>(edition));
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    w.show();
    w.Settings.MenuHidden = menuHidden;
    // The menu's visibility is set both in the settings and on the widget, so the layout sees the
    // same state the program would.
    w.menuBar()->setVisible(!menuHidden);
    w.SelectLayout(layout);

    QStringList found;
    // Only the central widget is checked, and Form differs from Client, so the title bar rule is
    // not applied to the main window. Each misfit is prefixed with the state it was found in.
    auto check = [&](const QString &state) {
        for (const QString &m : misfits(&w, w.centralWidget()))
            found << state + QStringLiteral(": ") + m;
    };
    // Both bands with their scales, units and widest steps (1 MHz on FM).
    for (tBand band : {bFM, bAM}) {
        w.ApplyBandScale(band);
        w.Settings.FMStep = 1.0;
        w.Settings.AMStep = 0.05;
        // The widest steps are set after the band scale, and the sliders are then updated so their
        // texts show those steps.
        w.UpdateTuningSliders();
        check(band == bFM ? QStringLiteral("FM") : QStringLiteral("AM"));
    }
    // Every state of the tuned label, and the widest preset number.
    for (int signal = 0; signal <= 3; ++signal) {
        // TunedLabel gives the tuned label's text for each signal level from 0 to 3, and each one
        // is checked in place.
        part<QLabel>(w, "Tuned")->setText(TunedLabel(static_cast<std::uint8_t>(signal), w.Settings.ColorText).Text);
        check(QStringLiteral("signal %1").arg(signal));
    }
    rig.storeFM(kPresetCount, 100.0, QStringLiteral("Last"));
    w.SelectPreset(kPresetCount, false);
    check(QStringLiteral("preset %1").arg(kPresetCount));
    // The activity label over the band.
    part<QLabel>(w, "DDEActivity")->show();
    check(QStringLiteral("DDE activity"));
    // The notices that stand in for the volume and recorder controls
    // without a sound card.
    for (const char *name : {"VcDisabled", "RcDisabled"})
        if (QWidget *notice = rig.find<QWidget>(QLatin1String(name))) {
            // A notice is shown alone among its siblings, as it would be in place of the controls.
            // A layout that has no such notice gets null from find, and that name is skipped.
            for (QWidget *sibling : notice->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                sibling->setVisible(sibling == notice);
            check(QLatin1String(name));
        }

    // The same misfit can be found in several states, so repeats are dropped before reporting.
    found.removeDuplicates();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestTextsFit::warningDialogWithItsLongestTexts_data()
{
    QTest::addColumn<QString>("errType");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("message");
    // The three sources, each with the longest error texts of the macro
    // language.
    const struct {
        const char *type;
        const char *where;
    } sources[] = {
        {"DDE", "There was an error executing a DDE command"},
        {"DDE", "There was an error executing a Macro DDE command"},
        {"CMD", "There was an error executing the command line"},
    };
    // Three sources times four messages gives twelve rows.
    const QString messages[] = {ErrMsg::PresetRange, ErrMsg::UnknownDigitsStyle, ErrMsg::SleepRange,
                                ErrMsg::UnknownLayout};
    for (const auto &source : sources)
        for (const QString &message : messages)
            QTest::addRow("%s / %s", source.where, qPrintable(message))
                << QString::fromLatin1(source.type) << QString::fromLatin1(source.where) << message;
}

void TestTextsFit::warningDialogWithItsLongestTexts()
{
    QFETCH(QString, errType);
    QFETCH(QString, where);
    QFETCH(QString, message);
    tdWarning dialog;
    tWarningContent content;
    content.ErrType = errType;
    content.Where = where;
    content.Command = QStringLiteral("The command was SCNSTEREO:FUCHSIA");
    content.ErrMsg = message;
    dialog.SetContent(content);
    dialog.show();
    // The dialog is both form and client, so its title must fit the window's width too.
    const QStringList found = misfits(&dialog, &dialog);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestTextsFit::smallDialogsWithTheirLongestTexts_data()
{
    QTest::addColumn<QString>("form");
    for (const char *form : {"JumpTo FM", "JumpTo AM", "JumpTo Japanese FM", "SigStr", "AskName FM",
                             "AskName AM", "Property FM", "Property AM", "Exit", "Exit serial", "GiveIO", "Alarm",
                             "Sleep", "About", "About Quarno", "About Vesk"})
        QTest::newRow(form) << QString::fromLatin1(form);
    QTest::newRow("RPManager") << QStringLiteral("RPManager");
}

void TestTextsFit::smallDialogsWithTheirLongestTexts()
{
    QFETCH(QString, form);
    // The widest name a preset can hold: 40 capitals.
    const QString longestName(kPresetNameMax, QLatin1Char('W'));
    std::unique_ptr<QDialog> dialog;
    if (form.startsWith(QLatin1String("JumpTo"))) {
        tJumpToCard card;
        card.HasAM = true;
        if (form.endsWith(QLatin1String("AM"))) {
            card.Band = bAM;
            // 1.729 and 107.975 carry the most digits for AM and FM. The Japanese row narrows FM
            // to 76 to 91 MHz and takes 87.975 inside it.
            card.Frequency = 1.729;
        } else {
            card.FMStep = 0.025;
            card.Frequency = 107.975;
            if (form.contains(QLatin1String("Japanese"))) {
                card.FMMin = 76.0;
                card.FMMax = 91.0;
                card.Frequency = 87.975;
            }
        }
        dialog = std::make_unique<tdJumpTo>(card);
    } else if (form == QLatin1String("SigStr")) {
        dialog = std::make_unique<tdSigStr>();
    } else if (form.startsWith(QLatin1String("AskName"))) {
        auto ask = std::make_unique<tdAskName>();
        SetAskNameBand(*ask, form.endsWith(QLatin1String("AM")) ? bAM : bFM);
        // The edit scrolls a long name; a usual one shows whole.
        ask->SetStationName(QStringLiteral("Evening Jazz 24"));
        dialog = std::move(ask);
    } else if (form.startsWith(QLatin1String("Property"))) {
        auto property = std::make_unique<tdProperty>();
        tPreset preset;
        StorePreset(preset, longestName, form.endsWith(QLatin1String("AM")) ? 1.729 : 107.975,
                    form.endsWith(QLatin1String("AM")) ? bAM : bFM, true);
        FillPresetProperty(*property, preset);
        dialog = std::move(property);
    } else if (form == QLatin1String("Alarm")) {
        // Every preset stored under the widest name; 100 is listed as "00".
        static tPresetsP presets;
        for (int n = 1; n <= kPresetCount; ++n)
            StorePreset(presets[n], longestName, 107.975, bFM, true);
        tAlarmChoices choices;
        choices.Presets = &presets;
        auto alarm = std::make_unique<tdAlarm>(choices);
        alarm->SetHour(23);
        alarm->SetMinute(59);
        alarm->SetPreset(100);
        dialog = std::move(alarm);
    } else if (form == QLatin1String("RPManager")) {
        // Every preset stored under the widest name, a slot of the widest
        // description selected.
        static tPresetsP presets;
        static tRadioProgs programs;
        for (int n = 1; n <= kPresetCount; ++n)
            StorePreset(presets[n], longestName, 107.975, bFM, true);
        ClearRadioPrograms(programs);
        programs[100].Description = QString(25, QLatin1Char('W'));
        programs[100].Station = 100;
        programs[100].Days = QStringLiteral("SMTWTFS");
        tRPManagerHost host;
        host.Programs = &programs;
        host.Presets = &presets;
        auto manager = std::make_unique<tdRPManager>(host);
        // Row 99 is the hundredth row of the grid.
        manager->Grid()->setCurrentCell(99, 0);
        dialog = std::move(manager);
    } else if (form == QLatin1String("Sleep")) {
        auto snooze = std::make_unique<tdSnooze>();
        snooze->SetMinutes(120);
        dialog = std::move(snooze);
    } else if (form.startsWith(QLatin1String("Exit"))) {
        dialog = std::make_unique<tdExit>(nullptr, form.endsWith(QLatin1String("serial")));
    } else if (form.startsWith(QLatin1String("About"))) {
        // The name's ending chooses the edition, and any other About row gets the full edition.
        const Edition ed = form.endsWith(QLatin1String("Vesk"))     ? Edition::Small
                           : form.endsWith(QLatin1String("Quarno")) ? Edition::Middle
                                                                    : Edition::Full;
        dialog = std::make_unique<tdAbout>(nullptr, ed);
    } else {
        // Every name not matched above ends here, and of the rows added only "GiveIO" does.
        dialog = std::make_unique<tdGiveIO>();
    }
    dialog->show();
    // Waiting until the window is exposed lets the layout settle before any geometry is read.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QStringList found = misfits(dialog.get(), dialog.get());
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestTextsFit::presetsDialogsWithTheirLongestTexts_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("form");
    for (int ed : {0, 1, 2})
        for (const char *form : {"PresetsList", "EditPresets FM", "EditPresets AM"})
            QTest::addRow("ed%d %s", ed, form) << ed << QString::fromLatin1(form);
}

void TestTextsFit::presetsDialogsWithTheirLongestTexts()
{
    QFETCH(int, edition);
    QFETCH(QString, form);
    setEdition(static_cast<Edition>(edition));
    MainRig rig;
    // Every preset stored; the widest frequency texts of both bands.
    tPresetsP presets;
    const bool am = form.endsWith(QLatin1String("AM"));
    for (int n = 1; n <= kPresetCount; ++n)
        StorePreset(presets[n], QString(kPresetNameMax, QLatin1Char('W')), am ? 1.729 : 107.975, am ? bAM : bFM,
                    true);
    std::unique_ptr<QDialog> dialog;
    QListWidget *list = nullptr;
    if (form == QLatin1String("PresetsList")) {
        auto d = std::make_unique<tdPresetsList>(presets, 100);
        list = d->Presets();
        dialog = std::move(d);
    } else {
        tEditPresetsSetup setup;
        setup.CurrentPreset = 100;
        auto d = std::make_unique<tdEditPresets>(presets, *rig.card, setup);
        d->StepSlider()->setValue(d->StepSlider()->maximum());  // the widest step text
        list = d->Presets();
        dialog = std::move(d);
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QStringList found = misfits(dialog.get(), dialog.get());
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    if (form.startsWith(QLatin1String("EditPresets"))) {
        // The step's spin buttons lie whole inside their control, and "kHz"
        // keeps clear of the step slider.
        auto *spin = dialog->findChild<QWidget *>(QStringLiteral("btSpinStep"));
        QVERIFY(spin);
        for (QWidget *b : spin->findChildren<QWidget *>())
            QVERIFY2(spin->rect().contains(b->geometry()),
                     qPrintable(QStringLiteral("%1 wide in %2").arg(b->width()).arg(spin->width())));
        auto *unit = dialog->findChild<QLabel *>(QStringLiteral("LStep"));
        auto *slider = dialog->findChild<QWidget *>(QStringLiteral("StepSlider"));
        QVERIFY(unit && slider);
        // The unit's ink ends at the right edge of its inked area, mapped into dialog coordinates.
        // At least five pixels must lie between it and the slider's left edge.
        const int inkEnd = unit->mapTo(dialog.get(), inkOf(unit).topRight()).x();
        const int sliderStart = slider->mapTo(dialog.get(), QPoint(0, 0)).x();
        QVERIFY2(sliderStart - inkEnd > 4, qPrintable(QStringLiteral("%1 .. %2").arg(inkEnd).arg(sliderStart)));
    }
    // The frequency and band columns of a line hold their widest texts.
    auto *painter = qobject_cast<TPresetRowDelegate *>(list->itemDelegate());
    QVERIFY(painter);
    const QFontMetrics fm(list->font());
    for (const char *text : {"107.975", "001.729", "1729"})
        QVERIFY2(fm.horizontalAdvance(QLatin1String(text)) < painter->S(85) - painter->S(40), text);
    QVERIFY(fm.horizontalAdvance(QStringLiteral("FM")) < painter->S(108) - painter->S(85));
    QVERIFY(fm.horizontalAdvance(QStringLiteral("00")) < painter->S(33) - painter->S(15));
    QVERIFY(fm.height() + painter->S(2) <= list->visualItemRect(list->item(0)).height());
}

void TestTextsFit::organizerInEveryEdition_data()
{
    QTest::addColumn<int>("edition");
    for (int ed : {0, 1, 2})
        QTest::addRow("ed%d", ed) << ed;
}

void TestTextsFit::organizerInEveryEdition()
{
    QFETCH(int, edition);
    setEdition(static_cast<Edition>(edition));
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    // Every preset stored, stations of both bands with the widest digits.
    for (int n = 1; n <= kPresetCount; ++n)
        rig.storeFM(n, 100.0 + n * 0.025, QString(kPresetNameMax, QLatin1Char('W')));
    QTemporaryDir dir;
    // The archive file written here has three rows. One has a 60-character name, one is an AM
    // station at 001.729, and one is named "Folder".
    QVERIFY(textfiletest::WriteBytes(StationArchivePath(dir.path()),
                                     "[Archive]\r\nRows=3\r\nRow1=2 1 0 M 107.975 " + QByteArray(60, 'W') +
                                         "\r\nRow2=2 2 0 K 001.729 AM\r\nRow3=1 3 0 X 000.000 Folder\r\n"));
    tOrganizerContext c;
    c.Card = &w.RadioCard();
    c.PresetTable = &w.PresetTable;
    c.CurrentPreset = &w.Settings.CurrentPreset;
    c.FMStep = 1.0;  // the widest steps
    c.AMStep = 0.05;
    // The organizer gets its own copy of the steps and slider range, so these widest values hold
    // regardless of the window's settings.
    c.StepSliderMaximum = 40;
    c.ArchivePath = StationArchivePath(dir.path());
    c.Boxes = &rig.boxes;
    tdOrganizer d(c);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.RootNode()->setExpanded(true);
    QStringList found;
    auto check = [&](const QString &state) {
        for (const QString &m : misfits(&d, &d))
            found << state + QStringLiteral(": ") + m;
        // Every control lies inside the dialog and inside its group.
        for (QWidget *child : d.findChildren<QWidget *>()) {
            // The tree's own parts (its viewport, header, bars and editor)
            // are the view's business.
            bool inTree = false;
            // Walking up a control's ancestors finds whether it lies anywhere inside the tree.
            for (QWidget *p = child->parentWidget(); p; p = p->parentWidget())
                inTree = inTree || p == d.RadioTree();
            if (!child->isVisibleTo(&d) || child->isWindow() || inTree)
                continue;
            // Geometry is in the parent's coordinates, so comparing it with the parent's rect
            // checks that the control lies wholly inside its parent.
            if (!child->parentWidget()->rect().contains(child->geometry()))
                found << state + QStringLiteral(": %1 sticks out of %2")
                                     .arg(child->objectName(), child->parentWidget()->objectName());
        }
        // A shot is saved for each state checked, named after the edition and the state.
        saveShot(d, QStringLiteral("organizer-ed%1-%2").arg(edition).arg(state));
    };
    check(QStringLiteral("root"));
    for (const char *name : {"AM", "Folder"}) {
        d.RadioTree()->setCurrentItem(d.RadioTree()->findItems(QLatin1String(name), Qt::MatchExactly | Qt::MatchRecursive).first());
        d.UpdateForSelection();
        check(QLatin1String(name));
    }
    d.RadioTree()->setCurrentItem(d.RootNode()->child(1));  // the long name, after "AM"
    d.UpdateForSelection();
    for (int signal = 0; signal <= 3; ++signal) {
        // mid(signal, 1) takes one character for each level: "?", "T", "S" and "M" for 0 to 3.
        d.Tuned()->setText(QString::fromLatin1("?TSM").mid(signal, 1));
        check(QStringLiteral("FM%1").arg(signal));
    }
    d.LOut()->show();
    d.Scanning()->setText(QStringLiteral(">"));
    d.Scanning()->show();
    // The stop button takes the place of the previous-scan button and both scan buttons are
    // hidden, so the form is checked as it looks during a scan.
    d.btStopScan()->move(d.btScanPrev()->pos());
    d.btStopScan()->show();
    d.btScanPrev()->hide();
    d.btScanNext()->hide();
    check(QStringLiteral("scanning"));
    found.removeDuplicates();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestTextsFit::settingsRadioCardPageInEveryState_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("ports");
    // Each edition gets seven rows: five models with ports, one with port access refused, and one
    // with no serial port.
    for (int ed : {0, 1, 2}) {
        // Each port group with its installed-driver label, and the warnings.
        for (tModel m : {mRadioTrack, mAztech, mZoltrix, mGemtekRC, mWizard})
            QTest::addRow("ed%d model %d", ed, int(m)) << ed << int(m) << false << true;
        QTest::addRow("ed%d port access refused", ed) << ed << int(mAztech) << true << true;
        QTest::addRow("ed%d no serial port", ed) << ed << int(mRajikoma) << false << false;
    }
}

void TestTextsFit::settingsRadioCardPageInEveryState()
{
    QFETCH(int, edition);
    QFETCH(int, model);
    QFETCH(bool, refused);
    QFETCH(bool, ports);
    setEdition(static_cast<Edition>(edition));
    SetupEnv env;
    env.Ed = static_cast<Edition>(edition);
    env.CurrentModel = static_cast<tModel>(model);
    env.PortAccessRefused = refused;
    // With ports, any port number up to 8 counts as present. Without them, no port does.
    env.ComPortAvailable = [ports](int n) { return ports && n <= 8; };
    tSettings s;
    s.CardModel = static_cast<tModel>(model);
    // The port starts at the model's default from the catalogue.
    s.PortIndex = DevCapsCatalogue()[s.CardModel].DefaultPort;
    tdSetup d(s, env);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Only the radio card page is checked. Form differs from Client, so the title bar is not
    // measured here.
    const QStringList found = misfits(&d, d.RadioCardPage);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    // Every model's line shows without scrolling.
    QListWidget *list = d.findChild<QListWidget *>(QStringLiteral("HwList"));
    // If the last model's line ends above the viewport's bottom, the whole list shows without
    // scrolling.
    QVERIFY(list->visualItemRect(list->item(kModelCount - 1)).bottom() < list->viewport()->height());
}

void TestTextsFit::cardPropertiesOfEveryModel_data()
{
    QTest::addColumn<int>("model");
    for (int m = 0; m < kModelCount; ++m)
        QTest::addRow("model %d", m) << m;
}

void TestTextsFit::cardPropertiesOfEveryModel()
{
    QFETCH(int, model);
    // The properties box is built straight from the model's catalogue entry.
    tdProperties box(DevCapsCatalogue()[model]);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QStringList found = misfits(&box, &box);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestTextsFit::folderChooser()
{
    tdFolder d;
    // The system's temporary folder gives the chooser a real path to show.
    d.SetFolder(QDir::tempPath());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QStringList found = misfits(&d, &d);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestTextsFit)
#include "tst_TextsFit.moc"
