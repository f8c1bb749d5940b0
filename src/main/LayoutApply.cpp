/*
 * Applies one layout to the widgets below a root. It shows or hides, and enables or disables,
 * named groups and buttons by the layout's parts. It then places the parts the chosen template
 * lists and returns that template's client size.
 */
#include "main/LayoutApply.h"

#include <QWidget>

namespace {

// Shows and enables, or hides and disables, the widget Name below Root.
void switchPart(QWidget *Root, const char *Name, bool On, bool AlsoEnabled)
{
    QWidget *w = Root->findChild<QWidget *>(QLatin1String(Name));
    if (!w)
        return;
    if (AlsoEnabled)
        w->setEnabled(On);
    w->setVisible(On);
}

}  // namespace

QSize ApplyLayoutGeometry(QWidget *Root, int Layout, const tLayoutEnvironment &Env)
{
    // A null root, or a layout the edition does not have, returns an invalid size before anything
    // is touched.
    if (!Root || !IsValidLayout(Layout, Env.Ed))
        return QSize();
    const Edition ed = Env.Ed;

    // Shown parts.
    const tLayoutParts parts = LayoutParts(Layout);
    switchPart(Root, "gpVolume", parts.Volume, true);
    switchPart(Root, "gpPresets", parts.Presets, true);
    switchPart(Root, "gpTuner", parts.Tuner, true);
    // The small edition skips the gpRecorder switch. Only the full edition switches Meter, which
    // is shown or hidden but never disabled.
    if (ed != Edition::Small)
        switchPart(Root, "gpRecorder", parts.Recorder, true);
    if (ed == Edition::Full)
        switchPart(Root, "Meter", parts.Meter, false);
    for (const QString &name : LayoutSwitchedButtonNames()) {
        if (QWidget *w = Root->findChild<QWidget *>(name)) {
            w->setEnabled(parts.Buttons);
            w->setVisible(parts.Buttons);
        }
    }

    // The template's bounds; parts it does not list stay where they are.
    const tLayoutTemplate &t = LayoutTemplate(ChooseTemplate(Layout, Env), ed);
    for (const tPartBounds &p : t.Parts) {
        QWidget *w = Root->findChild<QWidget *>(QLatin1String(p.Name));
        if (!w)
            continue;
        const QRect old = w->geometry();
        // A negative width or height keeps the current one: Width -1 on a part 120 wide moves it
        // and leaves it 120 wide.
        w->setGeometry(p.Left, p.Top, p.Width >= 0 ? p.Width : old.width(),
                       p.Height >= 0 ? p.Height : old.height());
    }
    return TemplateClientSize(t, Env.Frame);
}
