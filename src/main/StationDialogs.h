#pragma once

class tdMain;

// The station tools the window opens modally: each call creates its dialog
// over the window's state, shows it, and frees it. The window's opener
// handlers put the window into its dialog state around the call and do the
// refreshes afterwards; tests give fakes that answer OK or Cancel and may
// change the preset table the way the real dialogs do.
class IStationDialogs {
public:
    virtual ~IStationDialogs() = default;
    // The station organizer. It changes the preset table itself; it has no
    // result.
    virtual void Organizer(tdMain &w) = 0;
    // The presets editor. True on OK, after it copied its presets, the
    // current preset and the presets file name into the window.
    virtual bool EditPresets(tdMain &w) = 0;
    // The band scanner. True on OK, after it copied its presets into the
    // window's table.
    virtual bool Scanner(tdMain &w) = 0;
    // The presets list. True on OK, with Selected the preset chosen.
    virtual bool PresetsList(tdMain &w, int &Selected) = 0;
};

// The real dialogs (one source file per dialog).
class QtStationDialogs : public IStationDialogs {
public:
    void Organizer(tdMain &w) override;
    bool EditPresets(tdMain &w) override;
    bool Scanner(tdMain &w) override;
    bool PresetsList(tdMain &w, int &Selected) override;
};
