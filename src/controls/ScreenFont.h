#pragma once
#include <QFont>

// The screen font the program's fixed-size forms are laid out for: a
// sans-serif face with the character widths of Arial at 11 pixels per em,
// which is 8 points at 96 pixels per inch (a text 13 pixels high, as the
// forms' designs count it). The forms give every control its size in
// pixels, so this font is set in pixels too: the texts then fit whatever the
// desktop's font or resolution.
//
// Liberation Sans (Debian package fonts-liberation2) has exactly these
// metrics; Arimo and Arial are taken when it is missing.
inline constexpr char kScreenFontFamily[] = "Liberation Sans";
inline constexpr int kScreenFontPixelSize = 11;

// The screen font at PixelSize pixels, bold or not (the display panel's
// labels use their own sizes of the same face).
QFont ScreenFont(int PixelSize = kScreenFontPixelSize, bool Bold = false);

// Makes the screen font the application's font, for every form created
// afterwards. Called once at start-up, before the first form, and by the
// tests that build forms. Warns once (kelvano.startup) when the face is not
// installed (the forms then show in a substitute and texts may be cut).
void UseScreenFont();

// Whether font matching finds the face itself rather than a substitute.
bool ScreenFontInstalled();
