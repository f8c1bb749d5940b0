#pragma once
#include <QIcon>
#include <QPixmap>

// A small radio set drawn in code (cabinet, loudspeaker grille, tuning dial
// with its needle, two knobs and an aerial): the picture of the jump-to
// dialog and the program's window icon. Nothing is read from files.

// The picture, Size x Size pixels on a transparent ground (at least 16).
QPixmap RadioPicture(int Size);

// The picture at the usual icon sizes (16, 24, 32, 48 and 64 pixels).
QIcon ProgramIcon();
