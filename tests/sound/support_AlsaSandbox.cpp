#include "AlsaSandbox.h"

#include "ScopedEnv.h"
#include "platform/AlsaMixer.h"

#include <QFile>
#include <dlfcn.h>
#include <alsa/asoundlib.h>

AlsaSandbox::AlsaSandbox()
{
    // alsa-lib reads its own system configuration, wherever the system keeps
    // it, and then the user's: ~/.asoundrc in the sandbox's HOME. No other
    // configuration of the user's is read (ALSA_CONFIG_PATH would replace the
    // system's, XDG_CONFIG_HOME would lead to the user's own asoundrc).
    const QByteArray home = dir_.path().toLocal8Bit();
    home_ = std::make_unique<ScopedEnv>("HOME", home.constData());
    configPath_ = std::make_unique<ScopedEnv>("ALSA_CONFIG_PATH", nullptr);
    configHome_ = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", nullptr);
    setConfig(QByteArray());
}

AlsaSandbox::~AlsaSandbox()
{
    if (devicesSet_)
        AlsaMixer::setDeviceList(std::nullopt);
    configHome_.reset();
    configPath_.reset();
    home_.reset();
    snd_config_update_free_global();
}

void AlsaSandbox::setConfig(const QByteArray &text)
{
    writeFile(QStringLiteral(".asoundrc"), text);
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

QString AlsaSandbox::testCtlPlugin()
{
#ifdef KELVANO_ALSA_TEST_CTL
    return QStringLiteral(KELVANO_ALSA_TEST_CTL);
#else
    return QString();
#endif
}

QByteArray AlsaSandbox::testCardType()
{
    return "ctl_type.kelvano_test { lib \"" + testCtlPlugin().toLocal8Bit() + "\" }\n";
}

QByteArray AlsaSandbox::testCard(const QByteArray &ctlName, const QByteArray &layout,
                                 const QByteArray &key, const QByteArray &cardName)
{
    return "ctl." + ctlName + " { type kelvano_test layout \"" + layout + "\" key \"" + key +
           "\" name \"" + cardName + "\" }\n";
}

void AlsaSandbox::setMixerDevices(const QStringList &ctlNames)
{
    AlsaMixer::setDeviceList(ctlNames);
    devicesSet_ = true;
}

bool AlsaSandbox::setTestElementActive(const QByteArray &key, const QByteArray &name, bool active)
{
    // The module alsa-lib loaded for the open handles; never loaded here.
    void *module = dlopen(testCtlPlugin().toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return false;
    using SetActive = int (*)(const char *, const char *, int);
    auto fn = reinterpret_cast<SetActive>(dlsym(module, "kelvano_test_ctl_set_active"));
    const bool ok = fn && fn(key.constData(), name.constData(), active ? 1 : 0) == 0;
    dlclose(module);
    return ok;
}
