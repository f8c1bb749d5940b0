/*
 * Turns a card model's capability record into texts and shows them in a read-only Properties box.
 * The constructor uses the three text functions, which take no state, and puts each text in a navy
 * value label beside a right-aligned caption in a sunken grid. Done accepts the dialog, and
 * nothing is read back. The window is application-modal, fixed to its contents' size and centred
 * on the available screen area each time it is shown.
 */
#include "dialogs/CardProperties.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

QString InternalMixerText(const tDevCap &Cap)
{
    QString s;
    if (Cap.HasMute)
        s = QStringLiteral("Mute On/Off");
    if (Cap.VolumeStep > 0) {
        if (!s.isEmpty())
            s += QStringLiteral(", ");
        // Integer division of 256 by the step: a VolumeStep of 16 shows 16 steps, and one of 3
        // shows 85. A step of zero or less adds nothing.
        s += QStringLiteral("Volume control (%1 steps)").arg(256 / Cap.VolumeStep);
    }
    return s;
}

QString FrequenciesText(const tDevCap &Cap)
{
    QString s;
    if (Cap.HasAM)
        s = QStringLiteral("AM");
    if (Cap.HasFM) {
        // The separator is added only when the text so far is exactly "AM", that is, after the AM
        // part.
        if (s == QLatin1String("AM"))
            s += QStringLiteral(", ");
        // Cards with Japanese FM list both bands before the step.
        s += Cap.HasJapaneseFM ? QStringLiteral("FM (76-91, 87-108 MHz, Step=") : QStringLiteral("FM (87-108 MHz, Step=");
        // std::round takes a half away from zero: 12.5 kHz is shown as 13.
        s += QString::number(static_cast<long long>(std::round(Cap.FMStep * 1000.0)));
        s += QStringLiteral(" kHz)");
    }
    return s;
}

QString ControlPortsText(const tDevCap &Cap)
{
    switch (Cap.PortKind) {
    case 1:
        return QStringLiteral("Serial ports");
    case 2: {
        QStringList ports;
        // Runs from port 1 to PortCount and stops before the end of Ports, so Ports[0] is never
        // shown. A port of 0x30C gives "$030C": four hex digits, zero-padded and upper-cased.
        for (int i = 1; i <= Cap.PortCount && i < int(Cap.Ports.size()); ++i)
            ports << QStringLiteral("$%1").arg(static_cast<uint16_t>(Cap.Ports[i]), 4, 16, QLatin1Char('0')).toUpper();
        return QStringLiteral("I/O ports (") + ports.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    default:
        return QStringLiteral("Unknown");
    }
}

namespace {

const QColor kNavy(0, 0, 128);

QLabel *valueLabel(QWidget *parent, const char *name, const QString &text, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    // Plain text keeps the card's texts from being read as markup.
    l->setTextFormat(Qt::PlainText);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kNavy);
    l->setPalette(p);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

}  // namespace

tdProperties::tdProperties(const tDevCap &Cap, QWidget *Owner)
    : QDialog(Owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dProperties"));
    setWindowTitle(QStringLiteral("Properties"));
    setWindowModality(Qt::ApplicationModal);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(10);

    dcManufacturer = valueLabel(panel, "dcManufacturer", Cap.Maker, true);
    // The maker's home page: a link that the desktop opens when it is an
    // address; anything else (no address known) is shown as it is.
    dcLink = new QLabel(panel);
    dcLink->setObjectName(QStringLiteral("dcLink"));
    const QUrl url(Cap.Web);
    // Only a text that parses and has a scheme counts as an address; a text without a scheme takes
    // the plain branch.
    if (url.isValid() && !url.scheme().isEmpty()) {
        dcLink->setTextFormat(Qt::RichText);
        // Both the encoded address and the shown text are HTML-escaped, so neither can break out
        // of the anchor.
        dcLink->setText(QStringLiteral("<a href=\"%1\" style=\"color:blue\"><b>%2</b></a>")
                            .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), Cap.Web.toHtmlEscaped()));
        dcLink->setOpenExternalLinks(true);
    } else {
        dcLink->setTextFormat(Qt::PlainText);
        dcLink->setText(Cap.Web);
        QFont f = dcLink->font();
        f.setBold(true);
        f.setUnderline(true);
        // The plain branch copies a link's look (bold, underlined, blue) but cannot be clicked.
        dcLink->setFont(f);
        QPalette p = dcLink->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        dcLink->setPalette(p);
    }
    dcDescription = valueLabel(panel, "dcDescription", Cap.Name);
    dcInternalMixer = valueLabel(panel, "dcInternalMixer", InternalMixerText(Cap));
    auto yesNo = [](bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); };
    dcSignalStrenght = valueLabel(panel, "dcSignalStrenght", yesNo(Cap.HasSignalThreshold));
    dcSignalType = valueLabel(panel, "dcSignalType", yesNo(Cap.ReportsStereo));
    dcMonoStereo = valueLabel(panel, "dcMonoStereo", yesNo(Cap.StereoSwitchable));
    dcFrequencies = valueLabel(panel, "dcFrequencies", QString());
    if (Cap.HasFM)
        dcFrequencies->setText(FrequenciesText(Cap));
    dcControlPorts = valueLabel(panel, "dcControlPorts", ControlPortsText(Cap));

    const struct {
        const char *caption;
        QLabel *value;
    } rows[] = {
        {"Manufacturer", dcManufacturer},
        {"Home page", dcLink},
        {"Model", dcDescription},
        {"Internal mixer", dcInternalMixer},
        {"Signal strenght detection", dcSignalStrenght},
        {"Signal type detection", dcSignalType},
        {"Mono/Stereo setting", dcMonoStereo},
        {"Frequencies", dcFrequencies},
        {"Control ports", dcControlPorts},
    };
    int row = 0;
    // Rows appear in the table's order. Column 1 stretches so the values take any extra width.
    for (const auto &r : rows) {
        auto *caption = new QLabel(QLatin1String(r.caption), panel);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(caption, row, 0);
        grid->addWidget(r.value, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);

    btDone = new QPushButton(QStringLiteral("Done"), this);
    btDone->setObjectName(QStringLiteral("btDone"));
    btDone->setDefault(true);
    connect(btDone, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btDone);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void tdProperties::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        // Centres on the available area, which leaves out reserved parts of the screen such as
        // task bars. With no screen, the window stays where it was placed.
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}
