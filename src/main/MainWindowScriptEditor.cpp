// The script editor opened from the main window: on the window's card, its
// presets and its mute state, with the window busy while it is open.
#include "dialogs/ScriptEditor.h"
#include "main/DialogScope.h"
#include "main/MainWindow.h"

bool tdMain::OpenScriptEditor(tScript &Script, QString &FileName)
{
    DialogScope scope(*this);
    return ExecScriptEditor(Script, FileName);
}

bool tdMain::ExecScriptEditor(tScript &Script, QString &FileName)
{
    tScriptEditorHost host;
    host.Tone = [this](int Hz, int Ms) { PlayTone(Hz, Ms); };
    host.Card = &RadioCard();
    host.Presets = &PresetTable;
    host.Active = &Script;
    host.ScriptFileName = &FileName;
    host.MuteOn = [this] { return MuteOn; };
    host.Boxes = &boxes();
    tdProgr editor(host, this);
    return editor.exec() == QDialog::Accepted;
}
