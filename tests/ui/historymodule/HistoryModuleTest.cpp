/*
 * Checks that the history window's shared module and the charting library it brings are mapped
 * into the process only once the history is first asked for, by searching the kernel's list of the
 * process's mappings before and after. The fixture points XDG_STATE_HOME at a temporary directory
 * and builds a state, tray and main window there, and each test connects the window's history and
 * last-update signals to its own HistoryOpener. One test follows a single history window through a
 * poll's refresh, a second request from the tray and a close. The other gives the opener a module
 * path that does not exist and checks the message shown for each request.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "platform/SqliteWeatherHistory.h"
#include "platform/StatePaths.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tray/QtNotificationArea.h"
#include "tray/TrayArea.h"
#include "ui/HistoryOpener.h"
#include "ui/Wx1.h"

namespace ventrex {
namespace {

// What the process has mapped, as the kernel lists it.
std::string maps() {
    std::ifstream in("/proc/self/maps");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool mapped(const std::string& library) {
    // A substring search, so a name such as "libQt6Charts.so" also matches a mapped path that
    // carries a version suffix after it.
    return maps().find(library) != std::string::npos;
}

// Keeps every message instead of showing it, so a test can compare both the exact texts and how
// many there were.
struct RecordingMessages : Messages {
    void showMessage(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// The first top-level widget named "history", or null once that window has been deleted.
QWidget* historyWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("history"))
            return w;
    return nullptr;
}

class HistoryModuleTest : public ::testing::Test {
protected:
    // QApplication needs argc and argv to stay valid for its whole life, hence the statics; it is
    // made once per process and never deleted.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "history_module_tests";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr)
            new QApplication(argc, argv);
    }

    // The main window's requests wired as the program wires them.
    void wire(HistoryOpener& opener) {
        // The opener is the context object, so both connections go away when the test's local
        // opener is destroyed, before the fixture's window.
        QObject::connect(&window, &Wx1::historyRequested, &opener, [&] { opener.open(); });
        QObject::connect(&window, &Wx1::lastUpdateShown, &opener,
                         [&] { opener.pollEnded(); });
    }

    void record(std::int64_t time) {
        HistoryRow row;
        row.time = time;
        row.source = "file";
        row.temperatureF = 56;
        SqliteWeatherHistory(historyFile()).record(row);
    }

    test::TempDir dir;
    // Members are built in declaration order, so XDG_STATE_HOME is already set when state, tray
    // and window are built, and is restored only after they are gone.
    test::ScopedEnv stateHome{"XDG_STATE_HOME", dir.path().c_str()};
    State state;
    RecordingMessages messages;
    QtNotificationArea area{QString()};
    TrayArea tray{area, state.startDir};
    Wx1 window{state, tray};
};

// First in this program: nothing has loaded the module before.
TEST_F(HistoryModuleTest, TheModuleComesWithTheWindowAndTheWindowFollowsPolls) {
    const std::int64_t now = std::time(nullptr);
    // Ten minutes old, so the window has a newest poll to show before the next row is written.
    record(now - 600);
    HistoryOpener opener(state, messages, {VENTREX_HISTORY_MODULE});
    wire(opener);
    window.show();
    QApplication::processEvents();
    // ASSERT because, if either library were already mapped, the checks after the trigger would
    // prove nothing.
    ASSERT_FALSE(mapped("libventrex-history.so"));
    ASSERT_FALSE(mapped("libQt6Charts.so"));

    window.findChild<QAction*>("mnuHist")->trigger();
    EXPECT_TRUE(mapped("libventrex-history.so"));
    EXPECT_TRUE(mapped("libQt6Charts.so"));
    EXPECT_TRUE(messages.shown.empty());
    QWidget* history = historyWindow();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    EXPECT_EQ(history->windowTitle(), "Ventrex History");
    auto* latest = history->findChild<QLabel*>("historyLatest");
    ASSERT_NE(latest, nullptr);
    const QString before = latest->text();
    EXPECT_TRUE(before.startsWith("Newest poll: ")) << before.toStdString();

    // A poll ends (its row written, its time shown): the open window reads the store again.
    record(now + 120);
    window.setLastUpdate("12:00");
    // The reload is queued rather than run inside setLastUpdate, so the text changes only once
    // events are processed.
    EXPECT_EQ(latest->text(), before); // not inside the poll's own handler
    QApplication::processEvents();
    EXPECT_NE(latest->text(), before);
    EXPECT_TRUE(latest->text().startsWith("Newest poll: "));

    // The tray's item brings the same window back.
    window.findChild<QAction*>("mnuPopHist")->trigger();
    EXPECT_EQ(historyWindow(), history);

    // Closed, it is gone; the next request makes a new one from the loaded module.
    history->close();
    // The close only schedules the window's deletion; delivering the posted DeferredDelete events
    // now carries it out before the checks.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(historyWindow(), nullptr);
    EXPECT_EQ(opener.window(), nullptr);
    window.findChild<QAction*>("mnuHist")->trigger();
    ASSERT_NE(historyWindow(), nullptr);
    EXPECT_TRUE(historyWindow()->isVisible());
}

TEST_F(HistoryModuleTest, AMissingModuleIsReportedAndTriedAgain) {
    const auto missing = dir / "libventrex-history.so";
    HistoryOpener opener(state, messages, {missing});
    wire(opener);
    window.findChild<QAction*>("mnuHist")->trigger();
    window.findChild<QAction*>("mnuPopHist")->trigger();
    const std::string message =
        "The history window cannot be opened: " + missing.string() + " is missing";
    // Each request tries to load the module again and fails again, so the same message appears
    // once per request.
    EXPECT_EQ(messages.shown, (std::vector<std::string>{message, message}));
    EXPECT_EQ(historyWindow(), nullptr);
}

} // namespace
} // namespace ventrex
