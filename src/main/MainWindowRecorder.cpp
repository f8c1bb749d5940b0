#include "main/MainWindow.h"

#include <QAction>
#include <QGroupBox>
#include <QTimer>
#include <QToolButton>

#include "platform/Edition.h"
#include "sound/Audio.h"

tWaveFormat tdMain::RecorderFormat() const
{
    tWaveFormat F;
    if (Settings.RecResolution == 8)
        F.BitsPerSample = TBPS::_8;
    else if (Settings.RecResolution == 16)
        F.BitsPerSample = TBPS::_16;
    if (Settings.RecChannels == 1)
        F.Channels = TChannels::Mono;
    else if (Settings.RecChannels == 2)
        F.Channels = TChannels::Stereo;
    if (Settings.RecSampleRate > 0)
        F.SampleRate = uint32_t(Settings.RecSampleRate);
    return F;
}

tWaveFormat tdMain::WaveFileFormat() const
{
    if (AudioRec && (AudioRec->Recorder().Opened() || (RecorderRunning && RecorderLocked)))
        return AudioRec->Recorder().format();
    return RecorderFormat();
}

// ---- The recorder component and its retry timer ----

void tdMain::buildRecorder()
{
    if (!hasRecording())
        return;
    // The form's values: the first device, no trigger level, not triggered
    // yet, and every block to the record handler.
    AudioRec = std::make_unique<TAudio>();
    AudioRec->SetAudioDeviceID(0);
    AudioRec->Recorder().SetTrigLevel(0);
    AudioRec->Recorder().SetTriggered(false);
    AudioRec->SetOnRecord([this](TRecorder &Sender, uint8_t *LP, uint8_t *RP, std::size_t Size) {
        AudioRecRecord(Sender.format(), LP, RP, Size);
    });
    MMTest = new QTimer(this);
    MMTest->setObjectName(QStringLiteral("MMTest"));
    MMTest->setInterval(250);
    connect(MMTest, &QTimer::timeout, this, &tdMain::MMTestTimer);
}

void tdMain::endRecorder()
{
    // Nothing of the window may run on the capture thread once it is being
    // taken apart.
    if (!AudioRec)
        return;
    AudioRec->SetOnRecord(nullptr);
    AudioRec->Recorder().StopRecording();
}

void tdMain::ApplyRecorderFormat()
{
    if (!AudioRec)
        return;
    TRecorder &r = AudioRec->Recorder();
    const tWaveFormat F = RecorderFormat();
    // Resolutions and channel counts the recorder has no format for leave
    // its own as it is; a rate of 0 or less keeps the default one.
    if (Settings.RecResolution == 8 || Settings.RecResolution == 16)
        r.SetBitsPerSample(F.BitsPerSample);
    if (Settings.RecChannels == 1 || Settings.RecChannels == 2)
        r.SetChannels(F.Channels);
    r.SetSplitChannels(Settings.RecChannels == 2);
    r.SetSampleRate(F.SampleRate);
    r.SetNoSamples(8192);
}

void tdMain::setRecordingItemsEnabled(bool On)
{
    for (const char *name : {"msRecording", "tsmRecording", "msSaveWave", "tsmSaveWave"})
        if (QAction *a = action(name))
            a->setEnabled(On);
    for (const char *name : {"msRPHandler", "tsmRPHandler"})
        if (QAction *a = action(name))
            a->setEnabled(On && !Settings.RadioProgramsInvalid);
}

void tdMain::InitRecorder()
{
    RecorderRunning = Settings.RecorderStarted;
    RecorderStartWaveControls();
    if (btRecord)
        btRecord->setEnabled(true);
    if (btArchive)
        btArchive->setEnabled(true);
    setRecordingItemsEnabled(true);
    InRecordCallback = false;
    if (RecorderRunning) {
        RecorderStartMeter();
        ApplyRecorderFormat();
        const bool started = AudioRec && AudioRec->Recorder().StartRecording();
        RecorderLocked = !started;
        if (gpRecorder)
            gpRecorder->setEnabled(started);
        setRecordingItemsEnabled(!RecorderLocked);
        if (MMTest) {
            if (RecorderLocked)
                MMTest->start();
            else
                MMTest->stop();
        }
    } else {
        RecorderMeterOff();
        if (gpRecorder)
            gpRecorder->setEnabled(false);
        setRecordingItemsEnabled(false);
        if (MMTest)
            MMTest->stop();
    }
    RecorderStartRPHandler();
}

void tdMain::MMTestTimer()
{
    if (!RecorderLocked || !RecorderRunning || !MMTest)
        return;
    MMTest->stop();
    const bool started = AudioRec && AudioRec->Recorder().StartRecording();
    RecorderLocked = !started;
    if (gpRecorder)
        gpRecorder->setEnabled(started);
    setRecordingItemsEnabled(started);
    if (started)
        RecorderRetryMeter();
    if (RecorderLocked)
        MMTest->start();
}

// ---- Shutdown ----

void tdMain::StopRecordingTimers()
{
    if (MMTest)
        MMTest->stop();
    StopRpTimer();
}

void tdMain::StopRecorderWhenIdle()
{
    // The stop joins the capture thread: once it returns no block reaches
    // the record handler, so the files can be finished safely. A recorder
    // whose capture ended on a device error still has the device to close.
    if (!AudioRec || RecorderLocked)
        return;
    TRecorder &r = AudioRec->Recorder();
    if (r.DeviceOpen() || r.Opened())
        r.StopRecording();
}

void tdMain::DetachRecordHandler()
{
    if (AudioRec)
        AudioRec->SetOnRecord(nullptr);
}

// ---- Call points of the level meter, the wave files and the radio-program
// handler in the recorder's start. Each is filled by the work it belongs to;
// until then it does nothing. ----

// A recorder meant to run shows a picture (a stored "no sound card" becomes
// "inactive") from a clean copy; one that is not gives the meter no popup.
void tdMain::RecorderStartMeter()
{
    if (Settings.MeterType == 4)
        Settings.MeterType = 0;
    UpdateMeterMenu(Settings.MeterType);
    ResetMeterBuffers();
}

void tdMain::RecorderMeterOff()
{
    UpdateMeterMenu(-1);
}

// The recorder started after all: the meter gets its popup back and its type
// is applied again.
void tdMain::RecorderRetryMeter()
{
    SetMeterType(Settings.MeterType);
}
void tdMain::RecorderStartWaveControls()
{
    EnableWaveArchive(false);
}
void tdMain::RecorderStartRPHandler()
{
    if (Settings.LaunchEventHandler)
        Wave_RPHandler();
}
