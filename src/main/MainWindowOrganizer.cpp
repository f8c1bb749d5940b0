// What the station organizer reads from the main window.
#include <QFileInfo>
#include <QSlider>

#include "main/MainWindow.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"

int tdMain::FrequencySliderMaximum() const
{
    // Without a frequency slider this reports 0, so callers get no range from it.
    return sFrequency ? sFrequency->maximum() : 0;
}

int tdMain::FrequencySliderIncrement() const
{
    return sFrequency ? sFrequency->singleStep() : 1000;
}

QString tdMain::SettingsFolder() const
{
    // An open settings file is preferred, then the path from services_, then iniFilePath() when
    // both give an empty name.
    QString file = ini_ ? ini_->fileName() : services_.iniPath;
    if (file.isEmpty())
        file = iniFilePath();
    // The folder that holds the file, not the file itself.
    return QFileInfo(file).absolutePath();
}
