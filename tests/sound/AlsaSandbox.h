#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QStringList>
#include <memory>

class ScopedEnv;

// A private ALSA world for one test: HOME points at a throw-away folder whose
// .asoundrc holds the definitions written with setConfig (a "default" PCM
// over the file plugin, a control plugin of the test build...), read by
// alsa-lib after the system's own configuration.
// alsa-lib keeps its configuration once read; setConfig makes it read it
// again. Nothing of the user's own sound set-up is read or touched.
class AlsaSandbox {
public:
    AlsaSandbox();
    ~AlsaSandbox();
    AlsaSandbox(const AlsaSandbox &) = delete;
    AlsaSandbox &operator=(const AlsaSandbox &) = delete;

    bool isValid() const { return dir_.isValid(); }
    // A path inside the sandbox folder.
    QString path(const QString &name) const { return dir_.filePath(name); }
    // Replaces the test configuration (ALSA configuration syntax).
    void setConfig(const QByteArray &text);
    // Writes a file into the sandbox folder (for example the raw samples a
    // file plugin reads) and returns its path.
    QString writeFile(const QString &name, const QByteArray &bytes);

    // ---- The test sound card ----
    // tests/sound/alsa_test_ctl.c, built by the test build as a loadable
    // ALSA control plugin; its absolute path comes from the build
    // (KELVANO_ALSA_TEST_CTL) and is written into the configuration by
    // testCardType, so alsa-lib finds it without any install.
    static QString testCtlPlugin();
    // Configuration text declaring the plugin's type; put it once before
    // the testCard declarations.
    static QByteArray testCardType();
    // Configuration text declaring the ctl device ctlName as a test card.
    // layout: "full" (master, sources, tone, capture volume and switches),
    // "enum" (the recording source chosen by an enumerated element),
    // "mux" (exclusive capture switches), "playonly" (no master, no capture).
    // Handles opened with the same key share their values (use a fresh key
    // per test for fresh values); cardName is the card's product name.
    static QByteArray testCard(const QByteArray &ctlName, const QByteArray &layout,
                               const QByteArray &key,
                               const QByteArray &cardName = "Kelvano Test Card");
    // Makes element name (a control name such as "Aux Playback Volume") of
    // the test cards with the given key active or inactive and tells every
    // open handle; false when no such card or element is open.
    static bool setTestElementActive(const QByteArray &key, const QByteArray &name, bool active);
    // Makes the given ctl devices the mixer devices of the program (device
    // 0 first) until the sandbox ends; without it the mixer looks at the
    // machine's own cards.
    void setMixerDevices(const QStringList &ctlNames);

private:
    QTemporaryDir dir_;
    std::unique_ptr<ScopedEnv> home_;
    std::unique_ptr<ScopedEnv> configPath_;
    std::unique_ptr<ScopedEnv> configHome_;
    bool devicesSet_ = false;
};
