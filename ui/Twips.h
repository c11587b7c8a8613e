#pragma once

#include <QScreen>
#include <QSize>
#include <QWidget>
#include <QtMath>

namespace ventrex {

// Window sizes are given in twips, 1/1440 inch: 15 to a pixel at 96 dpi, scaled with the screen.
inline int pixelsOfTwips(int twips, const QWidget* widget) {
    const QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    const double dpi = screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
    return qRound(twips * dpi / 1440.0);
}

inline QSize sizeOfTwips(int width, int height, const QWidget* widget) {
    return {pixelsOfTwips(width, widget), pixelsOfTwips(height, widget)};
}

} // namespace ventrex
