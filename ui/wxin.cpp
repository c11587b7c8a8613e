/*
 * Builds the manual input dialog and moves text between its seven edit boxes and the core routines
 * that read and write the beacon. The constructor lays out a menu, a grid of seven columns and a
 * status frame, starts a one-minute timer, picks the unit labels from the UnitsMetric setting, and
 * fills the boxes with ReadBeacon. ReadBeacon and SaveManual copy the box texts and the Last
 * Update label into plain strings, pass them to the core function of the same name, then write the
 * results back. Each timer tick asks ManualAutoUpdate for a frame caption and whether to save now.
 */
#include "ui/wxin.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/ReadBeacon.h"
#include "core/SaveManual.h"
#include "ui/Twips.h"

namespace ventrex {
namespace {

// Timer interval in milliseconds, one minute.
constexpr int kMinute = 60000;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}
std::string ss(const QString& text) {
    return text.toStdString();
}

QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

wxin::wxin(State& state, const Clock& clock, const LocaleFacts& locale, Messages& messages,
           QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_state(state), m_clock(clock), m_locale(locale), m_messages(messages) {
    setObjectName(QStringLiteral("wxin"));
    setWindowTitle(QStringLiteral("Ventrex Manual Input"));

    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    QMenu* mnuFile = menuBar->addMenu(QStringLiteral("&Files"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    QAction* mnuExit = mnuFile->addAction(QStringLiteral("&Exit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit, &QAction::triggered, this, &QDialog::reject);
    QAction* mnuUp = menuBar->addAction(QStringLiteral("&Save"));
    mnuUp->setObjectName(QStringLiteral("mnuUp"));
    connect(mnuUp, &QAction::triggered, this, &wxin::SaveManual);

    auto* Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    struct Column {
        QLineEdit** edit;
        const char* name;
        const char* label;
        const char* caption;
        const char* metric;
        const char* english;
    };
    const Column columns[] = {
        {&m_OTt, "OTt", "Label1", "O.temp", "Celsius", "Farenh."},
        {&m_BRt, "BRt", "Label2", "Baro", "mb", "inch Hg"},
        {&m_WSt, "WSt", "Label3", "W.sp.", "m/s", "knots"},
        {&m_WGt, "WGt", "Label9", "W.gust", "m/s", "knots"},
        {&m_WDt, "WDt", "Label4", "W.dir.", "degr.", "degr."},
        {&m_OHt, "OHt", "Label8", "Hum.", "%", "%"},
        {&m_RAv, "RAv", "Label7", "Daily Rain", "mm", "mm"},
    };
    // The index i doubles as the ManualBox value elsewhere, so the column order must match the
    // OTt, BRt, WSt, WGt, WDt, OHt, RAv order of that enum.
    for (int i = 0; i < 7; ++i) {
        const Column& c = columns[i];
        grid->addWidget(namedLabel(QLatin1String(c.label), QLatin1String(c.caption), Frame1), 0, i);
        auto* edit = new QLineEdit(Frame1);
        edit->setObjectName(QLatin1String(c.name));
        edit->setMinimumWidth(40);
        // Never squeezed below a readable line of text.
        edit->setMinimumHeight(edit->sizeHint().height());
        // The design has every box but the rain disabled; the load opens them all.
        edit->setEnabled(i == 6);
        *c.edit = edit;
        grid->addWidget(edit, 1, i);
        // The two unit labels of a box lie on top of each other; one set shows at a time.
        m_lblMetr[i] =
            namedLabel(QStringLiteral("lblMetr%1").arg(i), QLatin1String(c.metric), Frame1);
        m_lblEng[i] =
            namedLabel(QStringLiteral("lblEng%1").arg(i), QLatin1String(c.english), Frame1);
        m_lblMetr[i]->setProperty("index", i);
        m_lblEng[i]->setProperty("index", i);
        grid->addWidget(m_lblMetr[i], 2, i);
        // Both unit labels share grid cell (2, i); the load step below hides one of each pair.
        grid->addWidget(m_lblEng[i], 2, i);
    }
    m_BRt->setAlignment(Qt::AlignCenter);
    // Wide enough to show text like "01013.29" in the current font.
    m_BRt->setMinimumWidth(m_BRt->fontMetrics().horizontalAdvance(QStringLiteral("01013.29")));

    m_Frame2 = new QGroupBox(QString(), this);
    m_Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* row = new QHBoxLayout(m_Frame2);
    row->addWidget(namedLabel(QStringLiteral("Label6"), QStringLiteral("Last Update"), m_Frame2));
    m_Label5 = namedLabel(QStringLiteral("Label5"), QString(), m_Frame2);
    m_Label5->setAlignment(Qt::AlignCenter);
    QFont timeFont = m_Label5->font();
    timeFont.setPointSizeF(13.5);
    m_Label5->setFont(timeFont);
    m_Label5->setMinimumWidth(60);
    row->addWidget(m_Label5);
    row->addStretch(1);
    m_chkUp = new QCheckBox(QStringLiteral("AutoUpdate"), m_Frame2);
    m_chkUp->setObjectName(QStringLiteral("chkUp"));
    m_chkUp->setChecked(true);
    row->addWidget(m_chkUp);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(Frame1);
    layout->addWidget(m_Frame2);
    // The AutoUpdate caption appears in Frame2's border after the first minute. The window's
    // size is fixed, so its room is kept from the start; otherwise the boxes give it up.
    m_Frame2->setTitle(qs(autoUpdateCaption("999")));
    // Measured while Frame2 holds a three-digit caption, so the fixed size below also fits the
    // captions the timer sets later.
    const QSize roomForCaption = minimumSizeHint();
    m_Frame2->setTitle(QString());
    // The final size is the twips size, grown in either dimension where the caption needs more.
    setFixedSize(sizeOfTwips(5370, 2130, this).expandedTo(roomForCaption));

    m_Timer1 = new QTimer(this);
    m_Timer1->setObjectName(QStringLiteral("Timer1"));
    m_Timer1->setInterval(kMinute);
    connect(m_Timer1, &QTimer::timeout, this, &wxin::Timer1Timer);
    m_Timer1->start();

    // The load: unit labels, all boxes open for input, the beacon read back.
    const double units = m_state.settings.number(Setting::UnitsMetric);
    // Only exactly 1 (metric) or 0 (English) chooses a label set. Any other value hides only the
    // metric labels and leaves the English ones as they are.
    if (units == 1.0 || units == 0.0) {
        for (int i = 0; i < 7; ++i) {
            m_lblMetr[i]->setVisible(units == 1.0);
            m_lblEng[i]->setVisible(units == 0.0);
        }
    } else {
        for (QLabel* label : m_lblMetr)
            label->setVisible(false);
    }
    // Runs after the grid loop, which left only the rain box enabled.
    for (int i = 0; i < 7; ++i)
        box(static_cast<ManualBox>(i))->setEnabled(true);
    ReadBeacon();
}

// Maps a ManualBox to its edit. The final return gives OTt for a value outside the seven
// enumerators, so callers always get a non-null edit.
QLineEdit* wxin::box(ManualBox which) const {
    switch (which) {
    case ManualBox::OTt:
        return m_OTt;
    case ManualBox::BRt:
        return m_BRt;
    case ManualBox::WSt:
        return m_WSt;
    case ManualBox::WGt:
        return m_WGt;
    case ManualBox::WDt:
        return m_WDt;
    case ManualBox::OHt:
        return m_OHt;
    case ManualBox::RAv:
        return m_RAv;
    }
    return m_OTt;
}

// The fields are filled in the ManualBoxes member order that showBoxes reads back.
ManualBoxes wxin::boxes() const {
    return {ss(m_OTt->text()), ss(m_BRt->text()), ss(m_WSt->text()), ss(m_WGt->text()),
            ss(m_WDt->text()), ss(m_OHt->text()), ss(m_RAv->text())};
}

// setText is called only when the text differs, so unchanged boxes keep their cursor position,
// selection and undo history. QLineEdit::setText would reset them.
void wxin::showBoxes(const ManualBoxes& b) {
    const std::string* texts[] = {&b.OTt, &b.BRt, &b.WSt, &b.WGt, &b.WDt, &b.OHt, &b.RAv};
    for (int i = 0; i < 7; ++i) {
        QLineEdit* edit = box(static_cast<ManualBox>(i));
        if (edit->text() != qs(*texts[i]))
            edit->setText(qs(*texts[i]));
    }
}

// The core ReadBeacon gets the current box texts and label text and may change them in place.
// Whatever it leaves is shown.
void wxin::ReadBeacon() {
    ManualBoxes b = boxes();
    std::string label5 = ss(m_Label5->text());
    ventrex::ReadBeacon(m_state, b, label5);
    showBoxes(b);
    m_Label5->setText(qs(label5));
}

// It works like ReadBeacon but also passes the clock, locale and messages. After a save, wrongBox
// names the box to fix; that box gets focus with its text selected, so typing replaces the text.
void wxin::SaveManual() {
    ManualBoxes b = boxes();
    std::string label5 = ss(m_Label5->text());
    ManualContext context{m_state, m_clock, m_locale, m_messages};
    const ManualSave result = ventrex::SaveManual(b, label5, context);
    showBoxes(b);
    m_Label5->setText(qs(label5));
    if (result.wrongBox) {
        QLineEdit* wrong = box(*result.wrongBox);
        wrong->setFocus();
        wrong->selectAll();
    }
}

// The tick result decides both the caption shown in Frame2's border and whether this minute saves.
void wxin::Timer1Timer() {
    const ManualAutoUpdate::Tick tick = m_autoUpdate.tick(m_chkUp->isChecked(), m_state.settings);
    m_Frame2->setTitle(qs(tick.frameCaption));
    // A report of the last save still waiting for OK: no second report on top of it.
    if (tick.save && !m_messages.isShowingMessage())
        SaveManual();
}

} // namespace ventrex
