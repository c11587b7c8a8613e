/*
 * Tests the options window (Wxoptions), the manual input window (wxin) and the about window
 * (Ventrexabout), all sharing one QApplication that a global gtest environment creates. The
 * helpers find a control by object name and read its text or checked state. whenModal queues a
 * timer so its action runs inside the event loop of a later exec(), which lets tests drive windows
 * while they are modal. Each fixture gives a test its own temporary directory, a State and a
 * recording message sink, so tests can check stored values, in-program settings and shown messages
 * separately.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <clocale>
#include <filesystem>
#include <functional>

#include "platform/CLocaleFacts.h"
#include "platform/IniSettingsStore.h"
#include "platform/SystemSerialPorts.h"
#include "tests/support/AprsDecoder.h"
#include "tests/support/Fakes.h"
#include "tests/support/Pty.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "ui/Ventrexabout.h"
#include "ui/Wxoptions.h"
#include "ui/wxin.h"

namespace ventrex {
namespace {

namespace fs = std::filesystem;

// Creates the one QApplication for the whole run before the first test and deletes it after the
// last.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // QApplication needs argc and argv to stay valid for as long as it exists, so they are
        // static instead of locals of SetUp.
        static int argc = 1;
        static char name[] = "ui_windows_tests";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
        // QApplication takes the environment's locale; the decoder's numbers are plain C.
        std::setlocale(LC_NUMERIC, "C");
    }
    // Deleting the application here, in TearDown, destroys it after every test has run and before
    // static destruction.
    void TearDown() override { delete m_app; }

private:
    QApplication* m_app = nullptr;
};

// Registering at namespace scope makes the call run during static initialisation, so gtest calls
// SetUp before any test; gtest owns the environment, and the pointer is kept only so the call has
// a place to run.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Runs `action` on the modal window of type T once a following exec() has opened it. A window
// still open after a few seconds is closed, so a fault cannot hang the run.
template <typename T> void whenModal(std::function<void(T*)> action, int tries = 200) {
    // The timer fires only once an event loop runs, which is the caller's following exec(). The
    // first attempt (default 200 tries) waits 0 ms and each retry waits 10 ms, so a window that
    // never opens is given up on after roughly two seconds.
    QTimer::singleShot(tries == 200 ? 0 : 10, [action, tries] {
        // qobject_cast returns null for a modal window of another type, such as a message box, so
        // the search keeps retrying until a window of type T is on top.
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            action(window);
            return;
        }
        // Each retry queues a fresh single-shot with one fewer try; action and tries are captured
        // by value because the lambda runs after this call has returned.
        if (tries > 0) {
            whenModal<T>(action, tries - 1);
            return;
        }
        // Once the tries run out the failure is recorded without stopping the test, and any open
        // dialog is rejected so the waiting exec() returns.
        ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            open->reject();
    });
}

// findChild searches all descendants, not only direct children. A miss records a failure tagged
// with the name and returns null.
template <typename T> T* child(QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Tries a line edit, then a combo box, then a label of that name, so one helper reads whichever
// kind of control the window uses, such as the combo box "Text1" or the line edit "Text3". If two
// kinds share a name, the earlier kind wins.
std::string text(QObject* parent, const char* name) {
    if (auto* edit = parent->findChild<QLineEdit*>(QLatin1String(name)))
        return edit->text().toStdString();
    if (auto* combo = parent->findChild<QComboBox*>(QLatin1String(name)))
        return combo->currentText().toStdString();
    if (auto* label = parent->findChild<QLabel*>(QLatin1String(name)))
        return label->text().toStdString();
    ADD_FAILURE() << "no text control " << name;
    return {};
}

// Going through QAbstractButton lets check boxes and radio buttons be read alike; a missing
// control counts as unchecked after its failure is recorded.
bool checked(QObject* parent, const char* name) {
    auto* button = child<QAbstractButton>(parent, name);
    return button != nullptr && button->isChecked();
}

// --- Options -----------------------------------------------------------------------------

class OptionsWindowTest : public ::testing::Test {
protected:
    // dir is declared before store, and members are built in declaration order, so the temporary
    // directory exists before the store's file path is taken from it.
    OptionsWindowTest() : store(QString::fromStdString((dir / "settings.ini").string())) {}
    // Reads a value from the "Properties" section, where the options are kept under numeric keys
    // such as "1" for the port and "2" for the rate.
    std::string stored(const char* key) const { return store.read("Properties", key); }

    test::TempDir dir;
    IniSettingsStore store;
    // The windows read and change state.settings, so tests check it to see the effect in the
    // program apart from what reached the store.
    State state;
    // Collects each message the window shows, in order, in messages.shown.
    test::RecordingMessages messages;
};

// With nothing stored, every control takes its designed default and the load counts as complete
// with no message. Combo1 offers 24 hours ("00:00" to "23:00") and starts on "06:00".
TEST_F(OptionsWindowTest, OpensWithTheDefaultsOfAnEmptyStore) {
    Wxoptions window(state, store, messages);
    EXPECT_EQ(window.windowTitle(), "Ventrex Options");
    EXPECT_TRUE(window.loadComplete());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(text(&window, "Text1"), "1");
    EXPECT_EQ(text(&window, "Text2"), "2400");
    EXPECT_EQ(text(&window, "Text3"), "5");
    EXPECT_EQ(text(&window, "Text5"), "c:\\");
    EXPECT_FALSE(checked(&window, "Check1"));
    EXPECT_TRUE(checked(&window, "Check2"));
    EXPECT_FALSE(checked(&window, "Check3"));
    EXPECT_TRUE(checked(&window, "Check4"));
    EXPECT_EQ(text(&window, "Combo1"), "06:00");
    EXPECT_EQ(text(&window, "Combo2"), "06:00");
    EXPECT_EQ(child<QComboBox>(&window, "Combo1")->count(), 24);
    EXPECT_EQ(child<QComboBox>(&window, "Combo2")->itemText(23), "23:00");
    EXPECT_EQ(text(&window, "Combo3"), "Knots");
    EXPECT_EQ(text(&window, "Combo4"), "mm");
    EXPECT_EQ(text(&window, "Combo5"), "Celsius");
    EXPECT_EQ(text(&window, "Combo6"), "mb");
    EXPECT_EQ(text(&window, "cboDat"), "SYS");
    EXPECT_TRUE(checked(&window, "WxType0"));
    EXPECT_FALSE(checked(&window, "WxType1"));
    EXPECT_TRUE(checked(&window, "chkUnMet"));
    EXPECT_FALSE(checked(&window, "chkUnEn"));
    EXPECT_FALSE(checked(&window, "chkAS"));
    EXPECT_TRUE(checked(&window, "chkHide"));
    EXPECT_TRUE(child<QCheckBox>(&window, "chkHide")->isHidden());
    EXPECT_EQ(child<QGroupBox>(&window, "Frame1")->title(), "Reset Rain / Gust ");
    EXPECT_EQ(child<QWidget>(&window, "Text3")->toolTip(), "Update interval ");
    EXPECT_EQ(child<QAction>(&window, "mnuSE")->text(), "Save &and Exit");
    // The unchecked chkAS matches AutoStart "0" in the program's settings.
    EXPECT_EQ(state.settings.text(Setting::AutoStart), "0");
}

// Opening the File menu as a popup lays out its actions, so a separator height above zero shows
// that the separator is actually drawn and not collapsed.
TEST_F(OptionsWindowTest, FileMenuDrawsItsSeparatorAndTabGoesRowByRow) {
    Wxoptions window(state, store, messages);
    window.show();
    auto* file = child<QMenu>(&window, "mnuFile");
    file->popup(window.mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    ASSERT_GE(file->actions().size(), 2);
    QAction* separator = file->actions().first();
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_GT(file->actionGeometry(separator).height(), 0);
    file->close();

    // "Data from Davis File": From File, the file and its button, then wind and temperature
    // units, then rain and barometer units.
    QStringList order;
    // Walks the focus chain from Check1 and skips widgets without Tab focus, collecting the first
    // seven names in Tab order.
    QWidget* widget = child<QWidget>(&window, "Check1");
    // The increment moves past the widget just recorded, so the inner while starts from its
    // successor.
    for (int i = 0; i < 7; ++i, widget = widget->nextInFocusChain()) {
        while (!(widget->focusPolicy() & Qt::TabFocus))
            widget = widget->nextInFocusChain();
        order << widget->objectName();
    }
    EXPECT_EQ(order, (QStringList{"Check1", "Text5", "cmdBrowse", "Combo3", "Combo5", "Combo4",
                                  "Combo6"}));
}

// Port "5" cannot be shown, so the load is incomplete and one message appears. The value still
// reaches the program's settings, but Text1 and Text2 show no selection, while the other controls
// keep their designed state and neither station-type radio is checked.
TEST_F(OptionsWindowTest, AStoredPortItCannotShowLeavesTheRestAsDesigned) {
    store.write("Properties", "1", "5");
    Wxoptions window(state, store, messages);
    EXPECT_FALSE(window.loadComplete());
    EXPECT_EQ(messages.shown, std::vector<std::string>{"No or wrong settings "});
    EXPECT_EQ(state.settings.text(Setting::ComPort), "5");
    EXPECT_EQ(child<QComboBox>(&window, "Text1")->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(&window, "Text2")->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>(&window, "Combo1")->count(), 24);
    EXPECT_TRUE(checked(&window, "Check2"));
    EXPECT_FALSE(checked(&window, "WxType0") || checked(&window, "WxType1"));
}

// The port list offers the machine's serial devices after the four ports; saving with one chosen
// makes it the port in use, with no link made by hand. The machine here is a /dev of the test's
// own whose adapter is a pseudo-terminal.
TEST_F(OptionsWindowTest, ThePortListOffersSerialDevicesAndChoosingOneMakesItThePort) {
    // XDG_CONFIG_HOME points into the temporary directory, so the port link made on save lands in
    // dir/cfg and the test can read it at cfg/ventrex/ports/com2.
    test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "cfg").c_str());
    // The pseudo-terminal gives the by-id link a real terminal device to point at.
    test::Pty adapter;
    const std::filesystem::path dev = dir / "dev";
    const std::filesystem::path byId = dev / "serial/by-id/usb-Silicon_Labs_CP2102-if00-port0";
    std::filesystem::create_directories(byId.parent_path());
    std::filesystem::create_symlink(adapter.slavePath(), byId);
    // The port list is built from the test's own dev and sys trees instead of the machine's.
    SystemSerialPorts ports(dev, dir / "sys");
    store.write("Properties", "1", "2");

    Wxoptions window(state, store, messages, ports);
    auto* Text1 = child<QComboBox>(&window, "Text1");
    // Five entries: the four numbered ports, then the one by-id device.
    ASSERT_EQ(Text1->count(), 5);
    EXPECT_EQ(Text1->itemText(3), "4");
    EXPECT_EQ(Text1->itemText(4).toStdString(), byId.string());
    // Before any save, the tooltip of item 1 ("2") names the device that port maps to, here
    // dev/ttyS1.
    EXPECT_EQ(Text1->itemData(1, Qt::ToolTipRole).toString().toStdString(),
              (dev / "ttyS1").string());
    EXPECT_EQ(Text1->currentText(), "2");

    // Choosing the device entry and saving links com2 to it. The stored port stays "2" and the
    // list shows "2" again; its tooltip now gives the by-id path, and the device entry's tooltip
    // reads "Com2".
    Text1->setCurrentIndex(4);
    child<QAction>(&window, "mnuSave")->trigger();
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"Saved Settings. It might be necessary to restart"});
    EXPECT_EQ(std::filesystem::read_symlink(dir / "cfg/ventrex/ports/com2"), byId);
    EXPECT_EQ(stored("1"), "2");
    EXPECT_EQ(Text1->currentText(), "2");
    EXPECT_EQ(Text1->itemData(1, Qt::ToolTipRole).toString().toStdString(), byId.string());
    EXPECT_EQ(Text1->itemData(4, Qt::ToolTipRole).toString(), "Com2");
}

// Key "16" set to "0" starts the window with station type 0. Check1 and Check2, and likewise
// chkUnEn and chkUnMet, act as pairs: clicking either member flips both. Units and station type
// reach the program's settings on each click, with no save.
TEST_F(OptionsWindowTest, PairsStayTwoWayAndTypeAndUnitsActAtOnce) {
    store.write("Properties", "16", "0");
    Wxoptions window(state, store, messages);
    auto* Check1 = child<QCheckBox>(&window, "Check1");
    auto* Check2 = child<QCheckBox>(&window, "Check2");
    Check1->click();
    EXPECT_TRUE(Check1->isChecked());
    EXPECT_FALSE(Check2->isChecked());
    Check1->click();
    EXPECT_FALSE(Check1->isChecked());
    EXPECT_TRUE(Check2->isChecked());
    Check2->click();
    EXPECT_TRUE(Check1->isChecked());
    EXPECT_FALSE(Check2->isChecked());

    auto* chkUnEn = child<QCheckBox>(&window, "chkUnEn");
    auto* chkUnMet = child<QCheckBox>(&window, "chkUnMet");
    chkUnEn->click();
    EXPECT_TRUE(chkUnEn->isChecked());
    EXPECT_FALSE(chkUnMet->isChecked());
    EXPECT_EQ(state.settings.text(Setting::UnitsMetric), "0");
    chkUnEn->click();
    EXPECT_TRUE(chkUnMet->isChecked());
    EXPECT_EQ(state.settings.text(Setting::UnitsMetric), "1");

    child<QRadioButton>(&window, "WxType1")->click();
    EXPECT_FALSE(checked(&window, "WxType0"));
    EXPECT_EQ(state.settings.text(Setting::StationType), "1");
    child<QRadioButton>(&window, "WxType0")->click();
    EXPECT_EQ(state.settings.text(Setting::StationType), "0");
    child<QRadioButton>(&window, "WxType1")->click();

    // Leaving by Exit keeps the clicked type in the program, not in the store.
    whenModal<Wxoptions>([](Wxoptions* w) { child<QAction>(w, "mnuExit")->trigger(); });
    // Exit makes exec() return Rejected. StationType keeps the "1" from the last click while key
    // "16" in the store is still "0", and no message was shown.
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_EQ(state.settings.text(Setting::StationType), "1");
    EXPECT_EQ(stored("16"), "0");
    EXPECT_TRUE(messages.shown.empty());
}

// Cancelling the Browse dialog leaves Text5 at its default; accepting with a file selected puts
// that file's full path into Text5.
TEST_F(OptionsWindowTest, BrowseOffersTextFilesAndCancelKeepsThePath) {
    Wxoptions window(state, store, messages);
    whenModal<QFileDialog>([](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Browse");
        EXPECT_EQ(dialog->objectName(), "BrFile");
        EXPECT_EQ(dialog->nameFilters(), QStringList({"TXT Files (*.txt)", "All Files (*.*)"}));
        dialog->reject();
    });
    child<QPushButton>(&window, "cmdBrowse")->click();
    EXPECT_EQ(text(&window, "Text5"), "c:\\");

    const auto file = dir / "download.txt";
    test::writeFile(file, "header\r\n");
    whenModal<QFileDialog>([file](QFileDialog* dialog) {
        dialog->selectFile(QString::fromStdString(file.string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    child<QPushButton>(&window, "cmdBrowse")->click();
    EXPECT_EQ(text(&window, "Text5"), file.string());
}

// Key "4" stored as "0" opens with Check1 ("From File") checked. After the click and Save, key "4"
// holds "1" and Source changes from "0" to "1". Key "3" holds the interval, key "6" holds Check3,
// which is also ManualOnly, and key "18" is "0". The window stays visible after Save.
TEST_F(OptionsWindowTest, SaveStoresEverySettingAndKeepsTheWindowOpen) {
    store.write("Properties", "4", "0");
    state.settings.set(Setting::Source, "0");
    Wxoptions window(state, store, messages);
    ASSERT_TRUE(checked(&window, "Check1"));
    // The edits run inside exec() so that Save acts on a modal window, as it would for a user;
    // close() then ends exec().
    whenModal<Wxoptions>([this](Wxoptions* w) {
        child<QCheckBox>(w, "Check1")->click(); // checked "From File" clicked: "Via Com."
        child<QLineEdit>(w, "Text3")->setText("10");
        child<QCheckBox>(w, "Check3")->click();
        child<QAction>(w, "mnuSave")->trigger();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(messages.shown,
                  std::vector<std::string>{"Saved Settings. It might be necessary to restart"});
        EXPECT_EQ(stored("4"), "1");
        EXPECT_EQ(stored("3"), "10");
        EXPECT_EQ(stored("6"), "1");
        EXPECT_EQ(stored("18"), "0");
        EXPECT_EQ(state.settings.text(Setting::Interval), "10");
        EXPECT_EQ(state.settings.text(Setting::Source), "1");
        EXPECT_EQ(state.settings.text(Setting::ManualOnly), "1");
        w->close();
    });
    window.exec();
}

// A stored "2400" loads completely and is selected among the six rates offered. Then each rate in
// the loop is chosen, saved, and shown again by a fresh window.
TEST_F(OptionsWindowTest, OffersEveryConsoleRateAndStoresItAsANumber) {
    {
        // An older settings file with the Monitor II's rate still loads.
        store.write("Properties", "2", "2400");
        Wxoptions window(state, store, messages);
        EXPECT_TRUE(window.loadComplete());
        auto* rates = child<QComboBox>(&window, "Text2");
        QStringList offered;
        for (int i = 0; i < rates->count(); ++i)
            offered << rates->itemText(i);
        EXPECT_EQ(offered, QStringList({"1200", "2400", "4800", "9600", "14400", "19200"}));
        EXPECT_EQ(rates->currentText(), "2400");
    }
    // Every window in the loop shares the fixture's store, so each reopening reads what the save
    // before it wrote.
    for (const char* rate : {"19200", "14400"}) {
        SCOPED_TRACE(rate);
        Wxoptions window(state, store, messages);
        // rate is captured by value because the lambda runs later, inside exec().
        whenModal<Wxoptions>([this, rate](Wxoptions* w) {
            child<QComboBox>(w, "Text2")->setCurrentText(QString::fromLatin1(rate));
            child<QAction>(w, "mnuSave")->trigger();
            EXPECT_EQ(stored("2"), rate);
            EXPECT_EQ(state.settings.text(Setting::Baud), rate);
            w->close();
        });
        window.exec();
        // Opened again, the window shows what was stored.
        Wxoptions again(state, store, messages);
        EXPECT_TRUE(again.loadComplete());
        EXPECT_EQ(text(&again, "Text2"), rate);
    }
}

// The memory store fails on writing key "3". Save and Exit still closes the window and shows one
// error message. Key "2" was written and key "3" is absent.
TEST_F(OptionsWindowTest, SaveAndExitClosesEvenWhenTheStoreFails) {
    test::MemoryStore failing;
    failing.failAtKey = "3";
    Wxoptions window(state, failing, messages);
    whenModal<Wxoptions>([](Wxoptions* w) { child<QAction>(w, "mnuSE")->trigger(); });
    window.exec();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Ventrex - error 75: write failed"});
    EXPECT_EQ(failing.texts.count("Properties/2"), 1u);
    EXPECT_EQ(failing.texts.count("Properties/3"), 0u);
}

// The Internet part sits below the window's own parts and shows what [Upload] holds, the
// passcode as dots.
TEST_F(OptionsWindowTest, InternetPartShowsTheUploadSettingsBelowTheRest) {
    // These [Upload] values fill the Internet part when the window opens.
    store.write("Upload", "Upload", "1");
    store.write("Upload", "Callsign", "N0CALL-13");
    store.write("Upload", "Passcode", "13023");
    store.write("Upload", "Latitude", "42^37.14N");
    store.write("Upload", "Longitude", "071^20.83W");
    Wxoptions window(state, store, messages);
    window.show();
    QApplication::processEvents();
    auto* part = child<QGroupBox>(&window, "FrameUpload");
    EXPECT_EQ(part->title(), "Internet");
    // The Internet group starts at or below the bottom of Frame4 and lies wholly inside the
    // window.
    EXPECT_GE(part->geometry().top(), child<QGroupBox>(&window, "Frame4")->geometry().bottom());
    EXPECT_TRUE(window.rect().contains(part->geometry()));
    EXPECT_TRUE(checked(&window, "chkUpload"));
    EXPECT_EQ(text(&window, "txtCallsign"), "N0CALL-13");
    EXPECT_EQ(text(&window, "txtLatitude"), "42^37.14N");
    EXPECT_EQ(text(&window, "txtLongitude"), "071^20.83W");
    // With nothing stored, the server box is empty and the interval box shows "10".
    EXPECT_EQ(text(&window, "txtUploadServer"), "");
    EXPECT_EQ(text(&window, "txtUploadInterval"), "10");
    auto* passcode = child<QLineEdit>(&window, "txtPasscode");
    EXPECT_EQ(passcode->echoMode(), QLineEdit::Password);
    // The display text hides the digits but keeps their count: five characters for "13023".
    EXPECT_EQ(passcode->displayText().toStdString().find("13023"), std::string::npos);
    EXPECT_EQ(passcode->displayText().size(), 5);
    // No passcode (-1) shows an empty box.
    store.write("Upload", "Passcode", "-1");
    Wxoptions again(state, store, messages);
    EXPECT_EQ(text(&again, "txtPasscode"), "");
    EXPECT_TRUE(messages.shown.empty());
}

// Saving writes the Upload section and upper-cases the callsign, both in its box and in the store.
// Properties are written as well, so key "4" holds "1". The settings file ends up readable and
// writable by its owner only.
TEST_F(OptionsWindowTest, SaveStoresTheInternetPartAndKeepsThePasscodePrivate) {
    Wxoptions window(state, store, messages);
    whenModal<Wxoptions>([this](Wxoptions* w) {
        child<QCheckBox>(w, "chkUpload")->click();
        child<QLineEdit>(w, "txtCallsign")->setText("n0call-13");
        child<QLineEdit>(w, "txtPasscode")->setText("13023");
        child<QLineEdit>(w, "txtLatitude")->setText("42.619");
        child<QLineEdit>(w, "txtLongitude")->setText("-71.347");
        child<QLineEdit>(w, "txtUploadInterval")->setText("15");
        child<QAction>(w, "mnuSave")->trigger();
        EXPECT_EQ(messages.shown,
                  std::vector<std::string>{"Saved Settings. It might be necessary to restart"});
        // The call as it is kept.
        EXPECT_EQ(text(w, "txtCallsign"), "N0CALL-13");
        w->close();
    });
    window.exec();
    EXPECT_EQ(store.read("Upload", "Upload"), "1");
    EXPECT_EQ(store.read("Upload", "Callsign"), "N0CALL-13");
    EXPECT_EQ(store.read("Upload", "Passcode"), "13023");
    EXPECT_EQ(store.read("Upload", "Latitude"), "42.619");
    EXPECT_EQ(store.read("Upload", "UploadInterval"), "15");
    EXPECT_EQ(stored("4"), "1"); // and the rest as before
    // Masking with perms::all compares only the permission bits: 0600, owner read and write.
    EXPECT_EQ(fs::status(dir / "settings.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// Refused values: one message naming each problem, nothing stored, and Save and Exit leaves the
// window open to put them right.
TEST_F(OptionsWindowTest, RefusedInternetSettingsStoreNothingAndKeepTheWindowOpen) {
    // Invalid latitude and interval give one message that names both, and nothing is stored, not
    // even the valid Text3 change. Save and Exit then leaves the window visible.
    Wxoptions window(state, store, messages);
    whenModal<Wxoptions>([this](Wxoptions* w) {
        child<QCheckBox>(w, "chkUpload")->click();
        child<QLineEdit>(w, "txtCallsign")->setText("N0CALL");
        child<QLineEdit>(w, "txtLatitude")->setText("95N");
        child<QLineEdit>(w, "txtUploadInterval")->setText("2");
        child<QLineEdit>(w, "Text3")->setText("10");
        child<QAction>(w, "mnuSE")->trigger();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(messages.shown,
                  std::vector<std::string>{
                      "The settings were not saved:\n"
                      "Latitude \"95N\" is not a latitude: degrees^minutes and N or S (such as "
                      "42^37.14N), or decimal degrees, negative to the south (such as 42.619).\n"
                      "UploadInterval \"2\" is not a whole number of minutes from 5 to 1440."});
        // The Text3 change was not stored, since the refusal covers every setting.
        EXPECT_EQ(stored("3"), "");
        EXPECT_EQ(store.read("Upload", "Upload"), "");
        // Put right, the same command saves and closes.
        child<QLineEdit>(w, "txtLatitude")->setText("42^37.14N");
        child<QLineEdit>(w, "txtLongitude")->setText("071^20.83W");
        child<QLineEdit>(w, "txtUploadInterval")->setText("10");
        child<QAction>(w, "mnuSE")->trigger();
        // With the coordinates and interval fixed, N0CALL without a passcode still brings a second
        // message about the licensed call. Adding the passcode lets the third Save and Exit store
        // everything and close the window.
        EXPECT_EQ(messages.shown.size(), 2u);
        EXPECT_NE(messages.shown.back().find("Callsign N0CALL is a licensed call"),
                  std::string::npos);
        child<QLineEdit>(w, "txtPasscode")->setText("13023");
        child<QAction>(w, "mnuSE")->trigger();
    });
    window.exec();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(store.read("Upload", "Upload"), "1");
    EXPECT_EQ(stored("3"), "10");
}

// --- Manual input ------------------------------------------------------------------------

class ManualWindowTest : public ::testing::Test {
protected:
    // The start directory is the temporary directory, so the beacon file wxaprs.txt is read and
    // written there. Metric units, a 5-minute interval and the system date style are set before
    // each window opens.
    ManualWindowTest() {
        state.startDir = dir.path();
        state.settings.set(Setting::UnitsMetric, "1");
        state.settings.set(Setting::Interval, "5");
        state.settings.set(Setting::DateStyle, "SYS");
    }
    // Writes the beacon file; it must exist before the window is built, since the constructor
    // reads it.
    void beacon(const std::string& contents) const {
        test::writeFile(dir / "wxaprs.txt", contents);
    }
    std::string beaconFile() const { return test::readFile(dir / "wxaprs.txt"); }

    test::TempDir dir;
    State state;
    // A fixed clock makes the date line in saved beacons the same on every run, so expected file
    // contents can be spelled out exactly.
    test::FixedClock clock;
    CLocaleFacts english{"en_US.UTF-8"};
    test::RecordingMessages messages;
};

// With no beacon file the boxes and Label5 are empty and no message appears. Auto-update starts
// checked, with Timer1 running every 60000 ms. Metric units show lblMetr0 and hide lblEng0;
// English units swap the two.
TEST_F(ManualWindowTest, OpensEmptyWithoutABeaconFile) {
    wxin window(state, clock, english, messages);
    EXPECT_EQ(window.windowTitle(), "Ventrex Manual Input");
    EXPECT_EQ(window.boxes(), ManualBoxes{});
    EXPECT_EQ(text(&window, "Label5"), "");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(checked(&window, "chkUp"));
    EXPECT_EQ(child<QGroupBox>(&window, "Frame2")->title(), "");
    auto* timer = child<QTimer>(&window, "Timer1");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 60000);
    for (const char* name : {"OTt", "BRt", "WSt", "WGt", "WDt", "OHt", "RAv"})
        EXPECT_TRUE(child<QLineEdit>(&window, name)->isEnabled()) << name;
    EXPECT_EQ(text(&window, "lblMetr1"), "mb");
    EXPECT_EQ(text(&window, "lblEng1"), "inch Hg");
    EXPECT_FALSE(child<QLabel>(&window, "lblMetr0")->isHidden());
    EXPECT_TRUE(child<QLabel>(&window, "lblEng0")->isHidden());

    state.settings.set(Setting::UnitsMetric, "0");
    wxin english_units(state, clock, english, messages);
    EXPECT_TRUE(child<QLabel>(&english_units, "lblMetr0")->isHidden());
    EXPECT_FALSE(child<QLabel>(&english_units, "lblEng0")->isHidden());
}

TEST_F(ManualWindowTest, ReadsBackAPollersBeaconAndRefusesSixLines) {
    // Worked from the beacon line: t072 (°F) gives (72-32)*5/9 = 22.2 °C; b10132 gives 1013.2 mb;
    // 010 mph gives 4.5 m/s; g015 gives 6.7 m/s; P010 (0.10 in) gives 2.54 mm, shown as "003"; h85
    // gives 85.
    const ManualBoxes expected{"22.2", "1013.2", "4.5", "6.7", "270", "85", "003"};
    // The result is the same with or without a trailer after the weather data.
    for (const char* trailer : {"", "/Ventrex-2.71"}) {
        SCOPED_TRACE(trailer);
        beacon(std::string("Oct 21 2001 15:13\r\n270/010g015t072r000p000P010h85b10132") + trailer +
               "\r\n");
        wxin window(state, clock, english, messages);
        EXPECT_EQ(window.boxes(), expected);
        EXPECT_EQ(text(&window, "Label5"), "15:13");
    }

    // A beacon of six lines is not read at all: the boxes stay empty and no message is shown.
    beacon("Oct 21 2001 15:13\r\n270/010g015t072r000p000P010h85b10132\r\n3\r\n4\r\n5\r\n6\r\n");
    wxin window(state, clock, english, messages);
    EXPECT_EQ(window.boxes(), ManualBoxes{});
    EXPECT_EQ(text(&window, "Label5"), "");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ManualWindowTest, SaveWritesTheBoxesAsABeaconWithoutTrailer) {
    wxin window(state, clock, english, messages);
    const std::pair<const char*, const char*> typed[] = {
        {"WDt", "270"}, {"WSt", "5.1"}, {"WGt", "7.7"},   {"OTt", "20"},
        {"RAv", "2.5"}, {"OHt", "85"},  {"BRt", "1013.2"}};
    for (const auto& [name, value] : typed)
        child<QLineEdit>(&window, name)->setText(value);
    child<QAction>(&window, "mnuUp")->trigger();
    EXPECT_TRUE(messages.shown.empty());
    // Worked: 5.1 m/s / 0.44704 = 11.4 mph, giving 011; 7.7 m/s = 17.2 mph, giving g017; 20 °C
    // gives t068; 2.5 mm = 0.098 in, giving P010; 1013.2 mb gives b10132. r and p have no boxes,
    // so they are written as dots. Read back, P010 is 2.54 mm, so RAv shows "003".
    EXPECT_EQ(beaconFile(), "Oct 21 2001 15:13\r\n270/011g017t068r...p...P010h85b10132\r\n");
    EXPECT_EQ(text(&window, "RAv"), "003");
    EXPECT_EQ(text(&window, "Label5"), "15:13");
    const auto w = test::decodeAprs("270/011g017t068r...p...P010h85b10132");
    EXPECT_EQ(w.temperatureF, 68);
    EXPECT_EQ(w.humidity, 85);

    // A direction of 1234 is refused with a message that names the box, and the beacon file stays
    // as it was.
    child<QLineEdit>(&window, "WDt")->setText("1234");
    child<QAction>(&window, "mnuUp")->trigger();
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"\"W.dir.\" must be a direction from 0 to 360 degrees. "
                                       "Nothing was saved."});
    EXPECT_EQ(beaconFile(), "Oct 21 2001 15:13\r\n270/011g017t068r...p...P010h85b10132\r\n");
}

// Calling Timer1Timer directly stands in for the minute ticks. With a 2-minute interval, the first
// tick shows the caption and writes nothing, and the second tick writes the beacon. Empty boxes
// become dots, and 3 m/s = 6.7 mph, giving 007. Unchecking chkUp clears the caption and leaves
// num1() at 0.
TEST_F(ManualWindowTest, AutoUpdateSavesEveryIntervalWhileChecked) {
    state.settings.set(Setting::Interval, "2");
    wxin window(state, clock, english, messages);
    child<QLineEdit>(&window, "WDt")->setText("90");
    child<QLineEdit>(&window, "WSt")->setText("3");
    auto* Frame2 = child<QGroupBox>(&window, "Frame2");

    window.Timer1Timer();
    EXPECT_EQ(Frame2->title(), "Update every 2 min.");
    EXPECT_FALSE(std::filesystem::exists(dir / "wxaprs.txt"));
    window.Timer1Timer();
    const std::string saved = beaconFile();
    EXPECT_EQ(saved, "Oct 21 2001 15:13\r\n090/007g...t...r...p...P...h..b.....\r\n");
    EXPECT_EQ(test::decodeAprs("090/007g...t...r...p...P...h..b.....").direction, 90);

    child<QCheckBox>(&window, "chkUp")->click();
    window.Timer1Timer();
    EXPECT_EQ(Frame2->title(), "");
    EXPECT_EQ(window.num1(), 0);

    whenModal<wxin>([](wxin* w) { child<QAction>(w, "mnuExit")->trigger(); });
    EXPECT_EQ(window.exec(), QDialog::Rejected);
}

// Showing the auto-update caption must not resize the window, and every box must keep at least the
// height of its size hint.
TEST_F(ManualWindowTest, TheAutoUpdateCaptionLeavesTheBoxesTheirHeight) {
    state.settings.set(Setting::Interval, "5");
    wxin window(state, clock, english, messages);
    window.show();
    QApplication::processEvents();
    auto* box = child<QLineEdit>(&window, "OTt");
    const int readable = box->sizeHint().height();
    const QSize before = window.size();
    EXPECT_GE(box->height(), readable);

    window.Timer1Timer();
    ASSERT_EQ(child<QGroupBox>(&window, "Frame2")->title(), "Update every 5 min.");
    QApplication::processEvents();
    EXPECT_EQ(window.size(), before);
    for (const char* name : {"OTt", "BRt", "WSt", "WGt", "WDt", "OHt", "RAv"})
        EXPECT_GE(child<QLineEdit>(&window, name)->height(), readable) << name;
}

// A 20-digit speed is refused with the upper bound of 446 m/s, and focus goes to that box. A form
// with every box empty is also refused. In both cases the old beacon file stays unchanged.
TEST_F(ManualWindowTest, HugeNumbersAndAnEmptyFormAreRefusedWithTheBoxNamed) {
    beacon("old beacon\r\n");
    wxin window(state, clock, english, messages);
    window.show();
    child<QLineEdit>(&window, "WSt")->setText("99999999999999999999");
    child<QAction>(&window, "mnuUp")->trigger();
    EXPECT_EQ(messages.shown, std::vector<std::string>{"\"W.sp.\" cannot be above 446 m/s. "
                                                       "Nothing was saved."});
    EXPECT_EQ(window.focusWidget(), child<QLineEdit>(&window, "WSt"));

    messages.shown.clear();
    child<QLineEdit>(&window, "WSt")->clear();
    child<QAction>(&window, "mnuUp")->trigger();
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Every box is empty. Nothing was saved."});
    EXPECT_EQ(beaconFile(), "old beacon\r\n");
}

// --- About and message boxes -------------------------------------------------------------

TEST(AboutWindow, ShowsTitleVersionAndInfo) {
    // The info text has seven lines, the last two empty, and the window has no close button.
    Ventrexabout window;
    EXPECT_EQ(window.windowTitle(), "About ventrex ");
    EXPECT_EQ(text(&window, "lblTitle"), "ventrex ");
    EXPECT_EQ(text(&window, "lblVersion"), "Version 2.7.1");
    const QStringList lines = QString::fromStdString(text(&window, "Info")).split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "This is a utility which communicates with the ");
    EXPECT_EQ(lines[1], "Davis Weather Monitor II  or the Ultimeter-2000");
    EXPECT_EQ(lines[2], "and makes a wx beaconfile for UI-view ");
    EXPECT_FALSE(lines[3].isEmpty());
    EXPECT_EQ(lines[4], "You also can make a beacon file by manual input");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "");
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(AboutWindow, ShowsTheProgramsOwnIcon) {
    Ventrexabout window;
    const QPixmap shown = child<QLabel>(&window, "picIcon")->pixmap();
    // The label must show exactly the 32 x 32 pixmap of the program's icon from the Qt resources;
    // a null image there means the resource is not built in.
    const QImage own = QIcon(QStringLiteral(":/ventrex/ventrex.png")).pixmap(32, 32).toImage();
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(shown.toImage(), own);
}

TEST(AboutWindow, EnterAndEscapeClose) {
    // Return and Escape each close the modal about window; SCOPED_TRACE tags any failure with the
    // key that caused it.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        Ventrexabout window;
        whenModal<Ventrexabout>([key](Ventrexabout* w) { QTest::keyClick(w, key); });
        window.exec();
        EXPECT_FALSE(window.isVisible());
    }
}

} // namespace
} // namespace ventrex
