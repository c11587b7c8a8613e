#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>

#include "app/MainView.h"
#include "app/TrayIcon.h"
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

// The commands the window's menus, toolbar and pop-up menu lead to.
struct Wx1Commands {
    std::function<void()> start;
    std::function<void()> exit;
    std::function<void()> minuteTick;
    std::function<void()> applyMode;
    std::function<void()> options;
    std::function<void()> manualInput;
    std::function<void()> help;
    std::function<void()> about;
    std::function<void()> resetGust;
    std::function<void()> resetDailyRain;
    std::function<void()> resetBoth;
};

// wx1, the main window: the ten value boxes, the time of the last update and the source, the
// menus, the toolbar, the hidden pop-up menu, the minute timer and the one-second refresh.
class Wx1 : public QMainWindow, public MainView, public PollView, public TrayIcon {
    Q_OBJECT
public:
    Wx1(State& state, TrayArea& tray, QWidget* parent = nullptr);
    ~Wx1() override;

    void setCommands(Wx1Commands commands) { m_commands = std::move(commands); }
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

    // TrayIcon
    void setIconPicture() override;
    void setTipText(const std::string& tip) override;
    void setIconVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    QWidget* buildValuePanel();
    QWidget* buildStatusPanel();
    QAction* command(QAction* action, const std::function<void()> Wx1Commands::*which);
    void run(const std::function<void()> Wx1Commands::*which);
    QAction* toolbarKey(const QString& key) const;

    State& m_state;
    TrayArea& m_tray;
    Wx1Commands m_commands;
    std::function<bool()> m_trayAvailable;
    bool m_menuGuard = false;

    QToolBar* m_toolbar = nullptr;
    QMenu* m_mnuPopUp = nullptr;
    QMenu* m_mnuDat = nullptr;
    QAction* m_mnuStart = nullptr;
    QAction* m_mnuMan = nullptr;
    QAction* m_mnuRr = nullptr;
    QAction* m_mnuRb = nullptr;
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
