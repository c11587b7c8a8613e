/*
 * Lets a QIcon be built on first use: the engine keeps the function that makes it, calls that
 * function once from icon() when the first paint, size or pixmap query arrives, and serves every
 * later query from the cached result. iconOfFile is the usual maker. It reads an image file with
 * the reader its suffix names before falling back to Qt's detection.
 */
#include "tray/DeferredIcon.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <limits>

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
    // A copy made before first use keeps the function and calls m_make itself when first needed,
    // so it does not share the original's read.
    auto* copy = new DeferredIconEngine(m_make);
    copy->m_icon = m_icon;
    copy->m_made = m_made;
    return copy;
}

QIcon deferredIcon(std::function<QIcon()> make) {
    return QIcon(new DeferredIconEngine(std::move(make)));
}

namespace {

// Adds the reader's pictures that are at most `largest` pixels wide.
void addPictures(QImageReader& reader, int largest, QIcon& icon) {
    do {
        QImage picture;
        // A reader that cannot tell the size reports width -1, so its pictures pass the check;
        // jumpToNextImage ends the loop after the last picture.
        if (reader.size().width() <= largest && reader.read(&picture))
            icon.addPixmap(QPixmap::fromImage(picture));
    } while (reader.jumpToNextImage());
}

} // namespace

QIcon iconOfFile(const QString& file) {
    constexpr int kLargestDrawn = 64;
    const QByteArray format = QFileInfo(file).suffix().toLower().toLatin1();
    QIcon icon;
    // For an ico holding 16, 32 and 256 pixel pictures, the first pass keeps 16 and 32; with only
    // a 256 pixel one, the first pass keeps nothing and the second pass takes it.
    for (const int largest : {kLargestDrawn, std::numeric_limits<int>::max()}) {
        QImageReader reader(file, format);
        reader.setAutoDetectImageFormat(false);
        addPictures(reader, largest, icon);
        if (!icon.isNull())
            return icon;
    }
    QImageReader guess(file);
    addPictures(guess, std::numeric_limits<int>::max(), icon);
    return icon;
}

QIcon deferredIcon(const QString& file) {
    return deferredIcon([file] { return iconOfFile(file); });
}

} // namespace ventrex
