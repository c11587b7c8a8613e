#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ventrex {

// wxinf: tells the user that reading a station over the serial port needs the station
// library, which ships with the program, where it is looked for and how to get it back. Created
// afresh each time, closed only by its OK button.
class LibraryNoticeWindow : public QDialog {
    Q_OBJECT

public:
    explicit LibraryNoticeWindow(QWidget* parent = nullptr);

    static QString noticeText();
    // The text with word joiners between its characters, so that it wraps as a whole.
    static QString unbroken(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_label;
    QPushButton* m_ok;
};

} // namespace ventrex
