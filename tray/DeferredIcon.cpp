#include "tray/DeferredIcon.h"

#include <QPainter>

namespace ventrex {

DeferredIconEngine::DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

const QIcon& DeferredIconEngine::icon() {
    if (!m_made) {
        m_icon = m_make();
        m_made = true;
    }
    return m_icon;
}

void DeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                               QIcon::State state) {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon().actualSize(size, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return icon().pixmap(size, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return icon().availableSizes(mode, state);
}

QString DeferredIconEngine::iconName() {
    return icon().name();
}

bool DeferredIconEngine::isNull() {
    // Asked at once by setWindowIcon; the pictures deferred here all exist, so answering
    // without reading keeps the read for the first drawing.
    return m_made && m_icon.isNull();
}

QPixmap DeferredIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                         qreal scale) {
    // QIcon::pixmap with a device pixel ratio picks the sizes itself.
    return icon().pixmap(size, scale, mode, state);
}

QIconEngine* DeferredIconEngine::clone() const {
    auto* copy = new DeferredIconEngine(m_make);
    copy->m_icon = m_icon;
    copy->m_made = m_made;
    return copy;
}

QIcon deferredIcon(std::function<QIcon()> make) {
    return QIcon(new DeferredIconEngine(std::move(make)));
}

QIcon deferredIcon(const QString& file) {
    return deferredIcon([file] { return QIcon(file); });
}

} // namespace ventrex
