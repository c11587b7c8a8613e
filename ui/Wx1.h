#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>

#include "app/MainView.h"
#include "core/State.h"
#include "sources/PollView.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;

namespace ventrex {

class FrmStart;
class TrayArea;

// wx1, the main window: the ten value boxes, the time of the last update and the source, the
// menus, the toolbar, the hidden pop-up menu, the minute timer and the one-second refresh. What
// its menus and keys ask for goes out as signals; the composition connects them.
//
// The panels (the value boxes with their labels and the progress bar; the last update, the
// source and the interval) are built just before the window is first shown. AutoStart's hidden
// start never shows it, and the panels' texts are what would set up the fonts. Until then the
// reading waits in the State and the rest of what they show here; built, they show it all.
class Wx1 : public QMainWindow, public MainView, public PollView {
    Q_OBJECT
public:
    Wx1(State& state, TrayArea& tray, QWidget* parent = nullptr);
    ~Wx1() override;

    // Whether a notification area can bring the window back after Hide; without one the window
    // stays shown.
    void setTrayAvailable(std::function<bool()> available) {
        m_trayAvailable = std::move(available);
    }

    // Runs the command of a toolbar key; the keys are compared with their letter case.
    void Toolbar1_ButtonClick(const QString& key);
    // The tray notification decoding: X in twips is the mouse message times 12 or 15.
    void Form_MouseMove(double xTwips);
    // Timer2: the rain reset items by station type, then the mode.
    void Timer2_Timer();
    void Hide();
    void UnHide();
    bool menuGuard() const { return m_menuGuard; }
    // Builds the panels now unless they are built; the first show does it by itself.
    void buildPanels();
    void setVisible(bool visible) override;
    QMenu* popUpMenu() const { return m_mnuPopUp; }

    // MainView
    void setSourceCaption(const std::string& caption) override;
    void startMinuteTimer() override;
    void setCaption(const std::string& caption) override;
    void setFrame2Caption(const std::string& caption) override;
    void showMode(bool manual) override;
    void showWindow() override;
    void hideWindow() override;
    void openWaitWindow() override;
    void closeWaitWindow() override;
    void endProgram() override;

    // PollView
    void showReading() override;
    void setProgress(int value) override;
    void setProgressVisible(bool visible) override;
    void setLastUpdate(const std::string& time) override;

signals:
    void startRequested();
    void exitRequested();
    // Timer1: one minute has passed.
    void minuteTicked();
    // Timer2 asks for the mode's controls to be brought up to date.
    void modeRefreshRequested();
    void optionsRequested();
    void manualInputRequested();
    void helpRequested();
    void aboutRequested();
    void resetGustRequested();
    void resetDailyRainRequested();
    void resetBothRequested();
    void historyRequested();
    // A poll has ended and its time shows beside "Last update".
    void lastUpdateShown();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    QWidget* buildValuePanel();
    QWidget* buildStatusPanel();
    // Brings the built panels up to m_panels.
    void showPanels();
    // Emits the signal when the action is triggered.
    QAction* command(QAction* action, void (Wx1::*signal)());
    QAction* toolbarKey(const QString& key) const;

    State& m_state;
    TrayArea& m_tray;
    std::function<bool()> m_trayAvailable;
    bool m_menuGuard = false;

    QToolBar* m_toolbar = nullptr;
    QMenu* m_mnuPopUp = nullptr;
    QMenu* m_mnuDat = nullptr;
    QAction* m_mnuStart = nullptr;
    QAction* m_mnuMan = nullptr;
    QAction* m_mnuRr = nullptr;
    QAction* m_mnuRb = nullptr;
    // What the panels show besides the reading, kept while they are not built.
    struct PanelTexts {
        QString lastUpdate;
        QString source = QStringLiteral("File");
        QString frame2Caption;
        bool manual = false;
        int progress = 0;
        bool progressVisible = false;
    };
    PanelTexts m_panels;
    // The panels' widgets, null until they are built.
    QProgressBar* m_pb1 = nullptr;
    QGroupBox* m_frame2 = nullptr;
    QLabel* m_label5 = nullptr;
    QLabel* m_sce = nullptr;
    QLabel* m_label10 = nullptr;
    std::array<QLineEdit*, 10> m_boxes{};
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    QPointer<FrmStart> m_frmStart;
};

} // namespace ventrex
