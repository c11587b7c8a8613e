#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/HistoryCurves.h"
#include "sources/WeatherHistory.h"

class QCategoryAxis;
class QChart;
class QChartView;
class QGraphicsLineItem;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QValueAxis;

namespace ventrex {

// The last day or week of the weather history as four charts on one time axis: temperature
// with humidity, wind speed and gust, air pressure, and the rain of the day with the rain of
// each hour as bars. Hovering shows the nearest poll; refresh() reads the store again (after a
// poll, and every minute so the axis keeps up with the clock).
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    enum class Period { Day, Week };
    // Reads the rows stamped at or after a moment; throws HistoryError when it cannot.
    using Reader = std::function<std::vector<HistoryRow>(std::int64_t since)>;
    using Now = std::function<std::int64_t()>;
    using Units = std::function<HistoryUnits()>;

    HistoryWindow(Reader read, Units units, Now now, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    void setPeriod(Period period);
    Period period() const { return m_period; }
    // The rows shown, oldest first.
    const std::vector<HistoryRow>& rows() const { return m_rows; }
    // The readout of the poll nearest to a moment, as hovering shows it.
    void showPollNearest(std::int64_t time);

    static constexpr std::int64_t secondsOf(Period period) {
        return period == Period::Day ? 24 * 3600 : 7 * 24 * 3600;
    }

public slots:
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Chart {
        QChartView* view = nullptr;
        QChart* chart = nullptr;
        QCategoryAxis* time = nullptr;
        QValueAxis* values = nullptr;
        QValueAxis* second = nullptr; // humidity beside the temperature
        QGraphicsLineItem* marker = nullptr;
    };
    enum { kTemperature, kWind, kPressure, kRain, kCharts };

    Chart makeChart(const char* name, bool secondAxis);
    void draw(const HistoryCurves& curves, HistoryUnits units);
    void setTimeAxes();
    void layOutPlotAreas(Chart& chart, QSize size);
    void placeMarkers(std::int64_t time);
    void showEmpty(const QString& title, const QString& text);

    Reader m_read;
    Units m_units;
    Now m_now;
    Period m_period = Period::Day;
    std::int64_t m_start = 0;
    std::int64_t m_end = 0;
    std::vector<HistoryRow> m_rows;
    HistoryUnits m_shownUnits;
    std::int64_t m_markerTime = 0; // the poll the markers stand at

    QLabel* m_latest = nullptr;
    QLabel* m_readout = nullptr;
    QRadioButton* m_day = nullptr;
    QRadioButton* m_week = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_emptyTitle = nullptr;
    QLabel* m_emptyText = nullptr;
    std::array<Chart, kCharts> m_charts{};
    QTimer* m_clock = nullptr;
};

} // namespace ventrex
