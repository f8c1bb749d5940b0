#pragma once
#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>

class TLedSpeedButton;

// The station tools' grid of 100 preset LED buttons, ten rows of ten, each
// 26 x 22 pixels: preset 10 x (r - 1) + c sits in row r, column c, at
// Origin + (26 x (c - 1), 22 x (r - 1)). A button is named btRadio01 ..
// btRadio99 and btRadio00 (preset 100), captioned with its two-digit number,
// with an LED 6 pixels wide. The grid passes the buttons' drags, drops and
// popup requests on with the preset number.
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

    void SetLed(int n, const QColor &Color);
    // The button's hint (tooltip); empty removes it.
    void SetHint(int n, const QString &Hint);
    // Shows the button's hint at once.
    void ShowHint(int n);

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
