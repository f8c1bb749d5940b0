#pragma once

class QFileDialog;

// Keeps the size, type and date columns of the detail view of Qt's own file
// dialog (shown where the desktop offers none) wide enough for every text
// they get: Qt sizes them for sample texts of its own ("10/29/81 02:02PM",
// "mp3Folder"), narrower than most locales' dates and than the file types'
// names, and cuts the texts short. A column widens as the dialog lists
// folders and learns the files' details; it never narrows, so a width the
// user chose, or the last dialog kept, stays when it is wider. The name
// column takes the room the view has left beside them (at least the width
// it had), so that long names show whole. Call it once the dialog is built,
// before it is shown.
void FitFileDialogColumns(QFileDialog &Dialog);
