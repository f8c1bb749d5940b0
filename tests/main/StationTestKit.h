#pragma once
// Station tools answered from the test: each "dialog" notes what the window
// looked like while it was open, runs what the test gives it (changing the
// preset table or the card as the real tool would) and closes with OK or
// Cancel.
#include <QList>

#include <functional>
#include <stdexcept>

#include "main/MainWindow.h"
#include "main/StationDialogs.h"

enum class StationTool { Organizer, Editor, Scanner, List };

class FakeStationDialogs : public IStationDialogs {
public:
    // The window's state while a tool was open.
    struct Seen {
        StationTool Tool;
        bool Busy;
        bool Hidden;
        TrayPopup Tray;
        bool AlarmOn;
        bool SleepOn;
        bool SleepTimer;
    };

    bool ok = true;           // OK (true) or Cancel
    bool throwInside = false; // the tool fails with an exception
    int selected = 0;         // the presets list's choice
    int offered = -1;         // the presets list's Selected on entry
    // What the tool does while open (the table, the card, the clock...).
    std::function<void(tdMain &)> whileOpen;
    QList<Seen> seen;

    int calls(StationTool Tool) const
    {
        int n = 0;
        for (const Seen &s : seen)
            n += s.Tool == Tool;
        return n;
    }

    void Organizer(tdMain &w) override { open(StationTool::Organizer, w); }
    bool EditPresets(tdMain &w) override { return open(StationTool::Editor, w); }
    bool Scanner(tdMain &w) override { return open(StationTool::Scanner, w); }
    bool PresetsList(tdMain &w, int &Selected) override
    {
        offered = Selected;
        const bool answer = open(StationTool::List, w);
        if (answer)
            Selected = selected;
        return answer;
    }

private:
    bool open(StationTool Tool, tdMain &w)
    {
        seen.append(Seen{Tool, w.Busy, w.FormHidden, w.GetTrayPopupMenu(), w.AlarmOn, w.SleepOn,
                         w.SleepTimerRunning()});
        if (whileOpen)
            whileOpen(w);
        if (throwInside)
            throw std::runtime_error("the tool failed");
        return ok;
    }
};

// Opens a tool through the window's handler.
inline void openTool(tdMain &w, StationTool Tool)
{
    switch (Tool) {
    case StationTool::Organizer: w.Stations_Organize(); break;
    case StationTool::Editor: w.Stations_EditPresets(); break;
    case StationTool::Scanner: w.Stations_Scanner(); break;
    case StationTool::List: w.Stations_PresetsList(); break;
    }
}
