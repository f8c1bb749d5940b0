// The floor of the start-up benchmark: the least a Qt Widgets program does
// to show a main window, here with one label, and quit.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Kelvano"), &window));
    window.show();
    // Leaves once the event loop runs, as kelvano's command-line OFF does.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
