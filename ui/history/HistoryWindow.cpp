/*
 * Shows the weather history of the last 24 hours or 7 days as four stacked charts sharing one time
 * axis: temperature with humidity, wind with gust, air pressure, and rain by hour and by day.
 * refresh(), called at start, by a timer and on a change of period, takes the present from the
 * injected clock, reads the rows since the period's start, builds the time marks and draws the
 * curves. With no history, or none readable, it shows a message page instead. Pointing at a chart
 * maps the pointer to a time and shows the nearest poll's values, with a dashed marker across all
 * four charts.
 */
#include "ui/history/HistoryWindow.h"

#include <QAreaSeries>
#include <QButtonGroup>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QGraphicsLineItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <limits>

namespace ventrex {
namespace {

// Milliseconds, as QTimer counts them.
constexpr int kMinute = 60000;
// The plot areas share these margins, so that the four time axes line up as one.
constexpr qreal kLeftMargin = 62;
constexpr qreal kRightMargin = 50;
constexpr qreal kTopMargin = 30;
constexpr qreal kBottomMargin = 10;
// Only the rain chart, the lowest, writes times under its plot and needs this extra room.
constexpr qreal kBottomMarginWithLabels = 28;
// Intervals between the marks of a value axis, at most.
constexpr int kMostIntervals = 5;
// Low and high pairs of points a curve keeps across the time axis, at most: about two for
// each pixel of a wide chart.
constexpr std::int64_t kMostPointPairs = 1200;

// Unit names come as UTF-8 text.
QString unitText(const char* unit) {
    return QString::fromUtf8(unit);
}

// The user's numbers without thousands separators: 1013.2 hPa, never 1,013.2.
QLocale numberLocale() {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QDateTime localTime(std::int64_t time) {
    // Seconds since the epoch, shown in local time.
    return QDateTime::fromSecsSinceEpoch(time);
}

QString pollTime(std::int64_t time) {
    const QDateTime moment = localTime(time);
    const QLocale locale;
    // Weekday, day and month in the user's language, then the locale's short time.
    return locale.toString(moment.date(), QStringLiteral("ddd d MMM")) + QLatin1Char(' ') +
           locale.toString(moment.time(), QLocale::ShortFormat);
}

// The lowest and highest value of the pieces, if any.
struct Span {
    // Low starts above high, so a span stays empty until its first take().
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    bool empty() const { return low > high; }
    void take(double value) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    void take(const CurvePieces& pieces) {
        for (const auto& piece : pieces)
            for (const CurvePoint& p : piece)
                take(p.value);
    }
};

// A value axis over the span, at least `least` wide (a calm or dry day is no flat line at the
// top), or over the fallback when there is nothing to show.
void fit(QValueAxis* axis, Span span, double least, double fallbackLow, double fallbackHigh) {
    // With nothing to show, the fallback range is used: the wind chart gets 0 to 10.
    if (span.empty()) {
        span.low = fallbackLow;
        span.high = fallbackHigh;
    }
    // A span that is too narrow is widened about its middle: 12 to 14 with least 4 becomes 11 to
    // 15.
    if (span.high - span.low < least) {
        const double middle = (span.low + span.high) / 2;
        span.low = middle - least / 2;
        span.high = middle + least / 2;
    }
    axis->setRange(span.low, span.high);
    axis->applyNiceNumbers();
    // No more marks than a short chart has room for: the axis elides labels that crowd.
    int intervals = axis->tickCount() - 1;
    // Halving the intervals keeps every other mark; an odd count is first made even by adding one
    // interval at the top. For example, 7 intervals become 8 by raising the maximum, then 4, and
    // 12 become 6 and then 3.
    while (intervals > kMostIntervals) {
        if (intervals % 2 != 0) {
            axis->setMax(axis->max() + (axis->max() - axis->min()) / intervals);
            ++intervals;
        }
        intervals /= 2;
    }
    axis->setTickCount(intervals + 1);
}

void hideLegendOf(QChart* chart, QAbstractSeries* series) {
    // Each curve piece is its own series, and every series would add its own legend entry.
    for (QLegendMarker* marker : chart->legend()->markers(series))
        marker->setVisible(false);
}

} // namespace

HistoryWindow::HistoryWindow(Reader read, Units units, Now now, QWidget* parent)
    : QWidget(parent, Qt::Window), m_read(std::move(read)), m_units(std::move(units)),
      m_now(std::move(now)) {
    setObjectName(QStringLiteral("history"));
    setWindowTitle(QStringLiteral("Ventrex History"));
    // Closing the window also destroys it.
    setAttribute(Qt::WA_DeleteOnClose);

    m_latest = new QLabel(this);
    m_latest->setObjectName(QStringLiteral("historyLatest"));
    m_day = new QRadioButton(QStringLiteral("Last 24 &hours"), this);
    m_day->setObjectName(QStringLiteral("historyDay"));
    m_day->setChecked(true);
    m_week = new QRadioButton(QStringLiteral("Last 7 &days"), this);
    m_week->setObjectName(QStringLiteral("historyWeek"));
    auto* periods = new QButtonGroup(this);
    periods->addButton(m_day);
    periods->addButton(m_week);
    // toggled fires both when the button is checked and when it is unchecked, so a click on the
    // week button arrives here as day = false.
    connect(m_day, &QRadioButton::toggled, this,
            [this](bool day) { setPeriod(day ? Period::Day : Period::Week); });

    auto* top = new QHBoxLayout;
    top->addWidget(m_latest);
    top->addStretch(1);
    top->addWidget(m_day);
    top->addWidget(m_week);

    m_readout = new QLabel(QStringLiteral("Point at a chart to see the values of the nearest poll."),
                           this);
    m_readout->setObjectName(QStringLiteral("historyReadout"));
    m_readout->setTextFormat(Qt::PlainText);
    m_readout->setWordWrap(true);

    auto* charts = new QWidget(this);
    auto* column = new QVBoxLayout(charts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Only the temperature chart has the right-hand axis, fixed at 0 to 100 for humidity.
    m_charts[kTemperature] = makeChart("historyTemperature", true);
    m_charts[kWind] = makeChart("historyWind", false);
    m_charts[kPressure] = makeChart("historyPressure", false);
    m_charts[kRain] = makeChart("historyRain", false);
    for (Chart& c : m_charts)
        column->addWidget(c.view, 1);
    // One time axis: only the lowest chart writes the times under it.
    for (int i = 0; i < kRain; ++i)
        m_charts[i].time->setLabelsVisible(false);

    auto* empty = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(empty);
    m_emptyTitle = new QLabel(empty);
    m_emptyTitle->setObjectName(QStringLiteral("historyEmptyTitle"));
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    QFont big = m_emptyTitle->font();
    // The empty page's title is bold and 1.6 times the normal size.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_emptyTitle->setFont(big);
    m_emptyText = new QLabel(empty);
    m_emptyText->setObjectName(QStringLiteral("historyEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    m_emptyText->setTextFormat(Qt::PlainText);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(m_emptyTitle);
    emptyColumn->addWidget(m_emptyText);
    // Stretch 1 above and 2 below puts the message in the upper part of the page.
    emptyColumn->addStretch(2);

    m_pages = new QStackedWidget(this);
    // Page 0 holds the charts and page 1 the message; refresh() and showEmpty() switch between
    // them.
    m_pages->addWidget(charts);
    m_pages->addWidget(empty);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_readout);
    layout->addWidget(m_pages, 1);
    // Four charts want height; a small screen gets what it has.
    const QRect screenRoom = screen() != nullptr ? screen()->availableGeometry() : QRect();
    // The height is at most 780 and stays 40 short of the screen's available height: 700 available
    // gives 660.
    resize(820, screenRoom.isValid() ? std::min(780, screenRoom.height() - 40) : 780);

    // The axis ends at the present: it moves on with the clock even when no poll comes, by a
    // minute on a day and by ten on a week, where a minute is less than a pixel.
    m_clock = new QTimer(this);
    m_clock->setInterval(kMinute);
    connect(m_clock, &QTimer::timeout, this, &HistoryWindow::refresh);
    m_clock->start();

    // The first refresh fills the window before it is shown.
    refresh();
}

HistoryWindow::~HistoryWindow() = default;

HistoryWindow::Chart HistoryWindow::makeChart(const char* name, bool secondAxis) {
    Chart c;
    c.chart = new QChart;
    c.chart->setBackgroundRoundness(0);
    c.chart->setMargins(QMargins(0, 0, 0, 0));
    // Axis numbers follow numberLocale(): the user's decimal sign, with no group separator.
    c.chart->setLocalizeNumbers(true);
    c.chart->setLocale(numberLocale());
    // The legend sits in the top margin, laid out by hand as the plot area is.
    c.chart->legend()->setAlignment(Qt::AlignTop);
    c.chart->legend()->setFont(font());
    // Detached, the legend takes no room from the plot; layOutPlotAreas() places it in the top
    // margin.
    c.chart->legend()->detachFromChart();
    c.chart->legend()->setBackgroundVisible(false);

    c.time = new QCategoryAxis;
    // Each time label stands at its mark, not between two marks.
    c.time->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    c.chart->addAxis(c.time, Qt::AlignBottom);
    c.values = new QValueAxis;
    c.chart->addAxis(c.values, Qt::AlignLeft);
    if (secondAxis) {
        c.second = new QValueAxis;
        c.second->setRange(0, 100);
        c.second->setTickCount(5);
        c.second->setLabelFormat(QStringLiteral("%.0f"));
        c.chart->addAxis(c.second, Qt::AlignRight);
    }

    c.view = new QChartView(c.chart, this);
    c.view->setObjectName(QString::fromLatin1(name));
    c.view->setRenderHint(QPainter::Antialiasing);
    c.view->setMinimumHeight(140);
    // Tracking delivers mouse moves with no button pressed; the filters on the view and its
    // viewport feed eventFilter().
    c.view->setMouseTracking(true);
    c.view->installEventFilter(this);
    c.view->viewport()->installEventFilter(this);

    // A child of the chart, drawn above the series and hidden until a poll is pointed at.
    c.marker = new QGraphicsLineItem(c.chart);
    c.marker->setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
    c.marker->setZValue(100);
    c.marker->hide();
    return c;
}

void HistoryWindow::setPeriod(Period period) {
    if (period == m_period)
        return;
    // m_period is set before the button is checked. The check emits toggled, which calls
    // setPeriod() again and stops at the guard above.
    m_period = period;
    // The buttons follow when the period is set from outside.
    (period == Period::Day ? m_day : m_week)->setChecked(true);
    m_clock->setInterval(period == Period::Day ? kMinute : 10 * kMinute);
    refresh();
}

void HistoryWindow::refresh() {
    m_end = m_now();
    m_start = m_end - secondsOf(m_period);
    // The units are kept with the rows, so the readout uses the units the curves were drawn in
    // until the next refresh.
    m_shownUnits = m_units();
    try {
        m_rows = m_read(m_start);
        // The whole file is read only when the period holds no row, to tell a new history from a
        // quiet period. A quiet period still shows the charts, empty, and the top line says there
        // was no poll.
        if (m_rows.empty() && m_read(0).empty()) {
            showEmpty(QStringLiteral("No history yet"),
                      QStringLiteral("Every poll of the weather station or the download file adds "
                                     "a point here. Start the polls with Start (or AutoStart in "
                                     "the options); the curves begin with the next poll and "
                                     "reach back eight days."));
            return;
        }
    } catch (const HistoryError& e) {
        // No rows from an earlier refresh stay behind.
        m_rows.clear();
        showEmpty(QStringLiteral("The weather history cannot be read"),
                  QString::fromStdString(e.what()));
        return;
    }
    m_latest->setText(m_rows.empty()
                          ? (m_period == Period::Day ? QStringLiteral("No poll in the last 24 hours")
                                                     : QStringLiteral("No poll in the last 7 days"))
                          : QStringLiteral("Newest poll: ") + pollTime(m_rows.back().time));
    m_pages->setCurrentIndex(0);
    setTimeAxes();
    draw(historyCurves(m_rows, m_shownUnits), m_shownUnits);
}

void HistoryWindow::showEmpty(const QString& title, const QString& text) {
    m_latest->clear();
    m_emptyTitle->setText(title);
    m_emptyText->setText(text);
    m_pages->setCurrentIndex(1);
    // The charts are emptied and their markers hidden while the message page shows.
    for (Chart& c : m_charts) {
        c.chart->removeAllSeries();
        c.marker->hide();
    }
}

void HistoryWindow::setTimeAxes() {
    const QLocale locale;
    QDateTime tick = localTime(m_start);
    // Starts at the whole hour at or before m_start. The loop skips that hour because it is not
    // after m_start.
    tick.setTime(QTime(tick.time().hour(), 0));
    QStringList labels;
    QList<qreal> values;
    // A day gets a mark every three hours, the day's name at midnight; a week one a day.
    const bool day = m_period == Period::Day;
    for (; tick.toSecsSinceEpoch() <= m_end; tick = tick.addSecs(3600)) {
        const std::int64_t at = tick.toSecsSinceEpoch();
        const int hour = tick.time().hour();
        // For a day starting at 14:20, the loop skips 14:00, marks 15:00, skips 16:00 and 17:00,
        // marks 18:00 and so on; midnight is labelled with the weekday and day of the month.
        if (at <= m_start || (day ? hour % 3 != 0 : hour != 0))
            continue;
        const QString label = hour == 0 ? locale.toString(tick.date(), QStringLiteral("ddd d"))
                                        : locale.toString(tick.time(), QLocale::ShortFormat);
        // A clock turned back gives an hour twice; its second mark would have the same name.
        if (labels.contains(label))
            continue;
        labels << label;
        values << static_cast<qreal>(at);
    }
    for (Chart& c : m_charts) {
        // The old marks are removed by their labels before the new ones go in.
        for (const QString& old : c.time->categoriesLabels())
            c.time->remove(old);
        c.time->setStartValue(static_cast<qreal>(m_start));
        for (qsizetype i = 0; i < labels.size(); ++i)
            c.time->append(labels[i], values[i]);
        // The range is exactly the period, so every axis ends at the present and all four line up.
        c.time->setRange(static_cast<qreal>(m_start), static_cast<qreal>(m_end));
    }
}

void HistoryWindow::draw(const HistoryCurves& curves, HistoryUnits units) {
    for (Chart& c : m_charts) {
        c.chart->removeAllSeries();
        c.marker->hide();
    }
    // A week of one-minute polls has more points than the chart has pixels.
    const std::int64_t bucket = (m_end - m_start) / kMostPointPairs;
    const auto add = [bucket](Chart& c, const CurvePieces& pieces, const QString& name,
                              QColor color, QValueAxis* axis) {
        bool first = true;
        // A quantity without a single value still names itself in the legend.
        const CurvePieces none(1);
        // Each piece becomes a separate series, so the gaps between pieces stay open; only the
        // first series of a quantity keeps its legend entry.
        for (const auto& piece : pieces.empty() ? none : pieces) {
            auto* series = new QLineSeries;
            series->setName(name);
            QList<QPointF> points;
            points.reserve(static_cast<qsizetype>(piece.size()));
            for (const CurvePoint& p : thinned(piece, bucket))
                points.append(QPointF(static_cast<qreal>(p.time), p.value));
            series->replace(points);
            series->setPen(QPen(color, 1.6));
            series->setColor(color);
            // One poll between two gaps is a dot; a line needs two.
            if (piece.size() == 1) {
                series->setPointsVisible(true);
                series->setMarkerSize(5);
            }
            c.chart->addSeries(series);
            series->attachAxis(c.time);
            series->attachAxis(axis);
            if (!first)
                hideLegendOf(c.chart, series);
            first = false;
        }
    };
    const QString temperature = unitText(temperatureUnit(units));
    const QString pressure = unitText(pressureUnit(units));
    const QString rain = unitText(rainUnit(units));

    Chart& t = m_charts[kTemperature];
    add(t, curves.temperature, QStringLiteral("Temperature (%1)").arg(temperature),
        QColor(200, 40, 40), t.values);
    add(t, curves.humidity, QStringLiteral("Humidity (%)"), QColor(40, 140, 120), t.second);
    Span span;
    span.take(curves.temperature);
    // The temperature axis spans at least 4 degrees in metric units or 8 otherwise; with no
    // temperature it shows 0 to 25 or 30 to 80.
    fit(t.values, span, units.metric ? 4 : 8, units.metric ? 0 : 30, units.metric ? 25 : 80);
    t.values->setLabelFormat(QStringLiteral("%.0f"));

    Chart& w = m_charts[kWind];
    add(w, curves.wind, QStringLiteral("Wind (mph)"), QColor(30, 90, 200), w.values);
    add(w, curves.gust, QStringLiteral("Gust (mph)"), QColor(240, 140, 20), w.values);
    span = Span{};
    // Taking 0 keeps zero inside the wind axis even when every reading is higher.
    span.take(0);
    span.take(curves.wind);
    span.take(curves.gust);
    fit(w.values, span, 10, 0, 10);
    w.values->setLabelFormat(QStringLiteral("%.0f"));

    Chart& p = m_charts[kPressure];
    add(p, curves.pressure, QStringLiteral("Air pressure (%1)").arg(pressure), QColor(120, 60, 160),
        p.values);
    span = Span{};
    span.take(curves.pressure);
    // At least 10 wide in metric units or 0.3 otherwise, with a fallback of 1005 to 1020 or 29.7
    // to 30.1.
    fit(p.values, span, units.metric ? 10 : 0.3, units.metric ? 1005 : 29.7,
        units.metric ? 1020 : 30.1);
    p.values->setLabelFormat(units.metric ? QStringLiteral("%.0f") : QStringLiteral("%.1f"));

    Chart& r = m_charts[kRain];
    // The hours as bars: an outline that steps up and down at each hour's edges, filled to 0.
    auto* outline = new QLineSeries;
    QList<QPointF> steps;
    span = Span{};
    span.take(0);
    for (const RainBar& bar : curves.hourlyRain) {
        // A bar from 10:00 to 11:00 holding 0.5 adds the points (10:00, 0), (10:00, 0.5), (11:00,
        // 0.5) and (11:00, 0).
        steps << QPointF(static_cast<qreal>(bar.start), 0)
              << QPointF(static_cast<qreal>(bar.start), bar.value)
              << QPointF(static_cast<qreal>(bar.end), bar.value)
              << QPointF(static_cast<qreal>(bar.end), 0);
        span.take(bar.value);
    }
    outline->replace(steps);
    // With no lower series, the area is filled down to zero.
    auto* bars = new QAreaSeries(outline);
    // The area series is the outline's child; turned round, removing the area frees both.
    bars->setParent(nullptr);
    outline->setParent(bars);
    bars->setName(QStringLiteral("Rain of the hour (%1)").arg(rain));
    bars->setBrush(QColor(110, 170, 230, 170));
    bars->setPen(QPen(QColor(70, 130, 200), 1));
    r.chart->addSeries(bars);
    bars->attachAxis(r.time);
    bars->attachAxis(r.values);
    add(r, curves.dayRain, QStringLiteral("Rain of the day (%1)").arg(rain), QColor(20, 50, 140),
        r.values);
    span.take(curves.dayRain);
    fit(r.values, span, units.metric ? 2 : 0.1, 0, units.metric ? 2 : 0.1);
    // fit() can centre a small span about zero: all-zero rain in metric units gives -1 to 1, so
    // the minimum is pinned to 0.
    r.values->setMin(0);
    r.values->setLabelFormat(units.metric ? QStringLiteral("%.1f") : QStringLiteral("%.2f"));

    // The plot areas are set again for the new series and axes.
    for (Chart& c : m_charts)
        layOutPlotAreas(c, c.view->size());
}

void HistoryWindow::layOutPlotAreas(Chart& c, QSize size) {
    // The rain chart is told apart by its address because it is the one that writes time labels.
    const qreal bottom = &c == &m_charts[kRain] ? kBottomMarginWithLabels : kBottomMargin;
    // Never below 10 pixels, even in a tiny view.
    const qreal width = std::max<qreal>(10, size.width() - kLeftMargin - kRightMargin);
    const qreal height = std::max<qreal>(10, size.height() - kTopMargin - bottom);
    c.chart->setPlotArea(QRectF(kLeftMargin, kTopMargin, width, height));
    // The legend fills the top margin, shifted 8 pixels to the left of the plot.
    c.chart->legend()->setGeometry(QRectF(kLeftMargin - 8, 2, width, kTopMargin - 4));
    c.chart->legend()->update();
    // A marker that is shown moves with the plot area and stays at the poll it marks.
    if (c.marker->isVisible())
        placeMarkers(m_markerTime);
}

bool HistoryWindow::eventFilter(QObject* watched, QEvent* event) {
    for (Chart& c : m_charts) {
        if (watched == c.view && event->type() == QEvent::Resize) {
            layOutPlotAreas(c, static_cast<QResizeEvent*>(event)->size());
        } else if (watched == c.view->viewport() && event->type() == QEvent::MouseMove &&
                   m_end > m_start) {
            const QPointF at = c.view->mapToScene(static_cast<QMouseEvent*>(event)->position().toPoint());
            const QRectF area = c.chart->plotArea();
            // The pointer's place across the plot runs from 0 at the left edge to 1 at the right,
            // clamped in the margins. A left edge of 62, a width of 700 and an x of 412 give 0.5,
            // which is half the period past m_start.
            const double share = std::clamp((at.x() - area.left()) / area.width(), 0.0, 1.0);
            // Rounded to the nearest second.
            showPollNearest(m_start + static_cast<std::int64_t>(
                                          share * static_cast<double>(m_end - m_start) + 0.5));
        } else if (watched == c.view->viewport() && event->type() == QEvent::Leave) {
            // Leaving any chart hides the markers on all four; the readout keeps its text.
            for (Chart& other : m_charts)
                other.marker->hide();
        }
    }
    // The base filter returns false, so every event still reaches the chart view.
    return QWidget::eventFilter(watched, event);
}

void HistoryWindow::showPollNearest(std::int64_t time) {
    const auto index = nearestRow(m_rows, time);
    // When nearestRow finds no row, the readout and markers stay as they were.
    if (!index)
        return;
    const HistoryRow& row = m_rows[*index];
    const HistoryUnits units = m_shownUnits;
    const QLocale locale = numberLocale();
    QStringList parts;
    const auto part = [&](const QString& name, const std::optional<double>& value, int decimals,
                          const QString& unit) {
        // Values the poll lacks are left out of the line.
        if (value)
            parts << name + QLatin1Char(' ') + locale.toString(*value, 'f', decimals) + unit;
    };
    part(QStringLiteral("temperature"), temperatureIn(row, units), temperatureDecimals(units),
         QLatin1Char(' ') + unitText(temperatureUnit(units)));
    part(QStringLiteral("humidity"), row.humidity, 0, QStringLiteral(" %"));
    // Wind and gust always read in whole mph.
    part(QStringLiteral("wind"), row.windMph, 0, QStringLiteral(" mph"));
    part(QStringLiteral("gust"), row.gustMph, 0, QStringLiteral(" mph"));
    part(QStringLiteral("air pressure"), pressureIn(row, units), pressureDecimals(units),
         QLatin1Char(' ') + unitText(pressureUnit(units)));
    part(QStringLiteral("rain of the day"), rainIn(row.rainOfDayInches, units),
         rainDecimals(units), QLatin1Char(' ') + unitText(rainUnit(units)));
    part(QStringLiteral("of the last hour"), rainIn(row.rainLastHourInches, units),
         rainDecimals(units), QLatin1Char(' ') + unitText(rainUnit(units)));
    QString text = pollTime(row.time) + QStringLiteral(": ");
    // A poll without any value reads "no values".
    text += parts.isEmpty() ? QStringLiteral("no values") : parts.join(QStringLiteral(", "));
    m_readout->setText(text);
    // The markers go to the poll's time, not the pointer's, so they snap to the poll shown.
    placeMarkers(row.time);
}

void HistoryWindow::placeMarkers(std::int64_t time) {
    // A period of zero length would make the division below divide by zero.
    if (m_end <= m_start)
        return;
    // Kept so that layOutPlotAreas() can place the markers again after a resize.
    m_markerTime = time;
    const double share =
        static_cast<double>(time - m_start) / static_cast<double>(m_end - m_start);
    for (Chart& c : m_charts) {
        const QRectF area = c.chart->plotArea();
        // The same share of each plot's width, so the four markers line up.
        const qreal x = area.left() + share * area.width();
        c.marker->setLine(x, area.top(), x, area.bottom());
        c.marker->show();
    }
}

} // namespace ventrex
