// The yardstick for the program's start-up and memory: a Qt Widgets program that shows one
// window and exits as soon as its event loop runs. With --stay it keeps running until killed;
// with --tick it also runs an empty one-second timer, the floor of a program that refreshes
// itself every second.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(376, 298);
    window.show();
    QTimer tick;
    tick.setInterval(1000);
    if (argc > 1 && std::strcmp(argv[1], "--tick") == 0)
        tick.start();
    else if (argc < 2 || std::strcmp(argv[1], "--stay") != 0)
        QTimer::singleShot(0, &application, &QApplication::quit);
    return QApplication::exec();
}
