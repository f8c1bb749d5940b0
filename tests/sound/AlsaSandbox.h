#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class ScopedEnv;

// A private ALSA world for one test: HOME points at a throw-away folder and
// ALSA_CONFIG_PATH lists the system configuration followed by a test file,
// so the definitions written with setConfig (a "default" PCM over the file
// plugin, a control plugin of the test build...) are what alsa-lib sees.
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

private:
    QTemporaryDir dir_;
    std::unique_ptr<ScopedEnv> home_;
    std::unique_ptr<ScopedEnv> configPath_;
};
