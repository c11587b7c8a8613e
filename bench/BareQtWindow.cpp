// The yardstick for the program's start-up and memory: a Qt Widgets program that shows one empty
// window and runs until it is killed.
//   --ready FILE  writes FILE once its event loop runs, the window shown: the moment the bench
//                 compares with the program's first beacon, seen the same way.
//   --tick        also runs an empty one-second timer, the floor of a program that refreshes
//                 itself every second.
#include <QApplication>
#include <QFile>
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
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tick") == 0) {
            tick.start();
        } else if (std::strcmp(argv[i], "--ready") == 0 && i + 1 < argc) {
            const QString ready = QFile::decodeName(argv[++i]);
            QTimer::singleShot(0, &application, [ready] {
                QFile file(ready);
                if (file.open(QIODevice::WriteOnly))
                    file.write("ready\n");
            });
        }
    }
    return QApplication::exec();
}
