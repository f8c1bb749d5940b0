// The two metafile writers: our own reader decodes every record back and
// checks the files' structure (sizes, counts, the end record, objects made
// and deleted), the drawing read back is exactly what was drawn, and the
// converters of Debian's packages read the files into SVG pictures that
// hold the lines, rectangles and texts.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "controls/ScreenFont.h"
#include "model/MetafileCanvas.h"
#include "model/SpectrumDrawing.h"
#include "model/SpectrumTestKit.h"

using namespace spectrumkit;

namespace {

struct Picture {
    int W = 455, H = 90;
    bool ReportsStereo = true;
    std::vector<tFoundStation> Stations;
};

tSpectrumLayout layoutOf(const Picture &P)
{
    tSpectrumLayout l;
    l.W = P.W;
    l.H = P.H;
    return l;
}

const std::vector<tFoundStation> kSome{{87.5, 1, 3}, {88.1, 0, 255}, {95.0, 0, 3}, {100.3, 1, 0}, {107.9, 0, 2}};

QString dumpDifference(const QVector<Op> &A, const QVector<Op> &B)
{
    for (int i = 0; i < std::min(A.size(), B.size()); ++i)
        if (!(A[i] == B[i]))
            return QStringLiteral("op %1: file %2, drawn %3").arg(i).arg(describe(A[i]), describe(B[i]));
    return QStringLiteral("file has %1 ops, drawn %2").arg(A.size()).arg(B.size());
}

}  // namespace

// A shape of a converted SVG: a line (a, b)-(c, d) or a rectangle at (a, b)
// of c x d.
struct SvgShape {
    double a = 0, b = 0, c = 0, d = 0;
    QRgb colour = 0;
};
struct SvgShapes {
    QVector<SvgShape> lines, rects;
    QStringList texts;
};

QRgb svgColour(const QString &Name)
{
    return QColor::fromString(Name).rgb();
}

// The four numbers of a shape (captures 1..4) and its colour.
SvgShape svgShape(const QRegularExpressionMatch &M, QRgb Colour)
{
    return {M.captured(1).toDouble(), M.captured(2).toDouble(), M.captured(3).toDouble(), M.captured(4).toDouble(),
            Colour};
}

// Every line Line finds in Svg (its fifth capture the colour) and every text
// (the first capture of Text).
void addLinesAndTexts(SvgShapes &Out, const QString &Svg, const QRegularExpression &Line,
                      const QRegularExpression &Text)
{
    for (auto it = Line.globalMatch(Svg); it.hasNext();) {
        const auto m = it.next();
        Out.lines.push_back(svgShape(m, svgColour(m.captured(5))));
    }
    for (auto it = Text.globalMatch(Svg); it.hasNext();)
        Out.texts << it.next().captured(1);
}

// emf2svg: <path d="M x,y L x,y " stroke="#RRGGBB" ...>, <rect x= y= width=
// height= fill="#RRGGBB">, and texts in CDATA.
SvgShapes emfSvgShapes(const QString &Svg)
{
    SvgShapes out;
    static const QRegularExpression line(
        QStringLiteral("<path d=\"M ([-\\d.]+),([-\\d.]+) L ([-\\d.]+),([-\\d.]+) \" stroke=\"(#[0-9A-Fa-f]{6})\""));
    static const QRegularExpression rect(QStringLiteral("<rect x=\"([-\\d.]+)\" y=\"([-\\d.]+)\" width=\"([-\\d.]+)\" height=\"([-\\d.]+)\"\\s+fill=\"(#[0-9A-Fa-f]{6})\""));
    static const QRegularExpression text(QStringLiteral("<!\\[CDATA\\[(.*?)\\]\\]>"));
    addLinesAndTexts(out, Svg, line, text);
    for (auto it = rect.globalMatch(Svg); it.hasNext();) {
        const auto m = it.next();
        out.rects.push_back(svgShape(m, svgColour(m.captured(5))));
    }
    return out;
}

// wmf2svg: <line x1= y1= x2= y2= style="...stroke:NAME">, <rect x= y=
// width= height= style="...fill:NAME...">, <text ...>TEXT</text>.
SvgShapes wmfSvgShapes(const QString &Svg)
{
    SvgShapes out;
    static const QRegularExpression line(QStringLiteral("<line x1=\"([-\\d.]+)\" y1=\"([-\\d.]+)\" x2=\"([-\\d.]+)\" y2=\"([-\\d.]+)\"\\s*style=\"[^\"]*stroke:([#\\w]+)"));
    static const QRegularExpression rect(QStringLiteral("<rect x=\"([-\\d.]+)\" y=\"([-\\d.]+)\" width=\"([-\\d.]+)\" height=\"([-\\d.]+)\"\\s*style=\"([^\"]*)\""));
    static const QRegularExpression fill(QStringLiteral("(?:^|[;\\s])fill:([#\\w]+)"));
    static const QRegularExpression opacity(QStringLiteral("fill-opacity:([\\d.]+)"));
    static const QRegularExpression text(QStringLiteral("<text[^>]*>\\s*([^<]*?)\\s*</text>"));
    addLinesAndTexts(out, Svg, line, text);
    for (auto it = rect.globalMatch(Svg); it.hasNext();) {
        const auto m = it.next();
        const QString style = m.captured(5);
        // A solid fill, not a see-through one.
        const auto o = opacity.match(style);
        QRgb colour = svgColour(fill.match(style).captured(1));
        if (o.hasMatch() && o.captured(1).toDouble() < 1.0)
            colour = 0;
        out.rects.push_back(svgShape(m, colour));
    }
    return out;
}

Q_DECLARE_METATYPE(Picture)

class TestMetafileCanvas : public QObject {
    Q_OBJECT
    tSpectrumFonts fonts_;
    tSpectrumColours colours_;

    QVector<Op> drawn(const Picture &P)
    {
        RecordingCanvas rec(fonts_);
        PaintSpectrum(rec, layoutOf(P), colours_, P.ReportsStereo, P.Stations);
        return rec.ops;
    }
    QByteArray emf(const Picture &P)
    {
        EmfSpectrumCanvas c(P.W, P.H, fonts_, QStringLiteral("Kelvano"), QStringLiteral("Radio spectrum scanning"));
        PaintSpectrum(c, layoutOf(P), colours_, P.ReportsStereo, P.Stations);
        return c.Finish();
    }
    QByteArray wmf(const Picture &P)
    {
        WmfSpectrumCanvas c(P.W, P.H, fonts_);
        PaintSpectrum(c, layoutOf(P), colours_, P.ReportsStereo, P.Stations);
        return c.Finish();
    }

    static void pictures()
    {
        QTest::addColumn<Picture>("picture");
        QTest::newRow("empty band") << Picture{};
        QTest::newRow("stations, stereo and mono") << Picture{455, 90, true, kSome};
        QTest::newRow("tuned-only card") << Picture{455, 90, false, kSome};
        QTest::newRow("twice the size") << Picture{910, 180, true, kSome};
    }

private slots:
    void initTestCase()
    {
        UseScreenFont();
        fonts_ = tSpectrumFonts::Of(ScreenFont());
        colours_.Background = 4;  // NAVY, to tell it from the other colours
    }

    void emfIsWellFormedAndHoldsTheDrawing_data() { pictures(); }
    void emfIsWellFormedAndHoldsTheDrawing()
    {
        QFETCH(Picture, picture);
        const QByteArray bytes = emf(picture);
        const Decoded d = decodeEmf(bytes);
        QVERIFY2(d.faults.isEmpty(), qPrintable(d.faults.join(QLatin1String("; "))));
        QCOMPARE(d.description, QString::fromUtf16(u"Kelvano\0Radio spectrum scanning\0\0", 33));
        QCOMPARE(d.width, picture.W);
        QCOMPARE(d.height, picture.H);
        const QVector<Op> want = drawn(picture);
        QVERIFY2(d.ops == want, qPrintable(dumpDifference(d.ops, want)));
    }

    void wmfIsWellFormedAndHoldsTheDrawing_data() { pictures(); }
    void wmfIsWellFormedAndHoldsTheDrawing()
    {
        QFETCH(Picture, picture);
        const QByteArray bytes = wmf(picture);
        const Decoded d = decodeWmf(bytes);
        QVERIFY2(d.faults.isEmpty(), qPrintable(d.faults.join(QLatin1String("; "))));
        QCOMPARE(d.width, picture.W);
        QCOMPARE(d.height, picture.H);
        const QVector<Op> want = drawn(picture);
        QVERIFY2(d.ops == want, qPrintable(dumpDifference(d.ops, want)));
    }

    // A reader that finds a fault must say so: the structural checks above
    // are only worth something if they fail on broken files.
    void readersRejectBrokenFiles_data()
    {
        QTest::addColumn<bool>("isEmf");
        QTest::addColumn<int>("cut");     // bytes taken off the end
        QTest::addColumn<int>("offset");  // a byte flipped (-1 none)
        QTest::newRow("EMF without its end record") << true << 20 << -1;
        QTest::newRow("EMF with a wrong file size") << true << 0 << 48;
        QTest::newRow("EMF with a wrong signature") << true << 0 << 41;
        QTest::newRow("WMF without its end record") << false << 6 << -1;
        QTest::newRow("WMF with a wrong checksum") << false << 0 << 20;
        QTest::newRow("WMF with a wrong width") << false << 0 << 10;
    }

    void readersRejectBrokenFiles()
    {
        QFETCH(bool, isEmf);
        QFETCH(int, cut);
        QFETCH(int, offset);
        const Picture p{455, 90, true, kSome};
        QByteArray bytes = isEmf ? emf(p) : wmf(p);
        bytes.chop(cut);
        if (offset >= 0)
            bytes[offset] = static_cast<char>(bytes[offset] ^ 0x5A);
        const Decoded d = isEmf ? decodeEmf(bytes) : decodeWmf(bytes);
        QVERIFY(!d.faults.isEmpty());
    }

    void objectsAreMadeOncePerColourAndWeight()
    {
        // Every bar's line in one colour: one pen, not one per bar.
        Picture p{455, 90, true, {}};
        for (int i = 0; i < 200; ++i)
            p.Stations.push_back({87.0 + i * 0.1, static_cast<uint8_t>(i % 2), 3});
        const QByteArray bytes = emf(p);
        int creates = 0;
        for (int at = 0; at < bytes.size(); at += static_cast<int>(u32(bytes, at + 4)))
            creates += u32(bytes, at) == 38 || u32(bytes, at) == 39 || u32(bytes, at) == 82;
        // Pens: axis, stereo, mono; brush: ground; fonts: bold, regular.
        QCOMPARE(creates, 6);
        QCOMPARE(static_cast<int>(u16(bytes, 56)), 7);  // the handle table, entry 0 the file's own
    }

    // ---- the converters of Debian's packages read our files ----

    void convertersReadTheFiles_data()
    {
        QTest::addColumn<bool>("isEmf");
        QTest::newRow("emf2svg-conv") << true;
        QTest::newRow("wmf2svg") << false;
    }

    void convertersReadTheFiles()
    {
        QFETCH(bool, isEmf);
        const QString tool = isEmf ? QStringLiteral("emf2svg-conv") : QStringLiteral("wmf2svg");
        const QString exe = QStandardPaths::findExecutable(tool);
        if (exe.isEmpty())
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed (Debian package ") +
                             (isEmf ? QStringLiteral("emf2svg") : QStringLiteral("libwmf-bin")) +
                             QStringLiteral("): the conversion is not checked")));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const Picture p{455, 90, true, kSome};
        const QString in = dir.filePath(isEmf ? QStringLiteral("p.emf") : QStringLiteral("p.wmf"));
        const QString out = dir.filePath(QStringLiteral("p.svg"));
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(isEmf ? emf(p) : wmf(p));
        f.close();
        QProcess proc;
        proc.setProcessChannelMode(QProcess::MergedChannels);
        if (isEmf)
            proc.start(exe, {QStringLiteral("-i"), in, QStringLiteral("-o"), out});
        else
            proc.start(exe, {QStringLiteral("-o"), out, in});
        QVERIFY(proc.waitForFinished(30000));
        const QByteArray log = proc.readAll();
        QVERIFY2(proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0, log.constData());
        QFile svgFile(out);
        QVERIFY(svgFile.open(QIODevice::ReadOnly));
        const QString svg = QString::fromUtf8(svgFile.readAll());

        // What the converter drew: lines, rectangles and texts with their
        // colours. emf2svg keeps our coordinates; libwmf fits the picture
        // into its own box, which moves them by up to a pixel.
        const double tol = isEmf ? 0.01 : 1.5;
        const SvgShapes got = isEmf ? emfSvgShapes(svg) : wmfSvgShapes(svg);
        const QVector<Op> want = drawn(p);
        QVector<Op> lines, fills;
        QStringList texts;
        for (const Op &o : want) {
            if (o.K == Op::Line)
                lines << o;
            else if (o.K == Op::Fill)
                fills << o;
            else
                texts << o.Str;
        }
        QCOMPARE(got.texts, texts);
        QCOMPARE(got.lines.size(), lines.size());
        QVector<bool> used(got.lines.size(), false);
        for (const Op &o : lines) {
            bool found = false;
            for (int i = 0; i < got.lines.size() && !found; ++i) {
                const SvgShape &g = got.lines[i];
                if (!used[i] && g.colour == o.Colour && std::abs(g.a - o.X1) <= tol && std::abs(g.b - o.Y1) <= tol &&
                    std::abs(g.c - o.X2) <= tol && std::abs(g.d - o.Y2) <= tol)
                    used[i] = found = true;
            }
            QVERIFY2(found, qPrintable(QStringLiteral("no SVG line for ") + describe(o)));
        }
        QCOMPARE(got.rects.size(), fills.size());
        for (int i = 0; i < fills.size(); ++i) {
            const SvgShape &g = got.rects[i];
            const Op &o = fills[i];
            QCOMPARE(g.colour, o.Colour);
            QVERIFY2(std::abs(g.a - o.X1) <= tol && std::abs(g.b - o.Y1) <= tol &&
                         std::abs(g.a + g.c - (o.X2 + 1)) <= tol && std::abs(g.b + g.d - (o.Y2 + 1)) <= tol,
                     qPrintable(QStringLiteral("rect %1,%2 %3x%4 for ").arg(g.a).arg(g.b).arg(g.c).arg(g.d) +
                                describe(o)));
        }
    }
};

QTEST_MAIN(TestMetafileCanvas)
#include "tst_MetafileCanvas.moc"
