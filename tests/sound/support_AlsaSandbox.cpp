#include "AlsaSandbox.h"

#include "ScopedEnv.h"

#include <QFile>
#include <alsa/asoundlib.h>

namespace {
const char *kSystemConfig = "/usr/share/alsa/alsa.conf";
}

AlsaSandbox::AlsaSandbox()
{
    const QByteArray home = dir_.path().toLocal8Bit();
    const QByteArray config = QByteArray(kSystemConfig) + ':' + dir_.filePath("test.conf").toLocal8Bit();
    home_ = std::make_unique<ScopedEnv>("HOME", home.constData());
    configPath_ = std::make_unique<ScopedEnv>("ALSA_CONFIG_PATH", config.constData());
    setConfig(QByteArray());
}

AlsaSandbox::~AlsaSandbox()
{
    configPath_.reset();
    home_.reset();
    snd_config_update_free_global();
}

void AlsaSandbox::setConfig(const QByteArray &text)
{
    writeFile(QStringLiteral("test.conf"), text);
    // The next open reads the configuration files again.
    snd_config_update_free_global();
}

QString AlsaSandbox::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString p = path(name);
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return p;
}
