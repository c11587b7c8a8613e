/*
 * Tests QtNotificationArea against real Qt. Icon files load to handles or throw IconLoadError, and
 * the installed icon falls back to a built-in copy. TrayArea's requests show, retitle and hide the
 * QSystemTrayIcon, and tray activations come back to TrayArea as mouse messages. Each test works
 * in its own temporary folder holding the program's icon and a plain red picture.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "tests/support/TempDir.h"
#include "tray/ProgramIcon.h"
#include "tray/QtNotificationArea.h"
#include "tray/TrayArea.h"

namespace ventrex {
namespace {

class QtNotificationAreaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt keeps references to argc and argv, so they are static and outlive the one
        // QApplication shared by the whole suite.
        static int argc = 1;
        static char name[] = "tray_tests";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr)
            new QApplication(argc, argv);
    }

    void SetUp() override {
        // The start folder gets ventrex.ico, which TrayArea loads from there, so tests can tell it
        // apart from red.png.
        std::filesystem::copy_file(VENTREX_ICON_FILE, dir / "ventrex.ico");
        QImage other(16, 16, QImage::Format_ARGB32);
        other.fill(Qt::red);
        other.save(QString::fromStdString((dir / "red.png").string()));
    }

    // Both icons are drawn at the same size, so their images compare pixel for pixel.
    static QImage imageOf(const QIcon& icon) { return icon.pixmap(32, 32).toImage(); }

    test::TempDir dir;
    // Declared after dir, whose path it copies; members initialise in that order.
    std::filesystem::path startDir = dir.path();
};

TEST_F(QtNotificationAreaTest, LoadsIconFilesAndRefusesOthers) {
    // The installed file named here does not exist.
    QtNotificationArea area(QString::fromStdString((dir / "absent.ico").string()));
    EXPECT_NE(area.loadIcon(dir / "ventrex.ico"), 0u);
    test::writeFile(dir / "text.ico", "not a picture");
    EXPECT_THROW(area.loadIcon(dir / "text.ico"), IconLoadError);
    EXPECT_THROW(area.loadIcon(dir / "missing.ico"), IconLoadError);
    // Without the installed file the copy built into the program serves.
    EXPECT_FALSE(area.icon(area.installedIcon()).isNull());
}

TEST_F(QtNotificationAreaTest, IconFilesAreReadByTheirReaderAsQtWouldDrawThem) {
    const QString installed = QString::fromStdString((dir / "ventrex.ico").string());
    QtNotificationArea area(installed);
    const QIcon icon = area.icon(area.installedIcon());
    for (int size : {16, 22, 32, 48})
        EXPECT_EQ(icon.pixmap(size, size).toImage(), QIcon(installed).pixmap(size, size).toImage())
            << size;

    // A single large picture is read all the same; a file whose name tells the wrong reader is
    // left to Qt's guess; a file that holds no picture gives none.
    const QIcon program = iconOfFile(programIconFile());
    EXPECT_FALSE(program.isNull());
    EXPECT_GT(program.availableSizes().front().width(), 64);
    // PNG data under an .ico name.
    std::filesystem::copy_file(dir / "red.png", dir / "red.ico");
    const QIcon misnamed = iconOfFile(QString::fromStdString((dir / "red.ico").string()));
    EXPECT_EQ(misnamed.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    test::writeFile(dir / "text.ico", "not a picture");
    for (const char* name : {"text.ico", "missing.ico"})
        EXPECT_TRUE(iconOfFile(QString::fromStdString((dir / name).string())).isNull()) << name;
}

TEST_F(QtNotificationAreaTest, RequestsShowChangeAndRemoveTheIcon) {
    QtNotificationArea area(QString{});
    TrayArea tray(area, startDir);
    tray.ToolTip("Ventrex");
    EXPECT_FALSE(area.trayIcon().isVisible()); // a change before the add has no effect
    EXPECT_TRUE(area.trayIcon().toolTip().isEmpty());

    // Set before Visible(true), so the add that follows carries the icon and the tip given
    // earlier.
    tray.Icon(IconHandle{1});
    tray.Visible(true);
    EXPECT_TRUE(area.trayIcon().isVisible());
    EXPECT_EQ(area.trayIcon().toolTip(), QStringLiteral("Ventrex"));
    EXPECT_FALSE(area.trayIcon().icon().isNull());

    // Blanks around the tip are trimmed before it reaches Qt.
    tray.ToolTip("  Station 2 ");
    EXPECT_EQ(area.trayIcon().toolTip(), QStringLiteral("Station 2"));

    tray.Visible(false);
    EXPECT_FALSE(area.trayIcon().isVisible());
}

TEST_F(QtNotificationAreaTest, IconWhileVisibleShowsVentrexIcoNotThePictureGiven) {
    QtNotificationArea area(QString{});
    TrayArea tray(area, startDir);
    tray.Visible(true);
    const IconHandle red = area.loadIcon(dir / "red.png");
    tray.Icon(red);
    const QImage shown = imageOf(area.trayIcon().icon());
    EXPECT_EQ(shown, imageOf(QIcon(QString::fromStdString((dir / "ventrex.ico").string()))));
    EXPECT_NE(shown, imageOf(area.icon(red)));
}

TEST_F(QtNotificationAreaTest, ActivationsArriveAsMouseMessagesAtFifteenTwips) {
    QtNotificationArea area(QString{});
    TrayArea tray(area, startDir);
    // The area reports activations through mouseMove with an X coordinate, which TrayArea decodes
    // as it would a window message.
    QObject::connect(&area, &QtNotificationArea::mouseMove, &area,
                     [&](double x) { tray.mouseMoveOnWindow(x); });
    std::vector<int> buttons;
    int doubleClicks = 0;
    tray.MouseDown = [&](std::int16_t& b) { buttons.push_back(b); };
    tray.DblClick = [&] { ++doubleClicks; };

    area.activate(QSystemTrayIcon::Context);
    area.activate(QSystemTrayIcon::Trigger);
    area.activate(QSystemTrayIcon::DoubleClick);
    area.activate(QSystemTrayIcon::MiddleClick); // no message of its own
    // Delivers anything the activations queued before the checks run.
    QCoreApplication::processEvents();

    // Context gives button 2 and Trigger gives button 1; DoubleClick raises only DblClick.
    EXPECT_EQ(buttons, (std::vector<int>{2, 1}));
    EXPECT_EQ(doubleClicks, 1);
}

} // namespace
} // namespace ventrex
