/*
 * Builds and runs the options dialog: the constructor lays out the port, station type, Davis file,
 * reset, general and Internet groups, wires the user's clicks and ends by loading the stored
 * values. Controls and settings meet in two plain records. form() and uploadForm() read the
 * controls into an OptionsForm and an UploadSettings, and showForm() and showUpload() write such
 * records back. Each click handler reads the form, lets a click rule change it and shows the
 * result, so the rule sees the whole form at once. Saving stores the Internet part first, then the
 * rest, and refills the port list when the chosen device has become a port.
 */
#include "ui/Wxoptions.h"

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/OptionsLoad.h"
#include "core/OptionsSave.h"
#include "platform/SystemSerialPorts.h"
#include "ui/Twips.h"

namespace ventrex {
namespace {

// Converters between the core's std::string values and Qt's QString, used wherever a value passes
// between a record and a control.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}
std::string ss(const QString& text) {
    return text.toStdString();
}

// Sets the object name so each control can be found by its name, and returns the widget so
// creating and naming fit in one expression.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* label(const char* name, const char* text, QWidget* parent) {
    return named(new QLabel(QLatin1String(text), parent), name);
}

// A check box with its caption on the left of the box.
QCheckBox* leftCheckBox(const char* name, const char* text, QWidget* parent) {
    auto* box = named(new QCheckBox(QLatin1String(text), parent), name);
    // Right-to-left mirrors the check box, which puts the caption before the box.
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

QComboBox* listBox(const char* name, QWidget* parent) {
    auto* combo = named(new QComboBox(parent), name);
    // Not editable, so currentText can only be one of the listed entries or empty.
    combo->setEditable(false);
    return combo;
}

// Replaces the entries and leaves nothing chosen, so the combo shows blank until select() picks a
// value.
void fill(QComboBox* combo, const std::vector<std::string>& entries) {
    combo->clear();
    for (const std::string& entry : entries)
        combo->addItem(qs(entry));
    combo->setCurrentIndex(-1);
}

void select(QComboBox* combo, const std::string& text) {
    // An empty text and a text missing from the list (findText gives -1) both leave nothing
    // chosen; form() then reads that combo as an empty string.
    combo->setCurrentIndex(text.empty() ? -1 : combo->findText(qs(text), Qt::MatchExactly));
}

} // namespace

// Delegates with a SystemSerialPorts made here. The unique_ptr takes it only after the delegated
// constructor has built, filled and loaded the dialog with it, and frees it with the dialog.
Wxoptions::Wxoptions(State& state, SettingsStore& store, Messages& messages, QWidget* parent)
    : Wxoptions(state, store, messages, *new SystemSerialPorts, parent) {
    m_ownPorts.reset(&m_ports);
}

Wxoptions::~Wxoptions() = default;

Wxoptions::Wxoptions(State& state, SettingsStore& store, Messages& messages, SerialPorts& ports,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_state(state), m_store(store), m_messages(messages), m_ports(ports) {
    setObjectName(QStringLiteral("Wxoptions"));
    setWindowTitle(QStringLiteral("Ventrex Options"));

    auto* menuBar = named(new QMenuBar(this), "menuBar");
    QMenu* mnuFile = named(menuBar->addMenu(QStringLiteral("&File")), "mnuFile");
    // A leading separator is dropped unless the menu keeps its separators.
    mnuFile->setSeparatorsCollapsible(false);
    mnuFile->addSeparator();
    QAction* mnuExit = named(mnuFile->addAction(QStringLiteral("&Exit")), "mnuExit");
    // Exit closes without saving, Save stores and stays open, and Save and Exit closes only when
    // save() returns true.
    connect(mnuExit, &QAction::triggered, this, &QDialog::reject);
    QAction* mnuSave = named(menuBar->addAction(QStringLiteral("&Save")), "mnuSave");
    connect(mnuSave, &QAction::triggered, this, &Wxoptions::mnuSaveClick);
    QAction* mnuSE = named(menuBar->addAction(QStringLiteral("Save &and Exit")), "mnuSE");
    connect(mnuSE, &QAction::triggered, this, &Wxoptions::mnuSEClick);

    // Data from Port, top left.
    auto* Frame3 = named(new QGroupBox(QStringLiteral("Data from Port"), this), "Frame3");
    auto* portGrid = new QGridLayout(Frame3);
    m_Check2 = leftCheckBox("Check2", "Via Com.", Frame3);
    // Via Com. starts checked; load() replaces this with the stored value.
    m_Check2->setChecked(true);
    m_Text1 = listBox("Text1", Frame3);
    // The closed box is sized for about six characters whatever its entries, so long device paths
    // do not stretch the port group; fillPorts() widens the open list instead.
    m_Text1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_Text1->setMinimumContentsLength(6);
    m_Text2 = listBox("Text2", Frame3);
    // The ports are filled before load(), so that showForm() can select the stored port.
    fillPorts();
    fill(m_Text2, baudEntries());
    portGrid->addWidget(m_Check2, 0, 0, 1, 2, Qt::AlignLeft | Qt::AlignAbsolute);
    portGrid->addWidget(label("Label1", "Port", Frame3), 1, 0);
    portGrid->addWidget(m_Text1, 1, 1);
    portGrid->addWidget(label("Label2", "Baudrate", Frame3), 2, 0);
    portGrid->addWidget(m_Text2, 2, 1);

    // Type WX Station, top right.
    auto* Frame6 = named(new QGroupBox(QStringLiteral("Type WX Station"), this), "Frame6");
    auto* typeColumn = new QVBoxLayout(Frame6);
    // The ids 0 and 1 in the group match the WxType values that form() and showForm() use.
    auto* typeGroup = new QButtonGroup(this);
    const char* typeNames[] = {"Davis WM - II", "Ultimeter - 2000"};
    for (int i = 0; i < 2; ++i) {
        m_WxType[i] = new QRadioButton(QLatin1String(typeNames[i]), Frame6);
        m_WxType[i]->setObjectName(QStringLiteral("WxType%1").arg(i));
        m_WxType[i]->setProperty("index", i);
        typeGroup->addButton(m_WxType[i], i);
        typeColumn->addWidget(m_WxType[i]);
    }
    // No button is chosen until the load chooses one.
    typeGroup->setExclusive(false);
    typeColumn->addStretch(1);

    // Data from Davis File.
    auto* Frame2 = named(new QGroupBox(QStringLiteral("Data from Davis File"), this), "Frame2");
    auto* fileGrid = new QGridLayout(Frame2);
    m_Check1 = leftCheckBox("Check1", "From File", Frame2);
    m_Text5 = named(new QLineEdit(Frame2), "Text5");
    m_Text5->setToolTip(QStringLiteral("Dir where the davis software file is stored"));
    m_cmdBrowse = named(new QPushButton(QStringLiteral("...."), Frame2), "cmdBrowse");
    m_cmdBrowse->setToolTip(QStringLiteral("Browse"));
    m_cmdBrowse->setAutoDefault(false);
    // Just wide enough for its four dots plus 16 pixels. With auto-default off, the button does
    // not become the default button when it has focus, so Enter does not open the file dialog.
    m_cmdBrowse->setFixedWidth(
        m_cmdBrowse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    m_Combo3 = listBox("Combo3", Frame2);
    m_Combo4 = listBox("Combo4", Frame2);
    m_Combo5 = listBox("Combo5", Frame2);
    m_Combo6 = listBox("Combo6", Frame2);
    fill(m_Combo3, windUnitEntries());
    fill(m_Combo4, rainUnitEntries());
    fill(m_Combo5, tempUnitEntries());
    fill(m_Combo6, baroUnitEntries());
    // Tab goes row by row: wind and temperature units, then rain and barometer units.
    QWidget* const rows[] = {m_Check1, m_Text5,  m_cmdBrowse, m_Combo3,
                             m_Combo5, m_Combo4, m_Combo6};
    // Each step chains the previous widget to the next, giving the order listed above.
    for (std::size_t i = 1; i < std::size(rows); ++i)
        setTabOrder(rows[i - 1], rows[i]);
    fileGrid->addWidget(m_Check1, 0, 0, 1, 4, Qt::AlignLeft | Qt::AlignAbsolute);
    fileGrid->addWidget(label("Label5", "Davis File", Frame2), 1, 0);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_Text5, 1);
    fileRow->addWidget(m_cmdBrowse);
    fileGrid->addLayout(fileRow, 1, 1, 1, 3);
    fileGrid->addWidget(label("Label8", "WindUnits", Frame2), 2, 0);
    fileGrid->addWidget(m_Combo3, 2, 1);
    fileGrid->addWidget(label("Label10", "TempUnits", Frame2), 2, 2);
    fileGrid->addWidget(m_Combo5, 2, 3);
    fileGrid->addWidget(label("Label9", "RainUnits", Frame2), 3, 0);
    fileGrid->addWidget(m_Combo4, 3, 1);
    fileGrid->addWidget(label("Label11", "BaroUnits", Frame2), 3, 2);
    fileGrid->addWidget(m_Combo6, 3, 3);

    // Reset Rain / Gust.
    auto* Frame1 = named(new QGroupBox(QStringLiteral("Reset Rain / Gust "), this), "Frame1");
    auto* resetGrid = new QGridLayout(Frame1);
    m_Combo1 = listBox("Combo1", Frame1);
    m_Combo2 = listBox("Combo2", Frame1);
    m_Check4 = leftCheckBox("Check4", "Auto Reset", Frame1);
    resetGrid->addWidget(label("Label6", "Auto Reset Gust at:", Frame1), 0, 0);
    resetGrid->addWidget(m_Combo1, 0, 1);
    resetGrid->addWidget(label("Label7", "Auto Reset DailyR at:", Frame1), 1, 0);
    resetGrid->addWidget(m_Combo2, 1, 1);
    // The Auto Reset box spans both rows, to the right of the two hour lists.
    resetGrid->addWidget(m_Check4, 0, 2, 2, 1, Qt::AlignRight);

    // General.
    auto* Frame4 = named(new QGroupBox(QStringLiteral("General"), this), "Frame4");
    auto* generalGrid = new QGridLayout(Frame4);
    m_Text3 = named(new QLineEdit(Frame4), "Text3");
    m_Text3->setToolTip(QStringLiteral("Update interval "));
    m_Text3->setMaximumWidth(50);
    m_cboDat = listBox("cboDat", Frame4);
    fill(m_cboDat, dateStyleEntries());
    m_chkAS = named(new QCheckBox(QStringLiteral("Auto start"), Frame4), "chkAS");
    m_chkHide = named(new QCheckBox(QStringLiteral("Hide Icon in taskbar"), Frame4), "chkHide");
    // Kept for the stored setting; nothing in the program offers it to the user.
    m_chkHide->setVisible(false);
    auto* Frame5 = named(new QGroupBox(QStringLiteral("Manual Input"), Frame4), "Frame5");
    auto* manualColumn = new QVBoxLayout(Frame5);
    m_chkUnEn = named(new QCheckBox(QStringLiteral("Knots,Fahrenheit"), Frame5), "chkUnEn");
    m_chkUnMet = named(new QCheckBox(QStringLiteral("M/s, Celsius"), Frame5), "chkUnMet");
    m_Check3 = named(new QCheckBox(QStringLiteral("Manual"), Frame5), "Check3");
    m_Check3->setToolTip(QStringLiteral("Only manual input is possible (no automatic update)"));
    manualColumn->addWidget(m_chkUnEn);
    manualColumn->addWidget(m_chkUnMet);
    manualColumn->addWidget(m_Check3);
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(m_Text3);
    intervalRow->addWidget(label("Label4", "Min.", Frame4));
    intervalRow->addStretch(1);
    generalGrid->addWidget(label("Label3", "Update Interval", Frame4), 0, 0);
    generalGrid->addLayout(intervalRow, 0, 1);
    generalGrid->addWidget(label("Label12", "Date", Frame4), 1, 0);
    generalGrid->addWidget(m_cboDat, 1, 1);
    generalGrid->addWidget(m_chkAS, 2, 0, 1, 2);
    generalGrid->addWidget(m_chkHide, 3, 0, 1, 2);
    // The Manual Input group sits in a third column beside all four General rows.
    generalGrid->addWidget(Frame5, 0, 2, 4, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(Frame3, 1);
    top->addWidget(Frame6, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(top);
    layout->addWidget(Frame2);
    layout->addWidget(Frame1);
    layout->addWidget(Frame4);
    layout->addWidget(makeInternetPart());
    // The dialog cannot be resized. It takes the size sizeOfTwips gives, grown wherever the
    // layout's minimum needs more, so no control is cut off.
    setFixedSize(sizeOfTwips(5520, 6225, this).expandedTo(minimumSizeHint()));

    // Clicks by the user only: the load sets the shared values itself.
    connect(m_Check1, &QCheckBox::clicked, this, [this](bool checked) {
        OptionsForm f = form();
        clickFromFile(f, checked);
        showForm(f);
    });
    connect(m_Check2, &QCheckBox::clicked, this, [this](bool checked) {
        OptionsForm f = form();
        clickViaCom(f, checked);
        showForm(f);
    });
    connect(m_chkUnEn, &QCheckBox::clicked, this, [this](bool checked) {
        OptionsForm f = form();
        clickUnitsEnglish(f, m_state.settings, checked);
        showForm(f);
    });
    connect(m_chkUnMet, &QCheckBox::clicked, this, [this](bool checked) {
        OptionsForm f = form();
        clickUnitsMetric(f, m_state.settings, checked);
        showForm(f);
    });
    for (int i = 0; i < 2; ++i) {
        // i is captured by value, so each button passes its own index.
        connect(m_WxType[i], &QRadioButton::clicked, this, [this, i] {
            OptionsForm f = form();
            clickStationType(f, m_state.settings, i);
            showForm(f);
        });
    }
    connect(m_cmdBrowse, &QPushButton::clicked, this, &Wxoptions::cmdBrowseClick);

    // load() runs last, once every control and the port list exist.
    load();
}

void Wxoptions::fillPorts() {
    fill(m_Text1, portEntries());
    // The tips number the ports from 1: entry 0 gets portDevice(1) as its tip.
    for (int i = 0; i < m_Text1->count(); ++i)
        m_Text1->setItemData(i, qs(m_ports.portDevice(i + 1)), Qt::ToolTipRole);
    for (const SerialDevice& device : m_ports.devices()) {
        // The tip lists the ports that lead to the device: ports 1 and 3 give "Com1, Com3", and a
        // device with no ports gets an empty tip.
        QString ports;
        for (const int number : device.ports)
            ports += (ports.isEmpty() ? QString() : QStringLiteral(", ")) +
                     QStringLiteral("Com%1").arg(number);
        m_Text1->addItem(qs(device.path));
        m_Text1->setItemData(m_Text1->count() - 1, ports, Qt::ToolTipRole);
    }
    // If the port entries are empty, adding the first device would choose it. Clearing the choice
    // here keeps it empty until select() picks the stored port.
    m_Text1->setCurrentIndex(-1);
    // Long device names must not widen the window; the open list shows them whole.
    m_Text1->view()->setMinimumWidth(m_Text1->view()->sizeHintForColumn(0));
}

QGroupBox* Wxoptions::makeInternetPart() {
    auto* frame = named(new QGroupBox(QStringLiteral("Internet"), this), "FrameUpload");
    auto* grid = new QGridLayout(frame);
    // Makes a named line edit in the Internet group, with grey hint text shown while it is empty.
    const auto edit = [frame](const char* name, const char* placeholder) {
        auto* box = named(new QLineEdit(frame), name);
        box->setPlaceholderText(QLatin1String(placeholder));
        return box;
    };
    m_chkUpload = named(
        new QCheckBox(QStringLiteral("Upload the weather to APRS-IS / CWOP"), frame), "chkUpload");
    m_txtCallsign = edit("txtCallsign", "N0CALL-13 or CW1234");
    m_txtPasscode = edit("txtPasscode", "none");
    // The passcode is a secret: dots only, and it cannot be copied out.
    m_txtPasscode->setEchoMode(QLineEdit::Password);
    m_txtLatitude = edit("txtLatitude", "42^37.14N");
    m_txtLongitude = edit("txtLongitude", "071^20.83W");
    m_txtUploadServer = edit("txtUploadServer", "automatic");
    m_txtUploadServer->setToolTip(
        QStringLiteral("host:port; empty for cwop.aprs.net:14580 (CWOP ids) or "
                       "rotate.aprs2.net:14580"));
    m_txtUploadInterval = edit("txtUploadInterval", "10");
    m_txtUploadInterval->setMaximumWidth(50);
    grid->addWidget(m_chkUpload, 0, 0, 1, 4);
    // Two labelled boxes a row.
    const struct {
        const char* name;
        const char* text;
        QWidget* box;
    } cells[] = {
        {"lblCallsign", "Callsign", m_txtCallsign},
        {"lblPasscode", "Passcode", m_txtPasscode},
        {"lblLatitude", "Latitude", m_txtLatitude},
        {"lblLongitude", "Longitude", m_txtLongitude},
        {"lblUploadServer", "Server", m_txtUploadServer},
    };
    for (int i = 0; i < static_cast<int>(std::size(cells)); ++i) {
        // Item i goes to row 1 + i / 2, with its label in column 0 or 2 and its box to the right.
        // The server (i = 4) lands at row 3, column 0, and the interval fills the other half of
        // that row.
        grid->addWidget(label(cells[i].name, cells[i].text, frame), 1 + i / 2, i % 2 * 2);
        grid->addWidget(cells[i].box, 1 + i / 2, i % 2 * 2 + 1);
    }
    grid->addWidget(label("lblUploadInterval", "Every", frame), 3, 2);
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(m_txtUploadInterval);
    intervalRow->addWidget(label("lblUploadMinutes", "Min.", frame));
    intervalRow->addStretch(1);
    grid->addLayout(intervalRow, 3, 3);
    return frame;
}

void Wxoptions::load() {
    // The hour lists are filled before the load, so its showForm() can select the stored hours.
    fill(m_Combo1, hourEntries());
    fill(m_Combo2, hourEntries());
    const OptionsLoad result = loadOptions(m_state, m_store, m_messages);
    // Kept for loadComplete(); the form is shown whether or not the load was complete.
    m_loadComplete = result.complete;
    showForm(result.form);
    try {
        showUpload(readUploadSettings(m_store));
    } catch (const StoreError&) {
        // The load above has said that the store cannot be read; the part keeps its defaults.
        showUpload(UploadSettings());
    }
}

void Wxoptions::showUpload(const UploadSettings& u) {
    m_chkUpload->setChecked(u.on());
    m_txtCallsign->setText(qs(u[UploadKey::Callsign]));
    // A stored "-1" shows as an empty box.
    m_txtPasscode->setText(u[UploadKey::Passcode] == "-1" ? QString() : qs(u[UploadKey::Passcode]));
    m_txtLatitude->setText(qs(u[UploadKey::Latitude]));
    m_txtLongitude->setText(qs(u[UploadKey::Longitude]));
    m_txtUploadServer->setText(qs(u[UploadKey::UploadServer]));
    m_txtUploadInterval->setText(qs(u[UploadKey::UploadInterval]));
}

UploadSettings Wxoptions::uploadForm() const {
    UploadSettings u;
    u[UploadKey::Upload] = checkText(m_chkUpload->isChecked());
    u[UploadKey::Callsign] = ss(m_txtCallsign->text());
    u[UploadKey::Passcode] = ss(m_txtPasscode->text());
    u[UploadKey::Latitude] = ss(m_txtLatitude->text());
    u[UploadKey::Longitude] = ss(m_txtLongitude->text());
    u[UploadKey::UploadServer] = ss(m_txtUploadServer->text());
    u[UploadKey::UploadInterval] = ss(m_txtUploadInterval->text());
    // The raw texts pass through tidyUploadSettings before they are returned.
    return tidyUploadSettings(u);
}

OptionsForm Wxoptions::form() const {
    OptionsForm f;
    f.Text1 = ss(m_Text1->currentText());
    f.Text2 = ss(m_Text2->currentText());
    f.Text3 = ss(m_Text3->text());
    f.Check1 = m_Check1->isChecked();
    f.Check2 = m_Check2->isChecked();
    // m_chkk has no control; it travels through the form so that showForm() and save() keep it.
    f.chkk = m_chkk;
    f.Text5 = ss(m_Text5->text());
    f.Check3 = m_Check3->isChecked();
    f.Combo1 = ss(m_Combo1->currentText());
    f.Combo2 = ss(m_Combo2->currentText());
    f.Check4 = m_Check4->isChecked();
    f.Combo3 = ss(m_Combo3->currentText());
    f.Combo4 = ss(m_Combo4->currentText());
    f.Combo5 = ss(m_Combo5->currentText());
    f.Combo6 = ss(m_Combo6->currentText());
    f.chkHide = m_chkHide->isChecked();
    // -1 when neither station type is checked.
    f.WxType = m_WxType[0]->isChecked() ? 0 : m_WxType[1]->isChecked() ? 1 : -1;
    f.cboDat = ss(m_cboDat->currentText());
    f.chkAS = m_chkAS->isChecked();
    f.chkUnEn = m_chkUnEn->isChecked();
    f.chkUnMet = m_chkUnMet->isChecked();
    return f;
}

// Writes every field back to its control. Combo values that are empty or not in the list show as
// no choice.
void Wxoptions::showForm(const OptionsForm& f) {
    select(m_Text1, f.Text1);
    select(m_Text2, f.Text2);
    m_Text3->setText(qs(f.Text3));
    m_Check1->setChecked(f.Check1);
    m_Check2->setChecked(f.Check2);
    m_chkk = f.chkk;
    m_Text5->setText(qs(f.Text5));
    m_Check3->setChecked(f.Check3);
    select(m_Combo1, f.Combo1);
    select(m_Combo2, f.Combo2);
    m_Check4->setChecked(f.Check4);
    select(m_Combo3, f.Combo3);
    select(m_Combo4, f.Combo4);
    select(m_Combo5, f.Combo5);
    select(m_Combo6, f.Combo6);
    m_chkHide->setChecked(f.chkHide);
    for (int i = 0; i < 2; ++i)
        m_WxType[i]->setChecked(f.WxType == i);
    select(m_cboDat, f.cboDat);
    m_chkAS->setChecked(f.chkAS);
    m_chkUnEn->setChecked(f.chkUnEn);
    m_chkUnMet->setChecked(f.chkUnMet);
}

void Wxoptions::mnuSaveClick() {
    save();
}

bool Wxoptions::save() {
    // The Internet part goes first. When it is refused, returning before saveOptions leaves the
    // other settings unstored and the window as the user left it.
    const UploadSettings upload = uploadForm();
    const UploadSave saved = saveUploadSettings(upload, m_store, m_messages);
    if (saved == UploadSave::Refused)
        return false;
    if (saved == UploadSave::Failed)
        return true; // reported; the rest would fail the same way
    // Shows the tidied values that uploadForm() returned, in place of what was typed.
    showUpload(upload);
    OptionsForm f = form();
    // saveOptions can change f; the choice is kept so the change can be seen.
    const std::string chosen = f.Text1;
    saveOptions(f, m_state, m_store, m_messages, &m_ports);
    // Takes back the m_chkk that saveOptions left in f.
    m_chkk = f.chkk;
    // A device chosen is now a port: show the port, and where the ports lead now.
    if (f.Text1 != chosen) {
        // Refilling clears the choice, so the new port is selected afterwards.
        fillPorts();
        select(m_Text1, f.Text1);
    }
    return true;
}

void Wxoptions::mnuSEClick() {
    // Refused values stay in the window to be put right.
    if (save())
        accept();
}

void Wxoptions::cmdBrowseClick() {
    QFileDialog BrFile(this, QStringLiteral("Browse"));
    BrFile.setObjectName(QStringLiteral("BrFile"));
    BrFile.setFileMode(QFileDialog::ExistingFile);
    BrFile.setNameFilters({QStringLiteral("TXT Files (*.txt)"), QStringLiteral("All Files (*.*)")});
    // No file name is preselected.
    BrFile.selectFile(QString());
    // Cancel leaves the Davis File box as it was.
    if (BrFile.exec() != QDialog::Accepted)
        return;
    const QStringList files = BrFile.selectedFiles();
    if (!files.isEmpty() && !files.front().isEmpty())
        m_Text5->setText(QDir::toNativeSeparators(files.front()));
}

} // namespace ventrex
