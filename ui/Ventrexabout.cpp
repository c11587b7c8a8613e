/*
 * Builds the About dialog in its constructor: the program icon, a bold title and the version at
 * the top, the info text, a two-line etched separator and a centred OK button. The text comes from
 * the static infoText, so it can be read without building a window. The size comes from a twips
 * figure, grown if the contents need more room.
 */
#include "ui/Ventrexabout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/AppIdentity.h"
#include "tray/ProgramIcon.h"
#include "ui/Twips.h"

namespace ventrex {
namespace {

// A one-pixel-high strip painted in the given colour: autoFillBackground makes the palette's
// Window colour fill the frame.
QFrame* separatorLine(const QString& name, const QColor& colour, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    return line;
}

} // namespace

QString Ventrexabout::infoText() {
    const QString lineEnd = QStringLiteral("\n");
    return QStringLiteral("This is a utility which communicates with the ") + lineEnd +
           QStringLiteral("Davis Weather Monitor II  or the Ultimeter-2000") + lineEnd +
           QStringLiteral("and makes a wx beaconfile for UI-view ") + lineEnd +
           QStringLiteral("UI-view itself is the work of its author, with our thanks") + lineEnd +
           QStringLiteral("You also can make a beacon file by manual input") + lineEnd + lineEnd;
}

// CustomizeWindowHint with only WindowTitleHint gives a title bar without the usual minimise and
// close buttons.
Ventrexabout::Ventrexabout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_picIcon(new QLabel(this)), m_lblTitle(new QLabel(this)), m_lblVersion(new QLabel(this)),
      m_Info(new QLabel(this)), m_cmdOK(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(QStringLiteral("Ventrexabout"));
    const QString title = QString::fromUtf8(kAppTitle.data(), kAppTitle.size());
    setWindowTitle(QStringLiteral("About ") + title);

    m_picIcon->setObjectName(QStringLiteral("picIcon"));
    // A null pixmap means the program icon could not be read, so the style's standard computer
    // icon takes its place at the same 32 by 32 size.
    QPixmap picture = programIcon().pixmap(32, 32);
    if (picture.isNull())
        picture = style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32);
    m_picIcon->setPixmap(picture);
    m_picIcon->setFixedSize(32, 32);

    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setText(title);
    QFont titleFont = m_lblTitle->font();
    titleFont.setBold(true);
    // Half as large again as the label's default point size.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    m_lblTitle->setFont(titleFont);

    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_lblVersion->setText(QStringLiteral("Version %1.%2.%3")
                              .arg(kVersionMajor)
                              .arg(kVersionMinor)
                              .arg(kVersionRevision));

    m_Info->setObjectName(QStringLiteral("Info"));
    m_Info->setText(infoText());
    m_Info->setFont(QFont(QStringLiteral("Arial"), 9));
    QPalette infoPalette = m_Info->palette();
    infoPalette.setColor(QPalette::WindowText, Qt::black);
    m_Info->setPalette(infoPalette);

    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, Enter presses it; its click accepts the dialog.
    m_cmdOK->setDefault(true);
    m_cmdOK->setAutoDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* heading = new QVBoxLayout;
    heading->addWidget(m_lblTitle);
    heading->addWidget(m_lblVersion);
    auto* top = new QHBoxLayout;
    top->addWidget(m_picIcon, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(heading, 1);

    // Grey over white: the etched separator.
    auto* separator = new QVBoxLayout;
    separator->setSpacing(0);
    separator->addWidget(separatorLine(QStringLiteral("Line11"), Qt::gray, this));
    // The grey line lies directly over the white one, with no spacing between them.
    separator->addWidget(separatorLine(QStringLiteral("Line10"), Qt::white, this));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_Info, 1);
    layout->addLayout(separator);
    layout->addWidget(m_cmdOK, 0, Qt::AlignHCenter);

    // At 96 dpi, 5190 by 3450 twips is 346 by 230 pixels; expandedTo keeps the larger of that and
    // the layout's minimum on each axis, so large fonts are not cut off.
    setFixedSize(sizeOfTwips(5190, 3450, this).expandedTo(minimumSizeHint()));
}

} // namespace ventrex
