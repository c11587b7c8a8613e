#pragma once

#include <QDialog>

#include <array>
#include <memory>

#include "core/Messages.h"
#include "core/OptionsForm.h"
#include "core/SerialPorts.h"
#include "core/SettingsStore.h"
#include "core/State.h"
#include "core/UploadSettings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ventrex {

// The options window: edits the 18 settings and, in its Internet part, the upload's, and
// stores them. Its load refreshes the shared
// values it owns from the store; the station type buttons and the units pair change the running
// program the moment they are clicked; Save stores everything and refreshes a few more. The
// port list offers the machine's serial devices after the four ports: saving with one of them
// makes it the port in use.
class Wxoptions : public QDialog {
    Q_OBJECT

public:
    // The machine's own serial devices and port links.
    Wxoptions(State& state, SettingsStore& store, Messages& messages, QWidget* parent = nullptr);
    Wxoptions(State& state, SettingsStore& store, Messages& messages, SerialPorts& ports,
              QWidget* parent = nullptr);
    ~Wxoptions() override;

    // What the controls hold now.
    OptionsForm form() const;
    // What the Internet part holds now, as the settings store it (no passcode: -1).
    UploadSettings uploadForm() const;
    bool loadComplete() const { return m_loadComplete; }

public slots:
    void mnuSaveClick();
    void mnuSEClick();
    void cmdBrowseClick();

private:
    void load();
    void showForm(const OptionsForm& form);
    // The four ports, each with its device as its tip, then the serial devices.
    void fillPorts();
    QGroupBox* makeInternetPart();
    void showUpload(const UploadSettings& settings);
    // Save: false when the Internet part was refused (nothing was stored).
    bool save();

    State& m_state;
    SettingsStore& m_store;
    Messages& m_messages;
    std::unique_ptr<SerialPorts> m_ownPorts;
    SerialPorts& m_ports;
    std::string m_chkk;
    bool m_loadComplete = false;

    QComboBox* m_Text1;
    QComboBox* m_Text2;
    QLineEdit* m_Text3;
    QCheckBox* m_Check1;
    QCheckBox* m_Check2;
    QLineEdit* m_Text5;
    QPushButton* m_cmdBrowse;
    QCheckBox* m_Check3;
    QComboBox* m_Combo1;
    QComboBox* m_Combo2;
    QCheckBox* m_Check4;
    QComboBox* m_Combo3;
    QComboBox* m_Combo4;
    QComboBox* m_Combo5;
    QComboBox* m_Combo6;
    QCheckBox* m_chkHide;
    std::array<QRadioButton*, 2> m_WxType{};
    QComboBox* m_cboDat;
    QCheckBox* m_chkAS;
    QCheckBox* m_chkUnEn;
    QCheckBox* m_chkUnMet;
    QCheckBox* m_chkUpload;
    QLineEdit* m_txtCallsign;
    QLineEdit* m_txtPasscode;
    QLineEdit* m_txtLatitude;
    QLineEdit* m_txtLongitude;
    QLineEdit* m_txtUploadServer;
    QLineEdit* m_txtUploadInterval;
};

} // namespace ventrex
