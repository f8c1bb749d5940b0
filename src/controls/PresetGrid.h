#pragma once
#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

#include "model/Presets.h"

class TLedSpeedButton;

// The station tools' grid of 100 preset LED buttons, ten rows of ten, each
// 26 x 22 pixels: preset 10 x (r - 1) + c sits in row r, column c, at
// Origin + (26 x (c - 1), 22 x (r - 1)). A button is named btRadio01 ..
// btRadio99 and btRadio00 (preset 100), captioned with its two-digit number,
// with an LED 6 pixels wide (SetLedLook changes it). The grid passes the
// buttons' drags, drops and popup requests on with the preset number.
class TPresetGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonWidth = 26;
    static constexpr int kButtonHeight = 22;
    static constexpr int kLedWidth = 6;

    explicit TPresetGrid(QWidget *parent = nullptr, QPoint Origin = QPoint(8, 16));

    // Button of preset n (1..100); nullptr outside.
    TLedSpeedButton *Button(int n) const;
    // The preset of a button of this grid; 0 for anything else.
    int PresetOf(const QObject *Button) const;

    // The LED's width and its distance from the caption, on every button.
    void SetLedLook(int LedWidth, int Spacing);

    void SetLed(int n, const QColor &Color);
    // The button's hint (tooltip); empty removes it.
    void SetHint(int n, const QString &Hint);
    // Shows the button's hint at once.
    void ShowHint(int n);

    // The hint of a preset: "Name - frequency", the frequency alone when it
    // has no name, nothing when the slot is empty.
    static QString PresetHint(const tPreset &Preset);
    // Shows preset n: its hint, and its LED lit when Current, dimmed when
    // stored and not current (LedFM / LedAM by its band), Empty when the
    // slot holds no station.
    void ShowPreset(int n, const tPreset &Preset, bool Current, uint8_t LedFM, uint8_t LedAM,
                    const QColor &Empty);

signals:
    // A drag over button n; *accept is true on entry, set it false to refuse.
    void DragOver(int n, QObject *Source, bool *accept);
    void DragDrop(int n, QObject *Source);
    // The popup menu was asked for on button n.
    void PopupRequested(int n, const QPoint &GlobalPos);
    void Clicked(int n);

private:
    std::array<TLedSpeedButton *, 101> buttons_{};
};
