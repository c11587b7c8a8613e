// The yardstick for the program's start-up and memory: a Qt Widgets program that shows one
// window and runs until it is killed.
//   --ready FILE  writes FILE once its event loop runs, the window shown: the moment the bench
//                 compares with the program's first beacon, seen the same way.
//   --tick        also runs an empty one-second timer, the floor of a program that refreshes
//                 itself every second.
//   --parts       the window has the same kinds of parts as the program's main window, at its
//                 size: a menu bar with menus, a toolbar with the style's standard pictures and
//                 captions, framed groups of labels and line edits holding text, a progress bar.
//                 Without it the window is empty.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>
#include <memory>

namespace {

constexpr int kWidth = 376;
constexpr int kHeight = 298;

// A group of `rows` rows: a label, a line edit with a number in it, a label for its unit.
QGroupBox* group(const QString& title, int rows, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    for (int row = 0; row < rows; ++row) {
        grid->addWidget(new QLabel(QStringLiteral("Quantity %1").arg(row + 1), box), row, 0);
        auto* edit = new QLineEdit(QString::number(10.5 * (row + 1)), box);
        edit->setReadOnly(true);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("unit"), box), row, 2);
    }
    return box;
}

std::unique_ptr<QWidget> windowWithParts() {
    auto window = std::make_unique<QMainWindow>();
    QMenuBar* bar = window->menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Open"));
    file->addAction(QStringLiteral("E&xit"));
    bar->addAction(QStringLiteral("&Options"));
    bar->addAction(QStringLiteral("&Start"));
    QMenu* data = bar->addMenu(QStringLiteral("&Data"));
    for (const char* item : {"&First", "&Second", "&Both"})
        data->addAction(QString::fromLatin1(item));
    bar->addAction(QStringLiteral("&Manual"));
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&Contents"));
    help->addAction(QStringLiteral("&About"));

    QToolBar* tools = window->addToolBar(QStringLiteral("Tools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const QStyle::StandardPixmap picture :
         {QStyle::SP_MediaPlay, QStyle::SP_FileDialogDetailedView,
          QStyle::SP_FileDialogContentsView, QStyle::SP_DialogHelpButton,
          QStyle::SP_TitleBarMinButton, QStyle::SP_DialogCloseButton})
        tools->addAction(window->style()->standardIcon(picture), QStringLiteral("Caption"));

    auto* central = new QWidget(window.get());
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(group(QStringLiteral("Readings"), 10, central));
    auto* progress = new QProgressBar(central);
    progress->setValue(40);
    layout->addWidget(progress);
    layout->addWidget(group(QStringLiteral("Status"), 2, central));
    window->setCentralWidget(central);
    return window;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    bool parts = false;
    for (int i = 1; i < argc; ++i)
        parts = parts || std::strcmp(argv[i], "--parts") == 0;
    const std::unique_ptr<QWidget> window = parts ? windowWithParts() : std::make_unique<QWidget>();
    window->resize(kWidth, kHeight);
    window->show();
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
