#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ventrex {

// wxinf: tells the user that reading a station over the serial port needs the station
// library, and where to get it. Created afresh each time, closed only by its OK button.
class LibraryNoticeWindow : public QDialog {
    Q_OBJECT

public:
    explicit LibraryNoticeWindow(QWidget* parent = nullptr);

    static QString noticeText();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_label;
    QPushButton* m_ok;
};

} // namespace ventrex
