#include <QApplication>
#include <QMainWindow>

#include "platform/Edition.h"

int main(int argc, char **argv)
{
    setEdition(static_cast<Edition>(KELVANO_EDITION));
    QApplication app(argc, argv);
    QMainWindow w;
    w.show();
    return app.exec();
}
