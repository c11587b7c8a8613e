/*
 * Tests of the Wx1 main window: its named widgets and texts, the routes from toolbar keys, menus
 * and keys to its request signals, mode and station-type switching, the tray's mouse codes and
 * pop-up menu, panels built late, the minute timer and the start wait window. The fixture connects
 * every request signal to a lambda that appends a short name to ran, so a test can compare the
 * exact order of commands a sequence of actions produced. A DesktopApplication is made once per
 * process, because the focus test needs its keepPopUpsOpenWhile hook. The tray is reported as
 * present unless a test says otherwise.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tray/QtNotificationArea.h"
#include "tray/TrayArea.h"
#include "ui/DesktopApplication.h"
#include "ui/Wx1.h"

namespace ventrex {
namespace {

// Processes events until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int milliseconds) {
    // The condition is checked before any events are processed, so one that already holds returns
    // at once. After that, events are processed in slices of up to 20 ms until it holds, and false
    // is returned once more than the given time has passed.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class Wx1Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "mainwindow_tests";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr)
            new DesktopApplication(argc, argv);
    }

    void SetUp() override {
        state.startDir = dir.path();
        // Reports a notification area so that Hide really hides the window; the tests that need
        // none replace this.
        window.setTrayAvailable([] { return true; });
        // Each signal is paired with the name its lambda records; mnuHist and mnuPopHist both map
        // to "history", for example.
        const std::pair<void (Wx1::*)(), const char*> requests[] = {
            {&Wx1::startRequested, "start"},
            {&Wx1::exitRequested, "exit"},
            {&Wx1::minuteTicked, "tick"},
            {&Wx1::modeRefreshRequested, "mode"},
            {&Wx1::optionsRequested, "options"},
            {&Wx1::manualInputRequested, "manual"},
            {&Wx1::helpRequested, "help"},
            {&Wx1::aboutRequested, "about"},
            {&Wx1::resetGustRequested, "reset gust"},
            {&Wx1::resetDailyRainRequested, "reset rain"},
            {&Wx1::resetBothRequested, "reset both"},
            {&Wx1::historyRequested, "history"},
        };
        // The name is copied into the lambda, since C++17 lambdas cannot capture a structured
        // binding directly.
        for (const auto& [signal, name] : requests)
            QObject::connect(&window, signal, &window,
                             [this, name = name] { ran.push_back(name); });
    }

    template <typename T> T* find(const char* name) {
        T* child = window.findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions
        // returning void.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QAction* toolbarAction(const char* key) {
        // The toolbar's actions are named after their keys, so "start" finds "Toolbar1_start".
        return find<QAction>((std::string("Toolbar1_") + key).c_str());
    }
    std::vector<std::string> ranWithout(const std::string& skipped) const {
        std::vector<std::string> out;
        for (const auto& r : ran)
            if (r != skipped)
                out.push_back(r);
        return out;
    }

    test::TempDir dir;
    State state;
    QtNotificationArea area{QString()};
    TrayArea tray{area, state.startDir};
    Wx1 window{state, tray};
    std::vector<std::string> ran;
};

TEST_F(Wx1Test, LayoutCarriesTheNamesAndTexts) {
    // The panels are built here without a show, so the checks on their children below can be made
    // while the window stays hidden.
    window.buildPanels(); // what the first show builds, without showing
    EXPECT_EQ(window.objectName(), QStringLiteral("wx1"));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(window.size(), QSize(376, 298));

    for (const char* box :
         {"OTt", "BRt", "WSt", "WGt", "WDt", "OHt", "RAv", "Ottc", "WStk", "WGtk"})
        EXPECT_FALSE(find<QLineEdit>(box)->isEnabled()) << box;
    const std::pair<const char*, const char*> labels[] = {
        {"Label1(0)", "O.temp"},
        {"Label12(0)", "F"},
        {"Label2(0)", "Baro"},
        {"Label13(0)", "mb"},
        {"Label3(0)", "W.sp."},
        {"Label14(0)", "mph"},
        {"Label9(0)", "W.gust"},
        {"Label15(0)", "mph"},
        {"Label4(0)", "W.dir."},
        {"Label16(0)", "degr"},
        {"Label8(0)", "Hum."},
        {"Label17(0)", "%"},
        {"Label7(0)", "DailyR. units"},
        {"Label1(1)", "O.temp"},
        {"Label12(1)", "C"},
        {"Label3(1)", "W.sp."},
        {"Label14(1)", "Km/h"},
        {"Label9(1)", "W.gust"},
        {"Label15(1)", "Km/h"},
        {"Label6", "Last update"},
        {"Sce", "File"},
        {"Label10", "Only manual input"},
    };
    for (const auto& [name, text] : labels)
        EXPECT_EQ(find<QLabel>(name)->text(), QString::fromUtf8(text)) << name;
    EXPECT_EQ(find<QLineEdit>("RAv")->toolTip(), QStringLiteral("Rain units"));
    // isVisibleTo rather than isVisible, since nothing is visible while the window itself is
    // hidden.
    EXPECT_FALSE(find<QProgressBar>("pb1")->isVisibleTo(&window));
    EXPECT_EQ(find<QProgressBar>("pb1")->maximum(), 100);
    EXPECT_FALSE(find<QLabel>("Label10")->isVisibleTo(&window));

    std::vector<std::pair<QString, QString>> keys;
    // Each toolbar action carries its key in data(), the same lowercase strings that the next test
    // passes to Toolbar1_ButtonClick.
    for (QAction* a : find<QToolBar>("Toolbar1")->actions())
        keys.emplace_back(a->data().toString(), a->text());
    const std::vector<std::pair<QString, QString>> expected = {
        {"start", "Start"}, {"options", "Options"}, {"manual", "manual input"},
        {"help", "Help"},   {"min", "Hide"},        {"exit", "Exit"}};
    EXPECT_EQ(keys, expected);

    QStringList bar;
    for (QAction* a : window.menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"&Files", "&Options", "&Start", "&Data", "&Manual Input", "H&ide",
                                "&Help"}));
    QStringList popUp;
    for (QAction* a : window.popUpMenu()->actions())
        popUp << a->text();
    EXPECT_EQ(popUp, (QStringList{"UnHide", "History", "Help", "Exit", "Cancel"}));
    QStringList data;
    for (QAction* a : find<QMenu>("mnuDat")->actions())
        data << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(data, (QStringList{"&Reset Gust", "Reset &DailyRain", "Reset &Both", "-", "&History"}));
    EXPECT_FALSE(find<QAction>("mnuStart")->isEnabled());
    EXPECT_FALSE(find<QAction>("mnuMan")->isEnabled());
    EXPECT_EQ(find<QAction>("mnuHelp")->shortcut(), QKeySequence(Qt::Key_F1));

    auto* timer1 = find<QTimer>("Timer1");
    EXPECT_EQ(timer1->interval(), 60000);
    EXPECT_FALSE(timer1->isActive());
    auto* timer2 = find<QTimer>("Timer2");
    EXPECT_EQ(timer2->interval(), 1000);
    // Timer2 is already running straight after construction; it is the one-second check that the
    // station-type test relies on.
    EXPECT_TRUE(timer2->isActive());
}

TEST_F(Wx1Test, ToolbarKeysRunTheirCommandsWithTheirLetterCase) {
    window.showWindow();
    // Keys must match exactly, letter case included: "Exit", "EXIT", "Start", an empty key and an
    // unknown key all emit nothing.
    for (const char* key : {"Exit", "EXIT", "Start", "", "unknown"})
        window.Toolbar1_ButtonClick(QString::fromLatin1(key));
    EXPECT_TRUE(ran.empty());
    for (const char* key : {"exit", "start", "manual", "options", "help"})
        window.Toolbar1_ButtonClick(QString::fromLatin1(key));
    EXPECT_EQ(ran, (std::vector<std::string>{"exit", "start", "manual", "options", "help"}));
    // "min" emits no signal and hides the window, which works because the fixture reports a tray.
    window.Toolbar1_ButtonClick(QStringLiteral("min"));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Wx1Test, DisabledToolbarKeysGiveNoClick) {
    window.showMode(true);
    // In manual mode the start action is disabled, and triggering a disabled QAction emits
    // nothing.
    toolbarAction("start")->trigger();
    EXPECT_TRUE(ran.empty());
    toolbarAction("manual")->trigger();
    EXPECT_EQ(ran, std::vector<std::string>{"manual"});
}

TEST_F(Wx1Test, MenusRunTheirCommands) {
    for (const char* item : {"mnuExit", "mnuO", "mnuRs", "mnuRr", "mnuRb", "mnuHelp", "mnuAbout",
                             "mnuPopHelp", "mnuPopExit", "mnuHist", "mnuPopHist"})
        find<QAction>(item)->trigger();
    // The pop-up's Help and Exit items emit the same signals as the menu bar's items.
    EXPECT_EQ(ran, (std::vector<std::string>{"exit", "options", "reset gust", "reset rain",
                                             "reset both", "help", "about", "help", "exit",
                                             "history", "history"}));
}

TEST_F(Wx1Test, F1RunsHelp) {
    window.showWindow();
    QApplication::setActiveWindow(&window);
    // The key click only reaches the window's shortcuts once it is the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(ran, std::vector<std::string>{"help"});
}

// The history is there to look at in either mode, though manual input disables the Data menu.
TEST_F(Wx1Test, CtrlHOpensTheHistoryInEitherMode) {
    window.showWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual);
        // The same shortcut is tried with the Data menu enabled and then disabled, clearing ran
        // before each try.
        window.showMode(manual);
        ran.clear();
        QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
        EXPECT_EQ(ran, std::vector<std::string>{"history"});
    }
}

TEST_F(Wx1Test, ModeSwitchesTheControls) {
    window.showWindow();
    window.showMode(true);
    EXPECT_TRUE(find<QLabel>("Label10")->isVisible());
    EXPECT_FALSE(find<QLabel>("Sce")->isVisible());
    EXPECT_TRUE(find<QAction>("mnuMan")->isEnabled());
    EXPECT_TRUE(toolbarAction("manual")->isEnabled());
    EXPECT_FALSE(find<QAction>("mnuStart")->isEnabled());
    EXPECT_FALSE(find<QMenu>("mnuDat")->menuAction()->isEnabled());
    EXPECT_FALSE(toolbarAction("start")->isEnabled());

    window.showMode(false);
    EXPECT_FALSE(find<QLabel>("Label10")->isVisible());
    EXPECT_TRUE(find<QLabel>("Sce")->isVisible());
    EXPECT_FALSE(find<QAction>("mnuMan")->isEnabled());
    EXPECT_FALSE(toolbarAction("manual")->isEnabled());
    EXPECT_TRUE(find<QAction>("mnuStart")->isEnabled());
    EXPECT_TRUE(find<QMenu>("mnuDat")->menuAction()->isEnabled());
    EXPECT_TRUE(toolbarAction("start")->isEnabled());
}

TEST_F(Wx1Test, StationTypeShowsOrHidesTheRainResetsWithinASecond) {
    auto* rain = find<QAction>("mnuRr");
    auto* both = find<QAction>("mnuRb");
    state.settings.set(Setting::StationType, "1");
    // 1100 ms leaves room for one tick of Timer2's 1000 ms interval plus a margin. Type "1" hides
    // the rain resets but keeps the gust reset.
    EXPECT_TRUE(waitFor([&] { return !rain->isVisible() && !both->isVisible(); }, 1100));
    EXPECT_TRUE(find<QAction>("mnuRs")->isVisible());
    EXPECT_NE(std::find(ran.begin(), ran.end(), "mode"), ran.end()); // the mode is refreshed too

    state.settings.set(Setting::StationType, "0");
    EXPECT_TRUE(waitFor([&] { return rain->isVisible() && both->isVisible(); }, 1100));

    state.settings.set(Setting::StationType, "1");
    // Calling the timer slot directly applies each setting at once, with no wait. "5" is then left
    // as if it were not there, so the rain items stay hidden as type "1" left them.
    window.Timer2_Timer();
    state.settings.set(Setting::StationType, "5"); // neither: changes nothing
    window.Timer2_Timer();
    EXPECT_FALSE(rain->isVisible());
}

TEST_F(Wx1Test, TrayCodesShowTheWindowOrOpenThePopUpMenuOnce) {
    window.Hide();
    ASSERT_FALSE(window.isVisible());
    // 7695 / 15 = 513 and 6156 / 12 = 513, the same code at each scale; 7696 is 513 times neither
    // scale, so the window stays hidden.
    window.Form_MouseMove(7695); // left button down at 15 twips per pixel
    EXPECT_TRUE(window.isVisible());
    window.Hide();
    window.Form_MouseMove(6156); // ... at 12
    EXPECT_TRUE(window.isVisible());
    window.Hide();
    window.Form_MouseMove(7696);
    EXPECT_FALSE(window.isVisible());

    int opened = 0;
    bool stillHidden = false;
    // The pop-up opened by 7740 (516 × 15) runs its own event loop inside Form_MouseMove, so this
    // zero-delay callback runs while the menu is open. Closing the menu lets that call return.
    QTimer::singleShot(0, [&] {
        opened += window.popUpMenu()->isVisible() ? 1 : 0;
        EXPECT_TRUE(window.menuGuard());
        // More notifications while the menu is open do nothing at all.
        window.Form_MouseMove(7740);
        window.Form_MouseMove(7695);
        stillHidden = !window.isVisible();
        window.popUpMenu()->close();
    });
    window.Form_MouseMove(7740);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(stillHidden);
    // The guard is set only while the menu is open and is cleared once it closes.
    EXPECT_FALSE(window.menuGuard());
    EXPECT_TRUE(ran.empty());
}

TEST_F(Wx1Test, PopUpItemsRunUnHideHelpExitAndCancelChangesNothing) {
    // Clicks the item in the open menu; its items react to either mouse button.
    const auto choose = [&](const char* item, double x, Qt::MouseButton button = Qt::LeftButton) {
        // Clicks the centre of the item's rectangle in the open menu; Form_MouseMove blocks until
        // that click closes the menu.
        QTimer::singleShot(0, [&, item, button] {
            QMenu* menu = window.popUpMenu();
            QTest::mouseClick(menu, button, {}, menu->actionGeometry(find<QAction>(item)).center());
        });
        window.Form_MouseMove(x);
    };
    window.Hide();
    // 6192 is 516 × 12, the pop-up code at the other scale.
    choose("mnuPopCan", 6192);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(window.popUpMenu()->isVisible());

    choose("mnuPopUnH", 7740);
    EXPECT_TRUE(window.isVisible());
    // A right-button click on an item chooses it as a left click does.
    choose("mnuPopHelp", 7740, Qt::RightButton);
    choose("mnuPopExit", 7740);
    EXPECT_EQ(ran, (std::vector<std::string>{"help", "exit"}));
}

// The program loses the focus while a pop-up is open (on X11 the late report of the hidden main
// window's focus-out): the tray menu stays open, a menu of the menu bar closes as Qt closes it.
TEST_F(Wx1Test, ALostFocusLeavesTheTrayMenuOpenAndClosesOtherPopUps) {
    auto* application = qobject_cast<DesktopApplication*>(qApp);
    ASSERT_NE(application, nullptr);
    QMenu* menu = window.popUpMenu();
    // The application ignores focus loss while this predicate holds, that is, while the tray menu
    // is visible. The hook is cleared at the end because the application outlives this fixture and
    // its menu.
    application->keepPopUpsOpenWhile([menu] { return menu->isVisible(); });
    const auto loseFocus = [] {
        // Sent synchronously, so the application's reaction has happened by the time sendEvent
        // returns.
        QEvent deactivate(QEvent::ApplicationDeactivate);
        QCoreApplication::sendEvent(qApp, &deactivate);
    };

    window.Hide();
    bool trayStayedOpen = false;
    QTimer::singleShot(0, [&] {
        loseFocus();
        trayStayedOpen = menu->isVisible();
        menu->close();
    });
    window.Form_MouseMove(7740);
    EXPECT_TRUE(trayStayedOpen);

    window.showWindow();
    QMenu* data = find<QMenu>("mnuDat");
    // The Data menu opens as an ordinary pop-up, which the predicate does not cover, so a focus
    // loss closes it.
    data->popup(window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(data->isVisible());
    loseFocus();
    EXPECT_FALSE(data->isVisible());
    application->keepPopUpsOpenWhile(nullptr);
}

TEST_F(Wx1Test, EitherTrayButtonBringsTheHiddenWindowBack) {
    for (double x : {7695.0, 7740.0}) {
        window.Hide();
        // With the right-button code the pop-up opens and blocks, so it is closed as soon as it
        // appears to let the call return.
        if (x == 7740.0)
            QTimer::singleShot(0, [&] { window.popUpMenu()->close(); });
        tray.mouseMoveOnWindow(x);
        EXPECT_TRUE(window.isVisible()) << x;
    }
}

TEST_F(Wx1Test, WithoutANotificationAreaHideKeepsTheWindowReachable) {
    window.setTrayAvailable([] { return false; });
    window.showWindow();
    window.Hide();
    EXPECT_TRUE(window.isVisible());
}

TEST_F(Wx1Test, AutoStartWithoutANotificationAreaShowsTheWindow) {
    window.setTrayAvailable([] { return false; });
    ASSERT_FALSE(window.isVisible());
    // With no notification area, a request to hide shows the window instead, so it cannot vanish
    // out of reach.
    window.hideWindow(); // AutoStart's start hides the window it never showed
    EXPECT_TRUE(window.isVisible());
}

TEST_F(Wx1Test, PollViewShowsTheReadingProgressAndTime) {
    window.showWindow();
    // The ten readings in the order of the boxes OTt, BRt, WSt, WGt, WDt, OHt, RAv, Ottc, WStk,
    // WGtk, as listed further down.
    state.reading = MainReading{"072", "10133", "012", "015", "270", "85", "001", "22", "23", "28"};
    window.showReading();
    EXPECT_EQ(find<QLineEdit>("OTt")->text(), QStringLiteral("072"));
    EXPECT_EQ(find<QLineEdit>("BRt")->text(), QStringLiteral("10133"));
    EXPECT_EQ(find<QLineEdit>("WGtk")->text(), QStringLiteral("28"));
    window.setProgressVisible(true);
    window.setProgress(40);
    EXPECT_TRUE(find<QProgressBar>("pb1")->isVisible());
    EXPECT_EQ(find<QProgressBar>("pb1")->value(), 40);
    window.setLastUpdate("15:13");
    window.setSourceCaption("Com.1");
    window.setFrame2Caption("Update every 5 Min.");
    window.setCaption("ventrex  2.71");
    EXPECT_EQ(find<QLabel>("Label5")->text(), QStringLiteral("15:13"));
    EXPECT_EQ(find<QLabel>("Sce")->text(), QStringLiteral("Com.1"));
    EXPECT_EQ(find<QGroupBox>("Frame2")->title(), QStringLiteral("Update every 5 Min."));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ventrex  2.71"));
}

TEST_F(Wx1Test, AHiddenWindowBuildsItsPanelsWhenFirstShownWithWhatThePollsReported) {
    // AutoStart's hidden start: the polls run and report while the window was never shown.
    state.reading = MainReading{"072", "10133", "012", "015", "270", "85", "001", "22", "23", "28"};
    window.showReading();
    window.setProgressVisible(true);
    window.setProgress(40);
    window.setLastUpdate("15:13");
    window.setSourceCaption("Com.1");
    window.setFrame2Caption("Update every 5 Min.");
    window.showMode(true);
    window.Hide();
    // Until the first show there are no line edits, progress bar or group boxes; the values
    // reported so far are held until the panels are built.
    EXPECT_EQ(window.findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(window.findChild<QProgressBar*>(), nullptr);
    EXPECT_EQ(window.findChild<QGroupBox*>(), nullptr);

    window.UnHide();
    const std::pair<const char*, const char*> boxes[] = {
        {"OTt", "072"}, {"BRt", "10133"}, {"WSt", "012"}, {"WGt", "015"}, {"WDt", "270"},
        {"OHt", "85"},  {"RAv", "001"},   {"Ottc", "22"}, {"WStk", "23"}, {"WGtk", "28"}};
    for (const auto& [name, text] : boxes) {
        EXPECT_EQ(find<QLineEdit>(name)->text(), QString::fromLatin1(text)) << name;
        EXPECT_TRUE(find<QLineEdit>(name)->isVisible()) << name;
    }
    EXPECT_TRUE(find<QProgressBar>("pb1")->isVisible());
    EXPECT_EQ(find<QProgressBar>("pb1")->value(), 40);
    EXPECT_EQ(find<QLabel>("Label5")->text(), QStringLiteral("15:13"));
    EXPECT_EQ(find<QLabel>("Sce")->text(), QStringLiteral("Com.1"));
    EXPECT_EQ(find<QGroupBox>("Frame2")->title(), QStringLiteral("Update every 5 Min."));
    EXPECT_TRUE(find<QLabel>("Label10")->isVisible());
    EXPECT_FALSE(find<QLabel>("Sce")->isVisible());
    // Above the status panel, inside the window's fixed size.
    QApplication::processEvents();
    EXPECT_LT(find<QGroupBox>("Frame1")->geometry().bottom(),
              find<QGroupBox>("Frame2")->geometry().top());
    EXPECT_EQ(window.size(), QSize(376, 298));

    // Built once: a second show keeps the same boxes, and later readings reach them.
    QLineEdit* first = find<QLineEdit>("OTt");
    window.Hide();
    window.UnHide();
    // Ten boxes, as after the first show, so showing again built no second set.
    EXPECT_EQ(window.findChildren<QLineEdit*>().size(), 10);
    state.reading.OTt = "073";
    window.showReading();
    EXPECT_EQ(first->text(), QStringLiteral("073"));
    window.showMode(false);
    EXPECT_TRUE(find<QLabel>("Sce")->isVisible());
}

TEST_F(Wx1Test, TheMinuteTimerTicksOnWhileAPollHoldsAMessageOpen) {
    auto* timer1 = find<QTimer>("Timer1");
    timer1->setInterval(20);
    int ticks = 0;
    int ticksUnderTheMessage = 0;
    // The fixture's recording lambda is removed so that only the counting lambda below reacts to
    // ticks.
    QObject::disconnect(&window, &Wx1::minuteTicked, nullptr, nullptr);
    QObject::connect(&window, &Wx1::minuteTicked, &window, [&] {
        if (++ticks == 1) {
            // The first tick's poll shows a message that stays open for a while.
            QEventLoop message;
            QTimer::singleShot(200, &message, &QEventLoop::quit);
            // A nested event loop stands in for a message box. With a 20 ms interval, at least
            // three more ticks must arrive within the 200 ms, counted as every tick after the
            // first.
            message.exec();
            ticksUnderTheMessage = ticks - 1;
        }
    });
    window.startMinuteTimer();
    window.startMinuteTimer(); // switching it on again keeps it running
    // Waits up to two seconds for the first tick's nested loop to end.
    EXPECT_TRUE(waitFor([&] { return ticksUnderTheMessage > 0; }, 2000));
    EXPECT_GE(ticksUnderTheMessage, 3);
}

TEST_F(Wx1Test, WaitWindowShowsDuringStartAndCloses) {
    window.openWaitWindow();
    QWidget* frm = nullptr;
    // Only a visible top-level widget named frmStart counts, so a hidden one left from elsewhere
    // is not picked.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmStart") && w->isVisible())
            frm = w;
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Ventrex AutoStart Wait.........."));
    EXPECT_FALSE(frm->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // QPointer turns null when the widget is deleted; the deletion may be deferred, so waitFor
    // processes events until it happens.
    QPointer<QWidget> watch(frm);
    window.closeWaitWindow();
    EXPECT_TRUE(waitFor([&] { return watch.isNull(); }, 1000));
}

} // namespace
} // namespace ventrex
