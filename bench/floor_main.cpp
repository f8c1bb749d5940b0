// The floor of the start-up benchmark: the least a Qt Widgets program that
// offers itself on the session bus does before it can be used. It shows a
// main window with one label, waits until that window has been painted and
// flushed once, registers a bus name, and quits.
#include <QApplication>
#include <QDBusConnection>
#include <QLabel>
#include <QMainWindow>
#include <QPaintEvent>
#include <QTimer>

#include <cstdio>

namespace {

class FirstPaintLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (painted_)
            return;
        painted_ = true;
        // Runs from the event loop once this paint has been flushed.
        QTimer::singleShot(0, this, [] {
            if (!QDBusConnection::sessionBus().registerService(QStringLiteral("org.kelvano.bench.floor"))) {
                std::fprintf(stderr, "kelvano_floor: cannot register a name on the session bus\n");
                QCoreApplication::exit(1);
                return;
            }
            QCoreApplication::quit();
        });
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new FirstPaintLabel(QStringLiteral("Kelvano"), &window));
    window.show();
    return app.exec();
}
