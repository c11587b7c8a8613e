#pragma once

#include <QDialog>

#include <array>

#include "core/Clock.h"
#include "core/LocaleFacts.h"
#include "core/ManualAutoUpdate.h"
#include "core/ManualBoxes.h"
#include "core/Messages.h"
#include "core/State.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace ventrex {

// The manual input window: reads the current beacon back into seven boxes in the units
// UnitsMetric selects, and writes the beacon from them on "&Save" and, with AutoUpdate, every
// Interval minutes. Created on each opening; nothing of it survives the closing.
class wxin : public QDialog {
    Q_OBJECT

public:
    wxin(State& state, const Clock& clock, const LocaleFacts& locale, Messages& messages,
         QWidget* parent = nullptr);

    ManualBoxes boxes() const;
    int num1() const { return m_autoUpdate.num1(); }

public slots:
    // "&Save" and the automatic update.
    void SaveManual();
    // Timer1's minute tick.
    void Timer1Timer();

private:
    void ReadBeacon();
    void showBoxes(const ManualBoxes& boxes);
    QLineEdit* box(ManualBox which) const;

    State& m_state;
    const Clock& m_clock;
    const LocaleFacts& m_locale;
    Messages& m_messages;
    ManualAutoUpdate m_autoUpdate;

    QLineEdit* m_OTt;
    QLineEdit* m_BRt;
    QLineEdit* m_WSt;
    QLineEdit* m_WGt;
    QLineEdit* m_WDt;
    QLineEdit* m_OHt;
    QLineEdit* m_RAv;
    std::array<QLabel*, 7> m_lblMetr{};
    std::array<QLabel*, 7> m_lblEng{};
    QGroupBox* m_Frame2;
    QLabel* m_Label5;
    QCheckBox* m_chkUp;
    QTimer* m_Timer1;
};

} // namespace ventrex
