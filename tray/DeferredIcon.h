#pragma once

#include <QIcon>
#include <QIconEngine>

#include <functional>

namespace ventrex {

// An icon whose picture is made when it is first drawn or measured. Making a picture reads an
// image, and the first image read loads every image plug-in Qt has; a window or tray icon that
// is never shown (AutoStart's hidden start, a desktop without a tray) never pays for that.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    bool isNull() override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QIconEngine* clone() const override;
    QString key() const override { return QStringLiteral("ventrex-deferred"); }

private:
    const QIcon& icon();

    std::function<QIcon()> m_make;
    QIcon m_icon;
    bool m_made = false;
};

// The pictures of an image file, read by the reader its name ends in (ico, png). Left to guess,
// Qt loads every image plug-in it has (a few megabytes) to ask each about the file. Pictures over
// 64 pixels are left out when the file has smaller ones: an icon file keeps those compressed as
// PNG, whose reading inside it makes Qt guess again, and no tray or title bar draws them. A file
// that reader cannot read is left to Qt's guess; a null icon when nothing reads it.
QIcon iconOfFile(const QString& file);
// The icon of an image file, read when first needed.
QIcon deferredIcon(const QString& file);
// An icon made by `make` when first needed.
QIcon deferredIcon(std::function<QIcon()> make);

} // namespace ventrex
