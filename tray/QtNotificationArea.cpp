#include "tray/QtNotificationArea.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMouseEvent>

#include "tray/ProgramIcon.h"
#include "tray/TrayArea.h"

// The program's picture is built into the library; a static library must register it itself.
static void initTrayResources() {
    Q_INIT_RESOURCE(tray);
}

namespace ventrex {

QtNotificationArea::QtNotificationArea(QString installedIconFile, QObject* parent)
    : QObject(parent), m_installedIconFile(std::move(installedIconFile)) {
    initTrayResources();
    // Queued, so the pop-up menu that a press may open runs after the press has been handled.
    connect(&m_tray, &QSystemTrayIcon::activated, this, &QtNotificationArea::activate,
            Qt::QueuedConnection);
    // Qt's icon in an XEmbed tray reports a right press that follows another within the
    // double-click time as a double click and then drops it: the second of two quick right
    // clicks would open no menu. Such a press is reported here as the press it is.
    QCoreApplication::instance()->installEventFilter(this);
}

bool QtNotificationArea::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
        watched->inherits("QSystemTrayIconSys"))
        QMetaObject::invokeMethod(
            this, [this] { activate(QSystemTrayIcon::Context); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void QtNotificationArea::activate(QSystemTrayIcon::ActivationReason reason) {
    int message = 0;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        message = WM_LBUTTONDOWN;
        break;
    case QSystemTrayIcon::Context:
        message = WM_RBUTTONDOWN;
        break;
    case QSystemTrayIcon::DoubleClick:
        message = WM_LBUTTONDBLCLK;
        break;
    default:
        return;
    }
    emit mouseMove(static_cast<double>(message * twipsPerPixel()));
}

void QtNotificationArea::notifyIcon(NotifyRequest request, const NotifyIconData& data) {
    switch (request) {
    case NotifyRequest::Add:
        if (data.uFlags & NIF_ICON)
            m_tray.setIcon(icon(data.hIcon));
        m_tray.setToolTip((data.uFlags & NIF_TIP) ? QString::fromStdString(tipText(data.szTip))
                                                  : QString());
        m_tray.show();
        m_added = true;
        break;
    case NotifyRequest::Modify:
        // Like the shell, a change to an icon that is not in the area has no effect.
        if (!m_added)
            return;
        if (data.uFlags & NIF_ICON)
            m_tray.setIcon(icon(data.hIcon));
        if (data.uFlags & NIF_TIP)
            m_tray.setToolTip(QString::fromStdString(tipText(data.szTip)));
        break;
    case NotifyRequest::Delete:
        m_tray.hide();
        m_added = false;
        break;
    }
}

IconHandle QtNotificationArea::loadIcon(const std::filesystem::path& file) {
    const QString name = QString::fromStdString(file.string());
    // Read now, so that a file that holds no picture gives way to the installed icon.
    const QIcon picture = QFileInfo(name).isFile() ? iconOfFile(name) : QIcon();
    if (picture.isNull())
        throw IconLoadError("no icon in " + file.string());
    return keep(name, picture);
}

IconHandle QtNotificationArea::installedIcon() {
    if (!QFileInfo(m_installedIconFile).isFile())
        return keep(programIconFile(), programIcon());
    // Read when the tray first draws it, not at start-up; a file that holds no icon gives way
    // to the copy built into the program then.
    return keep(m_installedIconFile, deferredIcon([file = m_installedIconFile] {
                    const QIcon picture = iconOfFile(file);
                    return picture.isNull() ? iconOfFile(programIconFile()) : picture;
                }));
}

IconHandle QtNotificationArea::keep(const QString& key, const QIcon& picture) {
    const auto found = m_handles.find(key);
    const IconHandle handle = found != m_handles.end() ? found->second : m_icons.size() + 1;
    m_handles[key] = handle;
    m_icons[handle] = picture;
    return handle;
}

QIcon QtNotificationArea::icon(IconHandle handle) const {
    const auto found = m_icons.find(handle);
    return found == m_icons.end() ? QIcon() : found->second;
}

std::uintptr_t QtNotificationArea::windowHandle() const {
    return reinterpret_cast<std::uintptr_t>(this);
}

QString QtNotificationArea::installedIconFile() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/ventrex/ventrex.ico");
}

bool QtNotificationArea::available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace ventrex
