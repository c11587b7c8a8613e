#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

#include <map>
#include <string>

#include "tray/NotificationArea.h"

namespace ventrex {

// The notification area through QSystemTrayIcon (StatusNotifierItem or XEmbed, as the desktop
// offers). The icon's press, context and double-click activations come back as mouse moves whose
// X in twips is the mouse message times 15: Qt measures in logical pixels of 1/96 inch.
class QtNotificationArea : public QObject, public NotificationArea {
    Q_OBJECT
public:
    // installedIconFile: the icon installed with the program; the copy built into the program
    // stands in when that file is missing too.
    explicit QtNotificationArea(QString installedIconFile, QObject* parent = nullptr);

    void notifyIcon(NotifyRequest request, const NotifyIconData& data) override;
    IconHandle loadIcon(const std::filesystem::path& file) override;
    IconHandle installedIcon() override;
    std::uintptr_t windowHandle() const override;
    int twipsPerPixel() const override { return 15; }

    // Whether the desktop has a notification area to show the icon in.
    static bool available();
    // Where the program's icon is installed, relative to the program: <prefix>/share/ventrex.
    static QString installedIconFile();
    QSystemTrayIcon& trayIcon() { return m_tray; }
    // The picture behind a handle.
    QIcon icon(IconHandle handle) const;
    // Reports an activation as the control's window would receive it.
    void activate(QSystemTrayIcon::ActivationReason reason);

signals:
    void mouseMove(double xTwips);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IconHandle keep(const QString& key, const QIcon& icon);

    QString m_installedIconFile;
    QSystemTrayIcon m_tray;
    std::map<IconHandle, QIcon> m_icons;
    std::map<QString, IconHandle> m_handles;
    bool m_added = false;
};

} // namespace ventrex
