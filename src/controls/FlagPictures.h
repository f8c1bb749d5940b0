#pragma once
// The small two-colour pictures of the front panel's flags (programming,
// alarm, music, sleep, scan direction) and their recolouring. The main
// window and the settings dialog's colour preview draw them alike.
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

class QLabel;

// The two colours of every flag picture.
inline constexpr QRgb kFlagGround = 0xff000000;  // black: background
inline constexpr QRgb kFlagSymbol = 0xffffffff;  // white: symbol

// The names of the flag pictures: "RADIO", "ALARM", "SLEEP", "PROG",
// "SCANL", "SCANR".
const QStringList &FlagNames();

// The flag picture Name (case-sensitive) in its own two colours, black ground
// and white symbol (Format_RGB32): "RADIO" a musical note, "ALARM" a clock
// face, "SLEEP" a crescent moon with stars (each 11 x 11), "PROG" a row of
// eight short bars above a pointer (26 x 11), "SCANL" and "SCANR" a double
// arrow pointing left or right (16 x 11). Any other name gives a null image.
QImage FlagPicture(const QString &Name);

// A recoloured copy of Original: every pixel that is black in Original
// becomes PanelColour, every white one FlagColour, any other keeps its
// colour. Each pixel is judged by its colour in Original only, so a ground
// pixel that has just been turned white is never taken for the symbol.
QImage RecolourFlag(const QImage &Original, const QColor &PanelColour, const QColor &FlagColour);

// Loads flag picture Name into Image, replacing its former picture
// completely, recoloured as RecolourFlag says. An Image that still shows the
// picture an earlier call drew from the same name and colours keeps it
// untouched (no recolouring, no repaint). An unknown name (or a null Image)
// changes nothing and gives false.
bool DrawFlag(const QString &Name, QLabel *Image, const QColor &PanelColour, const QColor &FlagColour);
