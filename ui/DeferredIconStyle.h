#pragma once

#include <QProxyStyle>

namespace ventrex {

// The application's style, with its standard pictures (toolbar keys, the menu bar's extension
// button) read when first drawn instead of when a widget is built.
class DeferredIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace ventrex
