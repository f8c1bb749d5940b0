#pragma once
// Small pieces the settings pages share between their construction and
// their handlers.
#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>

#include "controls/WidgetColours.h"

class QPainter;

namespace SetupPagesParts {

// The scanner preview box: its paint runs the pages' painter.
class tSpectrumBox : public QWidget {
public:
    tSpectrumBox(QWidget *Parent, std::function<void(QPainter &)> Paint);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(QPainter &)> paint_;
};

// The no-sound-card picture, hidden until ShowNoSoundCard. It is drawn in
// full colour also inside the disabled groups it stands in.
QLabel *NoSoundCardPicture(QWidget *Parent, const char *Name);

// The characters a command key may be: codes 32..126 in ascending order
// without the lower-case letters (69 of them).
QString AllowedKeyCharacters();

// 0..Bound-1 from the system's generator (seeded by the system).
int SystemRandom(int Bound);

// The LED button that shows an LED colour index: the index itself, 0
// (white, the colour such a value shows) above 7.
int LedShown(int Led);

}  // namespace SetupPagesParts
