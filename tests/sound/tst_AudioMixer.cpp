#include <QtTest>

#include "sound/AlsaSandbox.h"
#include "sound/AudioMixer.h"

class tst_AudioMixer : public QObject {
    Q_OBJECT
private slots:
    void dump_data()
    {
        QTest::addColumn<QByteArray>("layout");
        for (const char *l : {"full", "enum", "mux", "playonly"})
            QTest::newRow(l) << QByteArray(l);
    }
    void dump()
    {
        QFETCH(QByteArray, layout);
        AlsaSandbox sb;
        sb.setConfig(AlsaSandbox::testCardType() + AlsaSandbox::testCard("kv", layout, "dump" + layout));
        sb.setMixerDevices({"kv"});
        TAudioMixer m;
        qDebug() << m.DeviceCount() << m.MixerID() << m.MixerCaps().szPname;
        const TMixerDestinations *ds = m.Destinations();
        QVERIFY(ds);
        for (int d = 0; d < ds->GetCount(); ++d) {
            auto dd = ds->GetDestination(d);
            qDebug() << "DEST" << dd->LineInfo().szName << dd->LineInfo().cChannels;
            for (int c = 0; c < dd->Controls().GetCount(); ++c)
                qDebug() << "   ctl" << Qt::hex << dd->Controls().GetControl(c)->dwControlType << dd->Controls().GetControl(c)->fdwControl << dd->Controls().GetControl(c)->itemNames;
            for (int s = 0; s < dd->Connections().GetCount(); ++s) {
                auto ss = dd->Connections().GetConnection(s);
                qDebug() << "  SRC" << ss->LineInfo().szName << ss->LineInfo().cChannels;
                for (int c = 0; c < ss->Controls().GetCount(); ++c)
                    qDebug() << "     ctl" << Qt::hex << ss->Controls().GetControl(c)->dwControlType << ss->Controls().GetControl(c)->fdwControl;
            }
        }
    }
};

QTEST_GUILESS_MAIN(tst_AudioMixer)
#include "tst_AudioMixer.moc"
