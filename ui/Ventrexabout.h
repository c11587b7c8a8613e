#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ventrex {

// The About window: title, version and what the program does. Created on each opening and
// closed by OK, which Enter and Escape both press.
class Ventrexabout : public QDialog {
    Q_OBJECT

public:
    explicit Ventrexabout(QWidget* parent = nullptr);

    // The six lines of Info, each ended by a line break.
    static QString infoText();

private:
    QLabel* m_picIcon;
    QLabel* m_lblTitle;
    QLabel* m_lblVersion;
    QLabel* m_Info;
    QPushButton* m_cmdOK;
};

} // namespace ventrex
