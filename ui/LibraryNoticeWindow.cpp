#include "ui/LibraryNoticeWindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>

#include "platform/DlStationLibraryLoader.h"
#include "sources/StationLibrary.h"
#include "ui/Twips.h"

namespace ventrex {

QString LibraryNoticeWindow::unbroken(const QString& text) {
    // A word joiner between every two characters: the line breaks before the path or after it,
    // never inside it at a "/" or "-".
    QString joined;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0)
            joined += QChar(0x2060);
        joined += text[i];
    }
    return joined;
}

QString LibraryNoticeWindow::noticeText() {
    QStringList folders;
    for (const std::filesystem::path& file : DlStationLibraryLoader::defaultCandidates())
        folders << unbroken(QString::fromStdString(file.parent_path().string()));
    const std::string joined = folders.join(QStringLiteral(" and ")).toStdString();
    return QString::fromStdString(libraryNoticeText(DlStationLibraryLoader::kFileName, joined));
}

LibraryNoticeWindow::LibraryNoticeWindow(QWidget* parent)
    : QDialog(parent), m_label(new QLabel(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(QStringLiteral("wxinf"));
    setWindowTitle(QStringLiteral("WX info"));
    // A window of its own (so it has a taskbar entry) with a title and a resizable border, but
    // no close, minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setSizeGripEnabled(false);

    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_label->setText(noticeText());

    m_ok->setObjectName(QStringLiteral("cmdOk"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label, 1);
    layout->addLayout(buttons);

    resize(sizeOfTwips(5850, 2280, this));
}

void LibraryNoticeWindow::keyPressEvent(QKeyEvent* event) {
    // Only the OK button closes the notice.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ventrex
