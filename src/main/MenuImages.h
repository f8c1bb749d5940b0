#pragma once
// The pictures of the menus: the 50 icons the main menu and the tray menus
// share, and the two pictures of the preset items (0 mono, 1 stereo). All
// are drawn here; the program carries no image files for them.
#include <QIcon>

constexpr int kMenuImageCount = 50;

// Icon n (0..49) of the menus' list; a null icon outside it.
QIcon MenuImage(int n);

// The preset items' picture: 0 mono, 1 stereo; a null icon otherwise.
QIcon PresetImage(int n);
