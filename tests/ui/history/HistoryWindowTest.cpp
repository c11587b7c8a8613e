/*
 * Drives HistoryWindow over a real SQLite history in a temporary folder, with the clock, unit
 * choice and time zone under the test's control. It checks the charts through Qt's object tree:
 * each named curve's line pieces, the time axis span and labels, the hourly rain bars, the status
 * texts and the hover readout. Rows come from the weather simulator or are built by hand, are
 * written with seed() and are read back by the window through readHistoryFile. Tests that change
 * the store or the clock call refresh() so the window reads again.
 */
#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QRadioButton>
#include <QValueAxis>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/HistoryFile.h"
#include "platform/SqliteWeatherHistory.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TempDir.h"
#include "tools/sim/weather/SimulatedWeather.h"
#include "ui/history/HistoryWindow.h"

namespace ventrex {
namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;
// Sunday 14 June 2026, 17:40 in Amsterdam (15:40 UTC).
constexpr std::int64_t kNow = 1781451600;

class HistoryWindowTest : public ::testing::Test {
protected:
    // Labels and readouts are checked in British English, so the default locale is set for the
    // whole suite.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "history_window_tests";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr)
            new QApplication(argc, argv);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    // The callbacks read file, metric and now through this when the window calls them, so a test
    // can change them and then call refresh() on an open window.
    std::unique_ptr<HistoryWindow> open() {
        return std::make_unique<HistoryWindow>(
            [this](std::int64_t since) { return readHistoryFile(file, since); },
            [this] { return HistoryUnits{metric}; }, [this] { return now; });
    }

    void seed(const std::vector<HistoryRow>& rows) {
        // Each call opens the store afresh and records the rows, so seeding twice adds to what is
        // already there.
        SqliteWeatherHistory store(file);
        for (const HistoryRow& row : rows)
            store.record(row);
    }

    static QChartView* view(HistoryWindow& window, const char* name) {
        auto* v = window.findChild<QChartView*>(QString::fromLatin1(name));
        EXPECT_NE(v, nullptr) << name;
        return v;
    }

    // The pieces of one curve, in the order drawn.
    static std::vector<QLineSeries*> pieces(HistoryWindow& window, const char* chart,
                                            const QString& name) {
        std::vector<QLineSeries*> out;
        // Only line series with the given name count, so the rain chart's bar series is passed
        // over.
        for (QAbstractSeries* s : view(window, chart)->chart()->series())
            if (s->name() == name)
                if (auto* line = qobject_cast<QLineSeries*>(s))
                    out.push_back(line);
        return out;
    }

    static std::vector<QPointF> points(const std::vector<QLineSeries*>& pieces) {
        std::vector<QPointF> out;
        for (QLineSeries* piece : pieces)
            for (const QPointF& p : piece->points())
                out.push_back(p);
        return out;
    }

    static QString text(HistoryWindow& window, const char* name) {
        auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(label, nullptr) << name;
        return label ? label->text() : QString();
    }

    static std::pair<qreal, qreal> timeSpan(HistoryWindow& window, const char* chart) {
        const auto axes = view(window, chart)->chart()->axes(Qt::Horizontal);
        // The chart's first horizontal axis, expected to be a category axis whose min and max are
        // times in seconds.
        auto* axis = qobject_cast<QCategoryAxis*>(axes.value(0));
        EXPECT_NE(axis, nullptr) << chart;
        return axis ? std::pair{axis->min(), axis->max()} : std::pair<qreal, qreal>{};
    }

    static bool chartsShown(HistoryWindow& window) {
        // The temperature chart stands for all four: it is hidden while the empty-state text
        // shows.
        return view(window, "historyTemperature")->isVisibleTo(&window);
    }

    // Declared first, so TZ is set before the rest of the fixture exists and restored after it is
    // gone. In June Amsterdam is UTC+2, so kNow shows as 17:40.
    const test::ScopedTimeZone zone{"Europe/Amsterdam"};
    test::TempDir dir;
    std::filesystem::path file = dir / "history.sqlite3";
    std::int64_t now = kNow;
    bool metric = false;
};

constexpr const char* kCharts[] = {"historyTemperature", "historyWind", "historyPressure",
                                   "historyRain"};

TEST_F(HistoryWindowTest, ADayOfPollsWithAGapAndUnknownValues) {
    // Five-minute polls; the station was away for 45 minutes in the morning, and once the
    // humidity sensor gave nothing.
    const std::int64_t away = kNow - 10 * kHour;
    std::vector<HistoryRow> rows;
    // 26 hours of polls every 300 seconds, leaving out those from away to 45 minutes after it; a
    // poll exactly at away is dropped too.
    for (HistoryRow& row : sim::simulatedWeather(kNow - 26 * kHour, kNow, 300))
        if (row.time < away || row.time > away + 45 * 60)
            rows.push_back(row);
    // The first row after the gap, minus one, is the last poll before the gap.
    const auto lastBefore = std::find_if(rows.begin(), rows.end(),
                                         [&](const HistoryRow& r) { return r.time > away; }) -
                            1;
    // The 20th row from the end lies well inside the last 24 hours, so its missing humidity shows.
    const std::size_t dry = rows.size() - 20;
    rows[dry].humidity.reset();
    seed(rows);
    std::vector<HistoryRow> shown;
    // Only the last 24 hours are drawn, from kNow - kDay inclusive.
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(shown),
                 [](const HistoryRow& r) { return r.time >= kNow - kDay; });

    auto window = open();
    const auto temperature = pieces(*window, "historyTemperature", "Temperature (°F)");
    ASSERT_EQ(temperature.size(), 2u); // the gap is a break, not a line across it
    EXPECT_EQ(temperature[0]->points().last().x(), static_cast<qreal>(lastBefore->time));
    EXPECT_GT(temperature[1]->points().first().x(), static_cast<qreal>(away + 45 * 60 - 300));
    const auto drawn = points(temperature);
    ASSERT_EQ(drawn.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i], QPointF(static_cast<qreal>(shown[i].time), *shown[i].temperatureF));
    }
    // The value the station did not have is left out and breaks its own curve only.
    const auto humidity = pieces(*window, "historyTemperature", "Humidity (%)");
    // The gap and the missing value each split the curve, giving three pieces and one point fewer.
    EXPECT_EQ(humidity.size(), 3u);
    EXPECT_EQ(points(humidity).size(), shown.size() - 1);
    EXPECT_EQ(points(pieces(*window, "historyWind", "Gust (mph)")).size(), shown.size());
    EXPECT_EQ(points(pieces(*window, "historyPressure", "Air pressure (inHg)")).size(),
              shown.size());
    EXPECT_EQ(points(pieces(*window, "historyRain", "Rain of the day (in)")).size(),
              shown.size());
    // The hours as bars: four corners each, 24 or 25 hours of them.
    auto* bars = qobject_cast<QAreaSeries*>(
        view(*window, "historyRain")->chart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->name(), "Rain of the hour (in)");
    EXPECT_GE(bars->upperSeries()->count(), 4 * 24);
    EXPECT_LE(bars->upperSeries()->count(), 4 * 25);

    for (const char* chart : kCharts) {
        SCOPED_TRACE(chart);
        EXPECT_EQ(timeSpan(*window, chart),
                  (std::pair<qreal, qreal>(kNow - kDay, static_cast<qreal>(kNow))));
    }
    EXPECT_TRUE(chartsShown(*window));
    EXPECT_EQ(text(*window, "historyLatest"), "Newest poll: Sun 14 Jun 17:40");
}

TEST_F(HistoryWindowTest, TheWeekSwitchShowsSevenDaysWithTheirNames) {
    // Eight days at half-hour steps, so the week view has older data before it to leave out.
    const auto rows = sim::simulatedWeather(kNow - 8 * kDay, kNow, 1800);
    seed(rows);
    auto window = open();
    window->findChild<QRadioButton*>("historyWeek")->click();
    EXPECT_EQ(window->period(), HistoryWindow::Period::Week);
    // Polls from kNow - 7 days on, which are the ones the week view should draw.
    const auto inWeek = std::count_if(rows.begin(), rows.end(), [](const HistoryRow& r) {
        return r.time >= kNow - 7 * kDay;
    });
    EXPECT_EQ(points(pieces(*window, "historyWind", "Wind (mph)")).size(),
              static_cast<std::size_t>(inWeek));
    for (const char* chart : kCharts)
        EXPECT_EQ(timeSpan(*window, chart),
                  (std::pair<qreal, qreal>(kNow - 7 * kDay, static_cast<qreal>(kNow))))
            << chart;
    auto* time = qobject_cast<QCategoryAxis*>(
        view(*window, "historyRain")->chart()->axes(Qt::Horizontal).value(0));
    // One label per day, Mon 8 to Sun 14, since the week ends on Sunday 14 June.
    EXPECT_EQ(time->categoriesLabels(),
              (QStringList{"Mon 8", "Tue 9", "Wed 10", "Thu 11", "Fri 12", "Sat 13", "Sun 14"}));

    // time still points at the same axis, so switching period is expected to relabel it in place.
    // The first three-hour mark after 17:40 the day before is 18:00, and midnight is named Sun 14.
    window->findChild<QRadioButton*>("historyDay")->click();
    EXPECT_EQ(timeSpan(*window, "historyWind"),
              (std::pair<qreal, qreal>(kNow - kDay, static_cast<qreal>(kNow))));
    // Every three hours, the day's name at midnight.
    EXPECT_EQ(time->categoriesLabels(), (QStringList{"18:00", "21:00", "Sun 14", "03:00", "06:00",
                                                      "09:00", "12:00", "15:00"}));
}

TEST_F(HistoryWindowTest, FollowsANewPoll) {
    seed(sim::simulatedWeather(kNow - kDay, kNow, 300));
    auto window = open();
    const auto before = points(pieces(*window, "historyTemperature", "Temperature (°F)"));

    HistoryRow poll;
    // Five minutes after the last seeded poll, with only a temperature.
    poll.time = kNow + 300;
    poll.source = "vantage";
    poll.temperatureF = 99;
    seed({poll});
    // The window reads now through its callback, so moving it here shifts the day shown.
    now = kNow + 300;
    window->refresh();

    const auto after = points(pieces(*window, "historyTemperature", "Temperature (°F)"));
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), QPointF(static_cast<qreal>(kNow + 300), 99));
    // The day moved on by five minutes: one poll came in, one fell out at the far end.
    EXPECT_EQ(after.size(), before.size());
    // The span moves by the same 300 seconds as the clock.
    EXPECT_EQ(timeSpan(*window, "historyRain"),
              (std::pair<qreal, qreal>(kNow + 300 - kDay, static_cast<qreal>(kNow + 300))));
    EXPECT_EQ(text(*window, "historyLatest"), "Newest poll: Sun 14 Jun 17:45");
}

TEST_F(HistoryWindowTest, AnEmptyStoreSaysWhatFillsIt) {
    auto window = open();
    EXPECT_FALSE(chartsShown(*window));
    EXPECT_EQ(text(*window, "historyEmptyTitle"), "No history yet");
    EXPECT_TRUE(text(*window, "historyEmptyText").contains("Every poll of the weather station"));
    EXPECT_FALSE(std::filesystem::exists(file)); // looking makes no store

    // Polls older than the day: the charts, empty, and why.
    HistoryRow old;
    // Two days old, so it falls outside the day shown: the store is no longer empty, but nothing
    // is drawn.
    old.time = kNow - 2 * kDay;
    old.source = "file";
    old.temperatureF = 40;
    seed({old});
    window->refresh();
    EXPECT_TRUE(chartsShown(*window));
    EXPECT_EQ(text(*window, "historyLatest"), "No poll in the last 24 hours");
    EXPECT_TRUE(points(pieces(*window, "historyTemperature", "Temperature (°F)")).empty());
}

TEST_F(HistoryWindowTest, AStoreThatCannotBeReadSaysWhy) {
    // 4096 bytes that are not an SQLite database.
    test::writeFile(file, std::string(4096, 'x'));
    auto window = open();
    EXPECT_FALSE(chartsShown(*window));
    EXPECT_EQ(text(*window, "historyEmptyTitle"), "The weather history cannot be read");
    // The explanation names the file's path; the streamed text prints it when the check fails.
    EXPECT_TRUE(text(*window, "historyEmptyText").contains(QString::fromStdString(file.string())))
        << text(*window, "historyEmptyText").toStdString();
}

TEST_F(HistoryWindowTest, HoveringShowsTheNearestPollInTheChosenUnits) {
    std::vector<HistoryRow> rows;
    for (int i = 0; i < 3; ++i) {
        HistoryRow row;
        // Polls at three, two and one hours before kNow, with temperatures of 50, 51 and 52 °F.
        row.time = kNow - (3 - i) * kHour;
        row.source = "vantage";
        row.temperatureF = 50 + i;
        row.humidity = 80;
        row.windMph = 6;
        row.gustMph = 12;
        row.pressureHpa = 1013.2;
        row.rainOfDayInches = 0.12;
        row.rainLastHourInches = 0.02;
        rows.push_back(row);
    }
    rows[1].humidity.reset(); // left out of the readout
    rows[1].gustMph.reset();
    seed(rows);
    struct Case {
        bool metric;
        const char* readout;
    };
    // The middle poll is at 15:40 local time with 51 °F, which is (51 - 32) × 5/9 ≈ 10.6 °C. 0.12
    // in is 3.048 mm, shown as 3.0, and 0.02 in is 0.508 mm, shown as 0.5. Pressure switches
    // between 1013.2 hPa and 29.92 inHg, while wind stays in mph in both.
    const Case cases[] = {
        {false, "Sun 14 Jun 15:40: temperature 51.0 °F, wind 6 mph, air pressure 29.92 inHg, "
                "rain of the day 0.12 in, of the last hour 0.02 in"},
        {true, "Sun 14 Jun 15:40: temperature 10.6 °C, wind 6 mph, air pressure 1013.2 hPa, "
               "rain of the day 3.0 mm, of the last hour 0.5 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metric);
        metric = c.metric;
        auto window = open();
        // The window is shown at a set size and events are processed, so the plot area has its
        // real geometry before a point is mapped into it.
        window->resize(800, 700);
        window->show();
        QApplication::processEvents();
        // Twenty minutes after the middle poll: nearer to it than to the others.
        QChartView* chart = view(*window, "historyWind");
        const QRectF area = chart->chart()->plotArea();
        // Taking (kDay - 2 h + 20 min) / kDay of the width from the axis start at kNow - kDay
        // lands at kNow - 1 h 40 min.
        const double share = (static_cast<double>(kDay) - 2 * kHour + 20 * 60) / kDay;
        const QPoint at =
            chart->mapFromScene(QPointF(area.left() + share * area.width(), area.center().y()));
        QMouseEvent move(QEvent::MouseMove, at, chart->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // Sent to the viewport, which is where a real mouse move would arrive.
        QApplication::sendEvent(chart->viewport(), &move);
        EXPECT_EQ(text(*window, "historyReadout").toStdString(), c.readout);
    }
}

} // namespace
} // namespace ventrex
