// The organizer benchmark (not a test; see bench/organizer_bench.sh).
//
// A station archive of N rows (folders of 49 stations each, names in no
// particular order) is opened in the station organizer (read, tree built,
// every level sorted) and saved again, as the OK button does. Prints the
// time of each step; run under valgrind --tool=callgrind for instruction
// counts that repeat from run to run.
//
// Usage: organizer_bench <rows> [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "dialogs/Organizer.h"
#include "model/StationArchive.h"
#include "model/TuningText.h"
#include "radiocards/EmulatedCardRig.h"

namespace {

// The archive's text: the same rows the organizer's scaling test opens.
QByteArray archiveOf(int Count)
{
    QByteArray text = "[Archive]\r\nRows=" + QByteArray::number(Count) + "\r\n";
    int id = 0;
    int row = 0;
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    auto add = [&](const QString &Row) {
        text += "Row" + QByteArray::number(++row) + "=" + Row.toUtf8() + "\r\n";
    };
    while (row < Count) {
        const int folder = ++id;
        add(QStringLiteral("1 %1 0 X 000.000 Folder %2").arg(folder).arg(next() % 100000));
        for (int s = 0; s < 49 && row < Count; ++s)
            add(QStringLiteral("2 %1 %2 M %3 Station %4")
                    .arg(++id)
                    .arg(folder)
                    .arg(FrequencyKey(87.5 + (next() % 400) * 0.05))
                    .arg(next() % 100000));
    }
    return text;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 1;

    StationTable stations;
    stations.add(98250000, false);
    EmulatedCardRig rig(mRadioTrack, stations);
    tPresetsP presets{};
    uint8_t current = 0;
    QTemporaryDir dir;
    tOrganizerContext context;
    context.Card = rig.card.get();
    context.PresetTable = &presets;
    context.CurrentPreset = &current;
    context.FMStep = rig.card->FMStep();
    context.AMStep = rig.card->AMStep();
    context.ArchivePath = StationArchivePath(dir.path());
    QFile file(context.ArchivePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(archiveOf(rows)) < 0) {
        std::fprintf(stderr, "organizer_bench: cannot write %s\n", qPrintable(context.ArchivePath));
        return 2;
    }
    file.close();

    std::printf("%d rows\n", rows);
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        auto d = std::make_unique<tdOrganizer>(context);
        const qint64 opened = t.nsecsElapsed();
        QString error;
        if (!WriteStationArchive(context.ArchivePath, d->ArchiveRows(), &error)) {
            std::fprintf(stderr, "organizer_bench: saving failed: %s\n", qPrintable(error));
            return 1;
        }
        const qint64 saved = t.nsecsElapsed();
        d.reset();
        std::printf("open and sort %.1f ms, save %.1f ms, close %.1f ms\n", opened / 1e6, (saved - opened) / 1e6,
                    (t.nsecsElapsed() - saved) / 1e6);
        std::fflush(stdout);
    }
    return 0;
}
