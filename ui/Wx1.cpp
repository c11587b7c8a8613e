/*
 * Builds the main window that shows the station's reading and turns menu, toolbar and tray actions
 * into signals for the rest of the program. Menus, toolbar and timers are made in the constructor;
 * the value and status panels are built only when the window is first shown. Until then, setters
 * only record their values in m_panels, and showPanels copies m_panels onto the widgets once they
 * exist. Timer1 sends minuteTicked each minute after startMinuteTimer starts it. Timer2 runs every
 * second from construction, sets the reset items by station type and asks for a mode refresh.
 */
#include "ui/Wx1.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "tray/ProgramIcon.h"
#include "tray/TrayArea.h"
#include "ui/FrmStart.h"
#include "ui/Twips.h"

namespace ventrex {
namespace {

// Text colour for the value boxes, the value frame and the source label.
const QColor kDarkBlue(0, 0, 128);

// The ten value boxes in the order of MainReading.
constexpr std::array<const char*, 10> kBoxNames = {"OTt", "BRt", "WSt",  "WGt",  "WDt",
                                                   "OHt", "RAv", "Ottc", "WStk", "WGtk"};

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Bold defaults to false, so a call without it also clears any bold.
void setPointSize(QWidget* widget, double points, bool bold = false) {
    QFont font = widget->font();
    font.setPointSizeF(points);
    font.setBold(bold);
    widget->setFont(font);
}

// The key is stored as the action's data; Toolbar1_ButtonClick dispatches on it and toolbarKey
// looks actions up by it.
struct ToolbarKey {
    const char* key;
    const char* caption;
    QStyle::StandardPixmap picture;
};
// The order here is the order of the buttons on the toolbar.
constexpr ToolbarKey kToolbarKeys[] = {
    {"start", "Start", QStyle::SP_MediaPlay},
    {"options", "Options", QStyle::SP_FileDialogDetailedView},
    {"manual", "manual input", QStyle::SP_FileDialogContentsView},
    {"help", "Help", QStyle::SP_DialogHelpButton},
    {"min", "Hide", QStyle::SP_TitleBarMinButton},
    {"exit", "Exit", QStyle::SP_DialogCloseButton},
};

} // namespace

// m_trayAvailable starts by asking Qt whether a system tray exists; setTrayAvailable can replace
// the check.
Wx1::Wx1(State& state, TrayArea& tray, QWidget* parent)
    : QMainWindow(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_state(state),
      m_tray(tray), m_trayAvailable([] { return QSystemTrayIcon::isSystemTrayAvailable(); }) {
    setObjectName(QStringLiteral("wx1"));
    // The program's icon and the toolbar's pictures are read when first drawn (see
    // DeferredIconStyle): AutoStart's hidden start reads none.
    setWindowIcon(programIcon());

    // The panels are left to buildPanels, which setVisible calls on the first show.
    buildMenus();
    buildToolbar();
    // At 96 dpi, 5640 by 4470 twips is 376 by 298 pixels.
    setFixedSize(sizeOfTwips(5640, 4470, this));

    // Made stopped; startMinuteTimer starts it.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(60000);
    // Queued: a message box that a poll opens runs its own event loop, and Qt does not fire a
    // timer again while its handler is still running; queued, the minute count goes on under it.
    connect(m_timer1, &QTimer::timeout, this, &Wx1::minuteTicked, Qt::QueuedConnection);

    // Runs from construction, whether or not the window is shown.
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(1000);
    connect(m_timer2, &QTimer::timeout, this, &Wx1::Timer2_Timer);
    m_timer2->start();

    // A press on the tray control brings the window back; the destructor clears this so the tray
    // never calls a destroyed window.
    m_tray.MouseDown = [this](std::int16_t&) { UnHide(); };
}

Wx1::~Wx1() {
    m_tray.MouseDown = nullptr;
    // The wait window is made without a parent, so Qt's object tree does not delete it.
    delete m_frmStart;
}

// Returns the action so that a caller can keep it or set a shortcut in the same expression.
QAction* Wx1::command(QAction* action, void (Wx1::*signal)()) {
    connect(action, &QAction::triggered, this, signal);
    return action;
}

void Wx1::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    // A null menu puts the action straight on the menu bar as a top-level command.
    const auto item = [this](QMenu* menu, const char* name, const QString& text) {
        QAction* action = menu ? menu->addAction(text) : menuBar()->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    // The menu's own action gets the menu's name with "Item" added.
    const auto submenu = [bar](const char* name, const QString& title) {
        QMenu* menu = bar->addMenu(title);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
        return menu;
    };

    QMenu* file = submenu("mnuFile", QStringLiteral("&Files"));
    command(item(file, "mnuExit", QStringLiteral("&Exit")), &Wx1::exitRequested);

    // Never shown in the menu bar: the tray icon's right button opens it.
    m_mnuPopUp = new QMenu(QStringLiteral("PopUp"), this);
    // Cancel is connected to nothing; choosing it only closes the menu.
    m_mnuPopUp->setObjectName(QStringLiteral("mnuPopUp"));
    connect(item(m_mnuPopUp, "mnuPopUnH", QStringLiteral("UnHide")), &QAction::triggered, this,
            &Wx1::UnHide);
    command(item(m_mnuPopUp, "mnuPopHist", QStringLiteral("History")), &Wx1::historyRequested);
    command(item(m_mnuPopUp, "mnuPopHelp", QStringLiteral("Help")), &Wx1::helpRequested);
    command(item(m_mnuPopUp, "mnuPopExit", QStringLiteral("Exit")), &Wx1::exitRequested);
    item(m_mnuPopUp, "mnuPopCan", QStringLiteral("Cancel"));

    command(item(nullptr, "mnuO", QStringLiteral("&Options")), &Wx1::optionsRequested);
    m_mnuStart = command(item(nullptr, "mnuStart", QStringLiteral("&Start")), &Wx1::startRequested);
    // Kept disabled until showMode sets it by the mode.
    m_mnuStart->setEnabled(false);

    m_mnuDat = submenu("mnuDat", QStringLiteral("&Data"));
    command(item(m_mnuDat, "mnuRs", QStringLiteral("&Reset Gust")), &Wx1::resetGustRequested);
    // Kept, with Reset Both, so that Timer2 can hide them by station type.
    m_mnuRr = command(item(m_mnuDat, "mnuRr", QStringLiteral("Reset &DailyRain")),
                      &Wx1::resetDailyRainRequested);
    m_mnuRb =
        command(item(m_mnuDat, "mnuRb", QStringLiteral("Reset &Both")), &Wx1::resetBothRequested);
    // Below the resets, which keep their places.
    m_mnuDat->addSeparator();
    QAction* mnuHist =
        command(item(m_mnuDat, "mnuHist", QStringLiteral("&History")), &Wx1::historyRequested);
    mnuHist->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    mnuHist->setShortcutContext(Qt::WindowShortcut);
    // Also the window's own, so that the shortcut works while manual input disables the menu:
    // what was polled before stays worth a look.
    addAction(mnuHist);

    // Disabled until showMode enables it in manual mode.
    m_mnuMan = command(item(nullptr, "mnuMan", QStringLiteral("&Manual Input")),
                       &Wx1::manualInputRequested);
    m_mnuMan->setEnabled(false);
    connect(item(nullptr, "mnuHide", QStringLiteral("H&ide")), &QAction::triggered, this,
            &Wx1::Hide);

    QMenu* help = submenu("mnuH", QStringLiteral("&Help"));
    // F1 works whenever the window has focus.
    QAction* mnuHelp = command(item(help, "mnuHelp", QStringLiteral("&Help")), &Wx1::helpRequested);
    mnuHelp->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHelp->setShortcutContext(Qt::WindowShortcut);
    command(item(help, "mnuAbout", QStringLiteral("&About")), &Wx1::aboutRequested);
}

void Wx1::buildToolbar() {
    m_toolbar = addToolBar(QStringLiteral("Toolbar1"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Each button's picture is the style's standard icon, and its data holds its key.
    for (const ToolbarKey& k : kToolbarKeys) {
        QAction* action =
            m_toolbar->addAction(style()->standardIcon(k.picture), QString::fromLatin1(k.caption));
        action->setObjectName(QStringLiteral("Toolbar1_") + QString::fromLatin1(k.key));
        action->setData(QString::fromLatin1(k.key));
    }
    // All the buttons share one handler, which tells them apart by key.
    connect(m_toolbar, &QToolBar::actionTriggered, this,
            [this](QAction* action) { Toolbar1_ButtonClick(action->data().toString()); });
    // Disabled in the design, like the menu items; the mode sets them at start-up.
    toolbarKey(QStringLiteral("start"))->setEnabled(false);
    toolbarKey(QStringLiteral("manual"))->setEnabled(false);
}

// A linear scan that returns null for an unknown key; callers use the result directly, so they
// pass only keys from kToolbarKeys.
QAction* Wx1::toolbarKey(const QString& key) const {
    for (QAction* action : m_toolbar->actions())
        if (action->data().toString() == key)
            return action;
    return nullptr;
}

// show() also passes through here, so any first showing builds the panels before the window
// appears.
void Wx1::setVisible(bool visible) {
    if (visible)
        buildPanels();
    QMainWindow::setVisible(visible);
}

// m_pb1 being set marks the panels as built, so a later show does not build them again. showPanels
// and showReading then apply what was recorded before.
void Wx1::buildPanels() {
    if (m_pb1 != nullptr)
        return;
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(buildValuePanel());
    layout->addWidget(buildStatusPanel());
    setCentralWidget(central);
    showPanels();
    showReading();
}

QWidget* Wx1::buildValuePanel() {
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, kDarkBlue);
    frame->setPalette(palette);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(0);

    // Range 0 to 100, across all seven columns of the top row.
    m_pb1 = new QProgressBar(frame);
    m_pb1->setObjectName(QStringLiteral("pb1"));
    m_pb1->setRange(0, 100);
    m_pb1->setTextVisible(false);
    m_pb1->setFixedHeight(8);
    // Keeps its room while hidden, so the boxes do not jump during a poll.
    QSizePolicy keep = m_pb1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_pb1->setSizePolicy(keep);
    grid->addWidget(m_pb1, 0, 0, 1, 7);

    // The boxes are disabled, so they only display values. Dark blue text in all three palette
    // groups stops the disabled boxes from turning grey, and the first box also keeps a white
    // background.
    for (std::size_t i = 0; i < kBoxNames.size(); ++i) {
        auto* box = new QLineEdit(frame);
        box->setObjectName(QString::fromLatin1(kBoxNames[i]));
        box->setEnabled(false);
        box->setAlignment(Qt::AlignCenter);
        box->setMinimumWidth(30);
        setPointSize(box, 8, true);
        QPalette p = box->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(group, QPalette::Text, kDarkBlue);
        if (i == 0)
            p.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
        box->setPalette(p);
        m_boxes[i] = box;
    }
    // Places a box in the grid with its name label one row below and its unit label two rows
    // below. For example, box 7 at row 4, column 0 has "O.temp" in row 5 and "C" in row 6, under
    // the Fahrenheit box.
    struct Cell {
        int box;
        int row;
        int column;
        const char* name;
        const char* nameText;
        const char* unit;
        const char* unitText;
    };
    const Cell cells[] = {
        {0, 1, 0, "Label1(0)", "O.temp", "Label12(0)", "F"},
        {1, 1, 1, "Label2(0)", "Baro", "Label13(0)", "mb"},
        {2, 1, 2, "Label3(0)", "W.sp.", "Label14(0)", "mph"},
        {3, 1, 3, "Label9(0)", "W.gust", "Label15(0)", "mph"},
        {4, 1, 4, "Label4(0)", "W.dir.", "Label16(0)", "degr"},
        {5, 1, 5, "Label8(0)", "Hum.", "Label17(0)", "%"},
        {7, 4, 0, "Label1(1)", "O.temp", "Label12(1)", "C"},
        {8, 4, 2, "Label3(1)", "W.sp.", "Label14(1)", "Km/h"},
        {9, 4, 3, "Label9(1)", "W.gust", "Label15(1)", "Km/h"},
    };
    for (const Cell& c : cells) {
        grid->addWidget(m_boxes[static_cast<std::size_t>(c.box)], c.row, c.column);
        for (auto [name, text, row] : {std::tuple{c.name, c.nameText, c.row + 1},
                                       std::tuple{c.unit, c.unitText, c.row + 2}}) {
            QLabel* l = label(QString::fromLatin1(name), QString::fromLatin1(text), frame);
            setPointSize(l, 7);
            grid->addWidget(l, row, c.column);
        }
    }
    // The rain box: one label over both label lines, and its unit in the tool tip.
    QLineEdit* rain = m_boxes[6];
    rain->setToolTip(QStringLiteral("Rain units"));
    grid->addWidget(rain, 1, 6);
    QLabel* rainLabel = label(QStringLiteral("Label7(0)"), QStringLiteral("DailyR. units"), frame);
    rainLabel->setToolTip(QStringLiteral("Rain units"));
    rainLabel->setWordWrap(true);
    setPointSize(rainLabel, 7);
    grid->addWidget(rainLabel, 2, 6, 2, 1);
    return frame;
}

QWidget* Wx1::buildStatusPanel() {
    m_frame2 = new QGroupBox(this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    auto* row = new QGridLayout(m_frame2);
    row->setContentsMargins(6, 2, 6, 4);

    QLabel* label6 = label(QStringLiteral("Label6"), QStringLiteral("Last update"), m_frame2);
    m_label5 = label(QStringLiteral("Label5"), QString(), m_frame2);
    setPointSize(m_label5, 14, true);
    m_sce = label(QStringLiteral("Sce"), QString(), m_frame2);
    QPalette blue = m_sce->palette();
    blue.setColor(QPalette::WindowText, kDarkBlue);
    m_sce->setPalette(blue);
    setPointSize(m_sce, 10, true);
    m_label10 = label(QStringLiteral("Label10"), QStringLiteral("Only manual input"), m_frame2);
    QPalette red = m_label10->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_label10->setPalette(red);

    // The caption sits on the left, with the last update time next to it.
    row->addWidget(label6, 0, 0);
    row->addWidget(m_label5, 0, 1);
    // Sce and Label10 share one place; the mode shows one of them.
    row->addWidget(m_sce, 0, 2);
    row->addWidget(m_label10, 0, 2);
    return m_frame2;
}

// Does nothing before the panels exist; m_panels keeps the values until buildPanels calls this.
// Label10 and Sce are shown one at a time, by the mode.
void Wx1::showPanels() {
    if (m_pb1 == nullptr)
        return;
    m_pb1->setValue(m_panels.progress);
    m_pb1->setVisible(m_panels.progressVisible);
    m_frame2->setTitle(m_panels.frame2Caption);
    m_label5->setText(m_panels.lastUpdate);
    m_sce->setText(m_panels.source);
    m_label10->setVisible(m_panels.manual);
    m_sce->setVisible(!m_panels.manual);
}

// An unknown key is ignored. Hide acts in this window, while every other button raises a signal.
void Wx1::Toolbar1_ButtonClick(const QString& key) {
    if (key == QLatin1String("min"))
        Hide();
    else if (key == QLatin1String("exit"))
        emit exitRequested();
    else if (key == QLatin1String("start"))
        emit startRequested();
    else if (key == QLatin1String("manual"))
        emit manualInputRequested();
    else if (key == QLatin1String("options"))
        emit optionsRequested();
    else if (key == QLatin1String("help"))
        emit helpRequested();
}

// Opening the pop-up runs a nested event loop, so more mouse moves can arrive meanwhile. The guard
// ignores them until this call returns, and then the rollback clears it.
void Wx1::Form_MouseMove(double x) {
    if (m_menuGuard)
        return;
    const QScopedValueRollback guard(m_menuGuard, true);
    // Two of the four values open the pop-up menu at the cursor and the other two show the window;
    // any other value does nothing.
    if (x == 6192 || x == 7740)
        m_mnuPopUp->exec(QCursor::pos());
    else if (x == 6156 || x == 7695)
        UnHide();
}

// Station type 1 hides Reset DailyRain and Reset Both, and type 0 shows them; any other type
// leaves them as they are. Every tick ends with a mode refresh request.
void Wx1::Timer2_Timer() {
    const Settings& settings = m_state.settings;
    if (settings.is(Setting::StationType, 1)) {
        m_mnuRr->setVisible(false);
        m_mnuRb->setVisible(false);
    } else if (settings.is(Setting::StationType, 0)) {
        m_mnuRr->setVisible(true);
        m_mnuRb->setVisible(true);
    }
    emit modeRefreshRequested();
}

void Wx1::Hide() {
    // Without a notification area nothing could bring the window back, and AutoStart's hidden
    // start would leave the program with neither window nor icon: show it instead.
    if (m_trayAvailable && m_trayAvailable())
        hide();
    else
        show();
}

// Raising and activating the window brings it to the front even if it was already shown.
void Wx1::UnHide() {
    show();
    raise();
    activateWindow();
}

void Wx1::closeEvent(QCloseEvent* event) {
    // The window lives until Exit; the window manager's close does not end it.
    event->ignore();
}

// Before the panels are built, the caption is only recorded; showPanels applies it later.
void Wx1::setSourceCaption(const std::string& caption) {
    m_panels.source = QString::fromStdString(caption);
    showPanels();
}

// Calling start on an active timer would restart its interval.
void Wx1::startMinuteTimer() {
    // Switching on a running timer leaves its minute where it is.
    if (!m_timer1->isActive())
        m_timer1->start();
}

void Wx1::setCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

void Wx1::setFrame2Caption(const std::string& caption) {
    m_panels.frame2Caption = QString::fromStdString(caption);
    showPanels();
}

// Manual mode enables Manual Input on the menu and the toolbar and disables Start and the Data
// menu. Polling mode does the reverse.
void Wx1::showMode(bool manual) {
    m_panels.manual = manual;
    showPanels();
    m_mnuMan->setEnabled(manual);
    toolbarKey(QStringLiteral("manual"))->setEnabled(manual);
    m_mnuStart->setEnabled(!manual);
    // The History shortcut stays usable because the window itself also holds that action.
    m_mnuDat->menuAction()->setEnabled(!manual);
    toolbarKey(QStringLiteral("start"))->setEnabled(!manual);
}

void Wx1::showWindow() {
    show();
}

void Wx1::hideWindow() {
    Hide();
}

// The wait window is made on first use and reused on later opens.
void Wx1::openWaitWindow() {
    if (!m_frmStart)
        m_frmStart = new FrmStart();
    m_frmStart->showNow();
}

void Wx1::closeWaitWindow() {
    if (m_frmStart)
        m_frmStart->close();
}

// The timers are stopped first, so no tick queues more work while the event loop winds down.
// exit(0) makes the running exec return 0.
void Wx1::endProgram() {
    m_timer1->stop();
    m_timer2->stop();
    QCoreApplication::exit(0);
}

// The order of this list must match kBoxNames, since m_boxes was filled in that order.
void Wx1::showReading() {
    if (m_pb1 == nullptr)
        return; // the panel shows the State's reading when it is built
    const MainReading& r = m_state.reading;
    const std::array<const std::string*, 10> texts = {&r.OTt, &r.BRt, &r.WSt,  &r.WGt,  &r.WDt,
                                                      &r.OHt, &r.RAv, &r.Ottc, &r.WStk, &r.WGtk};
    for (std::size_t i = 0; i < texts.size(); ++i)
        m_boxes[i]->setText(QString::fromStdString(*texts[i]));
}

// repaint draws the bar at once, instead of waiting for an update event that the busy poll would
// hold back.
void Wx1::setProgress(int value) {
    m_panels.progress = value;
    showPanels();
    // The poll holds the event loop; paint the step now.
    if (m_pb1 != nullptr && m_pb1->isVisible())
        m_pb1->repaint();
}

void Wx1::setProgressVisible(bool visible) {
    m_panels.progressVisible = visible;
    showPanels();
}

// Emitted after every update, so that listeners can react to the end of each poll.
void Wx1::setLastUpdate(const std::string& time) {
    m_panels.lastUpdate = QString::fromStdString(time);
    showPanels();
    emit lastUpdateShown();
}

} // namespace ventrex
