#include "ui/DeferredIconStyle.h"

#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <optional>

#include "tray/DeferredIcon.h"

namespace ventrex {

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const {
    // The option lives only for this call, so its common part is kept; the standard pictures
    // look at no more. The widget may be gone by the time the picture is made; then it is made
    // without it.
    std::optional<QStyleOption> kept;
    if (option != nullptr)
        kept = *option;
    QPointer<QStyle> base(baseStyle());
    QPointer<QWidget> owner(const_cast<QWidget*>(widget));
    return deferredIcon([base, owner, kept, standardIcon] {
        return base ? base->standardIcon(standardIcon, kept ? &*kept : nullptr, owner.data())
                    : QIcon();
    });
}

} // namespace ventrex
